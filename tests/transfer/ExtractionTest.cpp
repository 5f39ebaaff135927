// The eight extraction statements, run as written with their splice values, on a small
// hand-made warehouse and on the demo warehouse.
#include "TransferFixture.h"

#include "data/TransferTemplates.h"
#include "engine/EngineError.h"
#include "engine/TableFile.h"
#include "engine/dbase/DbfFile.h"
#include "tools/demo/DemoWarehouse.h"
#include "transfer/TransferTableWriter.h"
#include "transfer/WarehouseConnection.h"
#include "transfer/WarehouseQuery.h"
#include "transfer/WarehouseStatements.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QSet>
#include <TestSupport.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace transfertest;

namespace {

// Converts a UTF-8 literal to a QString, so Slovak names and expected values keep their letters.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Rounds to cents the way a decimal engine does: 1.005 is a tie and goes up, though its
// nearest double lies a little below.
double roundCents(double x)
{
    // Printing to 15 significant digits removes the binary error before rounding. For 1.005, x *
    // 100 is 100.49999999999999; printed it becomes "100.5", which rounds to 101, giving 1.01.
    return std::round(QString::number(x * 100, 'g', 15).toDouble()) / 100;
}

// Runs the eight extractions into fresh transfer tables of out and returns each table's rows
// (by upper-cased file name).
QHash<QString, QList<QVariantList>> extract(const QString& warehouse, const QString& out, const QString& store,
                                            const QStringList& moves)
{
    // The empty transfer tables are created first, so the writer fills files that already exist.
    // Every extraction runs on the one shared connection. Keys are upper-cased, so lookups such as
    // "YPOHYBY.DBF" do not depend on the case of the template's file name.
    TransferTemplates::create(out);
    WarehouseConnection connection(warehouse);
    QHash<QString, QList<QVariantList>> tables;
    for (const WarehouseStatements::Extraction& e : WarehouseStatements::extractions(store, moves)) {
        WarehouseQuery query(connection, e.sql);
        query.open();
        TransferTableWriter::fill(out, e.fileName, query);
        tables.insert(e.fileName.toUpper(), readRows(TableFile::resolve(out, e.fileName)));
    }
    return tables;
}

// The hand-made warehouse: two stores; units of every weight unit on card 11; issue lines with
// and without links, with links to receipts of the other store, a deleted one, lines of a
// document to another store and of a movement type not chosen.
void writeFixture(const QString& dir)
{
    // Stores have type "S" and codes padded to four characters. "  90" has type "U", so it is not
    // a store.
    writeTable(
        dir, s("s_divis.dbf"), {text("SHORTNAME", 4), text("FULLNAME", 30), text("TYPE", 1)},
        {{s("   1"), s("Hlavný"), s("S")}, {s("   2"), s("Druhý"), s("S")}, {s("  90"), s("Kancelária"), s("U")}});
    // V and VF are issue types and P is a receipt type. VR, used by H6 below, is not in this
    // table.
    writeTable(dir, s("s_move.dbf"), {text("SHORTNAME", 2), text("FULLNAME", 30), text("DIRECTION", 1)},
               {{s("V"), s("Predaj"), s("O")}, {s("VF"), s("Faktúra"), s("O")}, {s("P"), s("Príjem"), s("I")}});
    const FieldDefs firmFields{text("INTFIRMA", 10),   text("ICO", 8),        text("SUBJECT", 1),
                               text("STREET", 30),     text("CITY", 20),      text("ZIPCODE", 6),
                               text("TEL", 50),        text("FAX", 50),       text("BOSS_FNAME", 15),
                               text("BOSS_LNAME", 15), text("BOSS_TITUL", 8), text("REGISTER", 10),
                               text("SHORTNAME", 4),   text("VATPAYER", 1),   text("COUNTRY", 20),
                               text("DIC", 14),        text("NAME", 34),      text("ICX", 10)};
    auto firm = [](const char* number, const char* code, const char* name, const char* icx) {
        return QVariantList{s(number),    s("12345678"), s("P"),         s("Hlavná 1"),     s("Žilina"), s("010 01"),
                            s("041/123"), QString(),     s("Ján"),       s("Kováč"),        s("Ing."),   s("OR 1"),
                            s(code),      s("A"),        s("Slovensko"), s("SK2020123456"), s(name),     s(icx)};
    };
    // The trailing {3} writes firm 1004, the fourth record, as deleted. The extraction is then
    // expected to return three firms.
    writeTable(dir, s("pe_firmy.dbf"), firmFields,
               {firm("1001", "0001", "Potraviny Kováč", "BA01"), firm("1002", "0002", "Mäsiarstvo Ďurica", ""),
                firm("1003", "0003", "Kráľ", " k"), firm("1004", "0004", "Zmazaná", "")},
               {3});
    // Card 21 belongs to store 2. Card 11's group is the lower-case "mlie", and the extraction is
    // still expected to yield group MLIE.
    writeTable(dir, s("s_card.dbf"),
               {text("REF", 14), text("FULLNAME", 30), text("SHORTNAME", 14), text("STORESN", 4), text("UNIT", 6),
                number("VATPERC", 6, 2), text("GROUPSN", 4)},
               {{s("11"), s("Mlieko"), s("M1"), s("   1"), s("ks"), 20.0, s("mlie")},
                {s("12"), s("Chlieb"), s("C1"), s("   1"), s("ks"), 10.0, s("PECI")},
                {s("21"), s("Voda"), s("V2"), s("   2"), s("l"), 20.0, s("NAPO")}});
    writeTable(
        dir, s("s_group.dbf"), {text("SHORTNAME", 4), text("FULLNAME", 30)},
        {{s("MLIE"), s("Mliečne")}, {s("PECI"), s("Pečivo")}, {s("NAPO"), s("Nápoje")}, {s("DROG"), s("Drogéria")}});
    // Card 11 has one unit for each weight unit: KG, T, Q, G (padded as " g "), DG and L. Each
    // unit's weight in VAHA feeds the expected weights below.
    writeTable(dir, s("s_uni.dbf"),
               {text("UNIID", 6), text("UNIREF", 14), text("CARDREF", 14), text("BASEFLAG", 1), text("JVAHY", 4),
                number("VAHA", 12, 4)},
               {{s("ks"), s("U-KG"), s("11"), QString(), s("KG"), 2.0},
                {s("t"), s("U-T"), s("11"), s("N"), s("T"), 0.002},
                {s("q"), s("U-Q"), s("11"), s("N"), s("Q"), 0.5},
                {s("g"), s("U-G"), s("11"), s("N"), s(" g "), 250.0},
                {s("dg"), s("U-DG"), s("11"), s("N"), s("DG"), 40.0},
                {s("l"), s("U-X"), s("11"), s("N"), s("L"), 1.0},
                {s("ks"), s("U-12"), s("12"), QString(), s("KG"), 0.5},
                {s("l"), s("U-2"), s("21"), QString(), s("KG"), 1.0},
                {s("krt"), s("U-2B"), s("21"), s("N"), s("KG"), 6.0}});
    // U-KG>U-G stays inside store 1's card 11. U-2B>U-2 belongs only to store 2's card 21.
    // U-12>U-2 joins a store-1 unit to a store-2 unit.
    writeTable(dir, s("s_unitra.dbf"),
               {text("UNIREFCIT", 14), text("UNIREFMEN", 14), text("CIT", 30), text("MEN", 15),
                number("KOEFCIT", 12, 4), number("KOEFMEN", 12, 4)},
               {{s("U-KG"), s("U-G"), s("1"), s("2,5"), 1.0, 2.5},
                {s("U-2B"), s("U-2"), s("1"), s("6"), 1.0, 6.0},
                {s("U-12"), s("U-2"), s("1"), s("3"), 1.0, 3.0}});
    // H2 has its type in lower case ("vf"). H3 goes to store 2 with partner type S, H4 is store
    // 2's document, H5 is a receipt and H6 has type VR.
    writeTable(dir, s("s_headio.dbf"),
               {text("REF", 14), text("OPONENTSN", 4), text("MOVESN", 2), text("STORESN", 4), text("DIRECTION", 1),
                text("OPONENTTYP", 1)},
               {{s("H1"), s("0001"), s("V"), s("   1"), s("O"), s("C")},
                {s("H2"), s("0002"), s("vf"), s("   1"), s("O"), s("C")},
                {s("H3"), s("   2"), s("V"), s("   1"), s("O"), s("S")},
                {s("H4"), s("0001"), s("V"), s("   2"), s("O"), s("C")},
                {s("H5"), s("0003"), s("P"), s("   1"), s("I"), s("D")},
                {s("H6"), s("0003"), s("VR"), s("   1"), s("O"), s("C")}});
    const QDate day(2024, 3, 15);
    // issue builds an issue line with amount and price and empty receipt columns. receipt builds a
    // 100-unit receipt on H5, five days earlier, with only INPRICE as its price.
    auto issue = [&](const char* ref, const char* head, const char* unit, double amount, double price,
                     const char* store = "   1") {
        return QVariantList{s(ref), s(head), s("M1"),    s(store),   day,   amount,
                            price,  s(unit), QVariant(), QVariant(), s("O")};
    };
    auto receipt = [&](const char* ref, double price, const char* store) {
        return QVariantList{s(ref),     s("H5"),   s("M1"), s(store), day.addDays(-5), QVariant(),
                            QVariant(), s("U-KG"), 100.0,   price,    s("I")};
    };
    // R1 and R2 are store 1's receipts at prices 10 and 3.333, and R9 is store 2's. The trailing
    // {13} writes L11 as deleted.
    writeTable(dir, s("s_io.dbf"),
               {text("REF", 14), text("HEADREF", 14), text("CARDSN", 14), text("STORESN", 4), date("OPERDATE"),
                number("OUTAMNT", 12, 3), number("OUTPRICE", 12, 4), text("UNIREF", 14), number("INAMNT", 12, 3),
                number("INPRICE", 12, 4), text("DIRECTION", 1)},
               {receipt("R1", 10.0, "   1"), receipt("R2", 3.333, "   1"), receipt("R9", 100.0, "   2"),
                issue("L1", "H1", "U-KG", 3, 20), issue("L2", "H1", "U-T", 2, 1.005), issue("L3", "H2", "U-Q", 4, 2.5),
                issue("L4", "H2", "U-G", 8, 1), issue("L5", "H3", "U-DG", 5, 2), issue("L6", "H3", "U-X", 1, 7),
                issue("L7", "H1", "U-KG", 1, 1), issue("L8", "H1", "U-KG", 1, 1), issue("L9", "H6", "U-KG", 1, 50),
                issue("L10", "H4", "U-2", 2, 5, "   2"), issue("L11", "H1", "U-KG", 1, 1),
                issue("L12", "H2", "U-KG", 1, 30)},
               {13});
    // A link charges receipt price × CITOAMNT / MENOAMNT to the issue line. For L1 that is 10 × 2
    // / 1 = 20 from R1 and 3.333 × 1 / 3 = 1.111, rounded to 1.11, from R2, so its profit is 60 −
    // 20 − 1.11.
    writeTable(dir, s("s_relios.dbf"),
               {text("OUTREF", 14), text("INREF", 14), number("CITOAMNT", 12, 3), number("MENOAMNT", 12, 3)},
               {{s("L1"), s("R1"), 2.0, 1.0},
                {s("L1"), s("R2"), 1.0, 3.0},
                {s("L2"), s("R1"), 1.0, 1.0},
                {s("L3"), s("R1"), 0.5, 1.0},
                {s("L4"), s("R2"), 3.0, 1.0},
                {s("L5"), s("R1"), 1.0, 2.0},
                {s("L6"), s("R1"), 1.0, 1.0},
                {s("L8"), s("R9"), 1.0, 1.0},
                {s("L9"), s("R1"), 1.0, 1.0},
                {s("L10"), s("R9"), 1.0, 1.0},
                {s("L11"), s("R1"), 1.0, 1.0},
                {s("L12"), s("R1"), 1.0, 1.0},
                {s("L12"), s("R9"), 1.0, 1.0}});
    // This is the single parameter row. Its column 3, XCONN, is expected back unchanged in column
    // 3 of YPAR.DBF.
    writeTable(dir, s("s_par.dbf"),
               {text("VER", 10), text("VATCALC", 1), text("EXFPATH", 60), text("XCONN", 20), text("DATAID", 10),
                text("ICXVIS", 1)},
               {{s("7.12"), s("1"), s("C:\\EXP\\"), s("ADS6!X"), s("D1"), s("A")}});
}

// Each test gets a freshly written fixture warehouse and an empty output folder. run extracts for
// one store code and a list of movement types.
class ExtractionTest : public ::testing::Test
{
protected:
    void SetUp() override { writeFixture(m_warehouse.path()); }

    QHash<QString, QList<QVariantList>> run(const QString& store, const QStringList& moves)
    {
        return extract(m_warehouse.path(), m_out.path(), store, moves);
    }

    testsupport::TempDir m_warehouse;
    testsupport::TempDir m_out;
};

// REF -> {PROFIT, VAHA} of YPOHYBY.DBF
QMap<QString, QPair<double, double>> issueLines(const QList<QVariantList>& rows)
{
    QMap<QString, QPair<double, double>> lines;
    for (const QVariantList& r : rows)
        lines.insert(r[0].toString(), {r[8].toDouble(), r[9].toDouble()});
    return lines;
}

TEST_F(ExtractionTest, IssueLinesWithProfitAndWeight)
{
    // Store "1" must match the padded "   1".
    const auto tables = run(s("1"), {s("V"), s("VF")});
    const auto lines = issueLines(tables.value(s("YPOHYBY.DBF")));
    // L7 has no link, L8 only one to the other store's receipt, L9 is of type VR, L10 of the
    // other store, L11 deleted: none of them is there.
    const QMap<QString, QPair<double, double>> expected{
        {s("L1"), {60 - 20 - 1.11, 3 * 2.0}},     // KG
        {s("L2"), {2.01 - 10, 2 * 0.002 * 1000}}, // T; 2 * 1.005 rounds to 2.01
        {s("L3"), {10 - 5, 4 * 0.5 * 100}},       // Q
        {s("L4"), {8 - 10, 8 * 250 * 0.001}},     // " g " trimmed; 3 * 3.333 rounds to 10.00
        {s("L5"), {10 - 5, 5 * 40 * 0.01}},       // DG; to another store (any partner)
        {s("L6"), {7 - 10, 0.0}},                 // another weight unit
        {s("L12"), {30 - 10, 1 * 2.0}},           // the other store's receipt does not count
    };
    // The keys are compared first, so a missing or extra line fails before any value is compared.
    // For L2, sales of 2 × 1.005 round to 2.01, and 2 t × 0.002 × 1000 gives 4 kg.
    ASSERT_EQ(lines.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_NEAR(lines[it.key()].first, it->first, 1e-9);
        EXPECT_NEAR(lines[it.key()].second, it->second, 1e-9);
    }
    const QList<QVariantList> rows = tables.value(s("YPOHYBY.DBF"));
    // The first row is expected to be L1's. Its document, padded store, date and unit come through
    // unchanged.
    const QVariantList first = rows.first();
    EXPECT_EQ(first[1].toString(), s("H1"));
    EXPECT_EQ(first[3].toString(), s("   1"));
    EXPECT_EQ(first[4].toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(first[7].toString(), s("U-KG"));
}

TEST_F(ExtractionTest, StoreAndMovementFilters)
{
    struct Case
    {
        const char* store;
        QStringList moves;
        QStringList lines;
        QStringList headers;
    };
    // The expected documents are store 1's issue documents with partner type C, whatever their
    // movement type, so H3 (type S) and H5 (a receipt) stay out. Store " vr " matches nothing.
    // Move " vr " is trimmed and upper-cased, so it finds L9 even though VR is not in s_move.dbf.
    const Case cases[] = {
        {"1", {}, {}, {s("H1"), s("H2"), s("H6")}}, // nothing ticked: no lines, every issue document
        {"1", {s("V")}, {s("L1"), s("L2"), s("L5"), s("L6")}, {s("H1"), s("H2"), s("H6")}},
        {" vr ", {}, {}, {}},
        {"1", {s(" vr ")}, {s("L9")}, {s("H1"), s("H2"), s("H6")}},
        {"   2", {s("V"), s("VF")}, {s("L10")}, {s("H4")}},
        {"O'K", {s("V")}, {}, {}}, // an apostrophe stays inside the literal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        const auto tables = run(s(c.store), c.moves);
        QStringList lines, headers;
        for (const QVariantList& r : tables.value(s("YPOHYBY.DBF")))
            lines << r[0].toString();
        for (const QVariantList& r : tables.value(s("YHEADIO.DBF")))
            headers << r[0].toString();
        lines.sort();
        headers.sort();
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(headers, c.headers);
        // Firms and parameters are not filtered by store or movement. Every case yields the three
        // live firms and one parameter row.
        EXPECT_EQ(tables.value(s("YFIRMY.DBF")).size(), 3);
        EXPECT_EQ(tables.value(s("YPAR.DBF")).size(), 1);
    }
}

TEST_F(ExtractionTest, CustomersCardsGroupsUnitsAndParameters)
{
    const auto tables = run(s("1"), {s("V")});
    QStringList names;
    for (const QVariantList& r : tables.value(s("YFIRMY.DBF")))
        names << r[16].toString();
    // Each firm with a non-empty ICX gets it in parentheses after its name. "BA01" is expected to
    // show as "(BA)" and " k" as "(k)", while the firm with an empty ICX keeps its bare name.
    EXPECT_EQ(names, (QStringList{s("Potraviny Kováč(BA)"), s("Mäsiarstvo Ďurica"), s("Kráľ(k)")}));
    EXPECT_EQ(tables.value(s("YFIRMY.DBF")).first().mid(0, 3), (QVariantList{s("1001"), s("12345678"), s("P")}));

    QStringList cards, groups, units, conversions;
    for (const QVariantList& r : tables.value(s("YTOVARY.DBF")))
        cards << r[0].toString() + s("/") + r[3].toString();
    for (const QVariantList& r : tables.value(s("YGROUP.DBF")))
        groups << r[0].toString();
    for (const QVariantList& r : tables.value(s("YMERJEDN.DBF")))
        units << r[1].toString();
    for (const QVariantList& r : tables.value(s("YMJPREV.DBF")))
        conversions << r[0].toString() + s(">") + r[1].toString() + s(":") + r[2].toString() + s("=") + r[3].toString();
    groups.sort();
    units.sort();
    // Card 21 belongs to store 2, so it is absent, and so are its units U-2 and U-2B.
    EXPECT_EQ(cards, (QStringList{s("11/   1"), s("12/   1")}));
    EXPECT_EQ(groups, (QStringList{s("MLIE"), s("PECI")}));
    EXPECT_EQ(units, (QStringList{s("U-12"), s("U-DG"), s("U-G"), s("U-KG"), s("U-Q"), s("U-T"), s("U-X")}));
    // The conversion between units of two stores belongs to neither.
    EXPECT_EQ(conversions, (QStringList{s("U-KG>U-G:1=2,5")}));
    ASSERT_EQ(tables.value(s("YPAR.DBF")).size(), 1);
    EXPECT_EQ(tables.value(s("YPAR.DBF")).first()[3].toString(), s("ADS6!X"));
}

// splice fills each "--%s" marker in order with the next value. Surplus values are ignored, and
// too few values throw EngineError. A value's own "%s" is not expanded again. storeCondition trims
// and upper-cases the code and doubles the apostrophe. An empty move list gives IN (''), which
// matches only blank types.
TEST(WarehouseStatements, SpliceMarkers)
{
    using WarehouseStatements::splice;
    EXPECT_EQ(splice(s("a\n--%s -- x\nb --%s"), {s(""), s("AND c = '%s'"), s("unused")}),
              s("a\n -- x\nb AND c = '%s'"));
    EXPECT_THROW(splice(s("--%s\n--%s"), {s("one")}), EngineError);
    EXPECT_EQ(WarehouseStatements::storeCondition(s("s_io.Storesn"), s(" o'k ")),
              s("AND UPPER(LTRIM(s_io.Storesn)) = 'O''K'"));
    EXPECT_EQ(WarehouseStatements::movementCondition({}), s("AND UPPER(TRIM(s_headio.Movesn)) IN ('')"));
    EXPECT_EQ(WarehouseStatements::movementCondition({s(" v"), s("vf ")}),
              s("AND UPPER(TRIM(s_headio.Movesn)) IN ('V','VF')"));
}

// The issue lines of the demo warehouse computed straight from its files, without SQL: the
// extraction must give the same lines, profits and weights.
TEST(DemoExtraction, IssueLinesAgreeWithADirectComputation)
{
    testsupport::TempDir warehouse, out;
    DemoWarehouse::Options options;
    options.issueLines = 4000;
    DemoWarehouse::generate(warehouse.path(), options);
    // rows reads the live rows of one demo table. upperTrim normalises codes the way the SQL
    // compares them.
    auto rows = [&](const char* table) { return readRows(warehouse.file(s(table))); };
    auto upperTrim = [](const QVariant& v) { return v.toString().trimmed().toUpper(); };

    const QSet<QString> moves{s("V"), s("VF")};
    QHash<QString, bool> headerChosen; // issue document -> movement type chosen
    // Maps each issue document, of any store, to whether its type is V or VF.
    for (const QVariantList& h : rows("s_headio.dbf")) {
        if (upperTrim(h[4]) == s("O"))
            headerChosen.insert(h[0].toString(), moves.contains(upperTrim(h[2])));
    }
    // Receipts of store 1 are keyed by their reference, with the price from column 9.
    QHash<QString, double> receiptPrice; // receipt lines of store 1
    for (const QVariantList& l : rows("s_io.dbf")) {
        if (upperTrim(l[10]) == s("I") && upperTrim(l[3]) == s("1"))
            receiptPrice.insert(l[0].toString(), l[9].toDouble());
    }
    QHash<QString, double> inVolume;
    // Links to receipts of other stores are skipped. Each share is rounded to cents before
    // summing, so 3.333 × 1 / 3 adds 1.11, not 1.111.
    for (const QVariantList& r : rows("s_relios.dbf")) {
        if (receiptPrice.contains(r[1].toString())) {
            const double share = receiptPrice[r[1].toString()] * r[2].toDouble() / r[3].toDouble();
            inVolume[r[0].toString()] += roundCents(share);
        }
    }
    QHash<QString, QPair<QString, double>> units; // uniref -> weight unit, weight
    for (const QVariantList& u : rows("s_uni.dbf"))
        units.insert(u[1].toString(), {upperTrim(u[4]), u[5].toDouble()});
    // Factors to kilograms. L and any other unit fall back to 0, so their weight is 0.
    const QHash<QString, double> perKg{{s("KG"), 1}, {s("T"), 1000}, {s("Q"), 100}, {s("G"), 0.001}, {s("DG"), 0.01}};

    QMap<QString, QPair<double, double>> expected;
    QSet<QString> weightUnits;
    for (const QVariantList& l : rows("s_io.dbf")) {
        const QString ref = l[0].toString();
        // A line is expected only if it is an issue of store 1, its document's type is chosen, it
        // has a store-1 link and its unit is known.
        if (upperTrim(l[10]) != s("O") || upperTrim(l[3]) != s("1") || !headerChosen.value(l[1].toString()) ||
            !inVolume.contains(ref) || !units.contains(l[7].toString()))
            continue;
        const auto& [unit, weight] = units[l[7].toString()];
        weightUnits << unit;
        // Sales are rounded to cents like the shares. Profit is sales minus the summed shares, and
        // weight is amount × unit weight × kilogram factor.
        const double sales = roundCents(l[5].toDouble() * l[6].toDouble());
        expected.insert(ref, {sales - inVolume[ref], l[5].toDouble() * weight * perKg.value(unit, 0.0)});
    }
    // Requiring more than 500 lines and the units L, DG and T makes the comparison cover those
    // cases.
    ASSERT_GT(expected.size(), 500);
    EXPECT_TRUE(weightUnits.contains(s("L")) && weightUnits.contains(s("DG")) && weightUnits.contains(s("T")));

    // The moves are given as "vf" and "V" to show that case and order do not matter.
    const auto tables = extract(warehouse.path(), out.path(), s("1"), {s("vf"), s("V")});
    const auto lines = issueLines(tables.value(s("YPOHYBY.DBF")));
    ASSERT_EQ(lines.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // Half a cent of tolerance on profit and a relative 1e-4 on weight absorb the difference
        // between double arithmetic here and the engine's decimals.
        EXPECT_NEAR(lines[it.key()].first, it->first, 0.005);
        EXPECT_NEAR(lines[it.key()].second, it->second, 1e-4 * std::max(1.0, std::abs(it->second)));
    }
    // The demo warehouse must give every template table at least one row.
    for (const TransferTemplate& t : TransferTemplates::all())
        EXPECT_FALSE(tables.value(t.fileName.toUpper()).isEmpty()) << t.fileName.toStdString();
}

} // namespace
