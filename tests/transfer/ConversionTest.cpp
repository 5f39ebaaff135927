// The conversion of hand-made transfer tables into the system's tables, the unit-ratio conflict
// question, the rounding rule and the stock computation.
#include "AppFixture.h"
#include "TransferFixture.h"

#include "engine/Query.h"
#include "engine/Table.h"
#include "transfer/TDMY.h"

#include <QDate>
#include <QDir>

using namespace transfertest;

namespace {

QString s(const char* text)
{
    // The literals hold accented text, so they are read as UTF-8 rather than Latin-1.
    return QString::fromUtf8(text);
}

// The first line of each message: a failing step's own text; its cause follows on the next line.
QStringList firstLines(const QStringList& texts)
{
    QStringList lines;
    for (const QString& text : texts)
        lines << text.section(QLatin1Char('\n'), 0, 0);
    return lines;
}

class Conversion : public AppFixture
{
protected:
    Conversion()
    {
        // Obchodnik=0 starts a full installation. The profit test later switches it to 1 to get a
        // salesman's one.
        writeIni(s("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=12\nObchodnik=0\n"));
        app = makeApp();
        app->openYear(s("Vaxol"), s("2024"), s("12"));
        // The Y*.DBF transfer tables are written into this folder, so it is created first.
        QDir().mkpath(app->getTransferPath());
        // Opening the year may already have shown messages; clearing them leaves only the test's
        // own.
        prompter.clear();
    }

    QString tdir() const { return app->getTransferPath(); }

    // STORESN is a 4-wide text aligned right, as in "  12", which matches the stock 12 opened
    // above. A card with "   1" belongs to another store.
    void writeCards(const QList<QVariantList>& rows) const
    {
        writeTable(tdir(), s("YTOVARY.DBF"),
                   {text("REF", 14), text("FULLNAME", 30), text("SHORTNAME", 14), text("STORESN", 4), text("UNIT", 6),
                    number("VATPERC", 5, 1), text("GROUPSN", 4)},
                   rows);
    }
    // Units are UNIID, UNIREF, CARDREF and BASEFLAG. Conversions pair a unit reference UNIREFCIT
    // with UNIREFMEN and give the ratio as the two texts CIT and MEN. For example, CIT "1" with
    // MEN "6" ends up as KOEFICIENT 6 in Prevod.
    void writeUnits(const QList<QVariantList>& units, const QList<QVariantList>& conversions) const
    {
        writeTable(tdir(), s("YMERJEDN.DBF"),
                   {text("UNIID", 6), text("UNIREF", 14), text("CARDREF", 14), text("BASEFLAG", 1)}, units);
        writeTable(tdir(), s("YMJPREV.DBF"),
                   {text("UNIREFCIT", 14), text("UNIREFMEN", 14), text("CIT", 30), text("MEN", 15)}, conversions);
    }
    // Customers: INTFIRMA, ICO, SHORTNAME, NAME, TEL; the other address fields are blank.
    void writeCustomers(const QList<QVariantList>& rows) const
    {
        QList<QVariantList> full;
        // Each short row is padded with empty texts up to the 17 fields, so it matches the field
        // list below.
        for (QVariantList row : rows) {
            while (row.size() < 17)
                row << s("");
            full << row;
        }
        writeTable(tdir(), s("YFIRMY.DBF"),
                   {text("INTFIRMA", 10), text("ICO", 8), text("SHORTNAME", 4), text("NAME", 34), text("TEL", 50),
                    text("SUBJECT", 1), text("STREET", 30), text("CITY", 20), text("ZIPCODE", 6), text("FAX", 50),
                    text("BOSS_FNAME", 15), text("BOSS_LNAME", 15), text("BOSS_TITUL", 8), text("REGISTER", 10),
                    text("VATPAYER", 1), text("COUNTRY", 20), text("DIC", 14)},
                   full);
    }
    // Documents: REF, OPONENTSN, MOVESN.
    void writeHeaders(const QList<QVariantList>& rows) const
    {
        writeTable(tdir(), s("YHEADIO.DBF"), {text("REF", 14), text("OPONENTSN", 4), text("MOVESN", 2)}, rows);
    }
    // Issue lines: REF, HEADREF, CARDSN, OPERDATE, OUTAMNT, OUTPRICE, UNIREF, PROFIT, VAHA.
    void writeLines(const QList<QVariantList>& rows) const
    {
        writeTable(tdir(), s("YPOHYBY.DBF"),
                   {text("REF", 14), text("HEADREF", 14), text("CARDSN", 14), date("OPERDATE"),
                    number("OUTAMNT", 12, 3), number("OUTPRICE", 12, 4), text("UNIREF", 14), number("PROFIT", 12, 4),
                    number("VAHA", 12, 3)},
                   rows);
    }
    void writeGroups(const QList<QVariantList>& rows) const
    {
        writeTable(tdir(), s("YGROUP.DBF"), {text("SHORTNAME", 4), text("FULLNAME", 30)}, rows);
    }
    // One followed card A (101) sold in pieces and in cartons of 6 (conversion text cartonMen
    // pieces per carton), one customer AB (5) and one sales document H1 to it; the lines are
    // the test's.
    void writeOneCardStore(const char* cartonCit = "1", const char* cartonMen = "6") const
    {
        writeCards({{s("101"), s("Mlieko"), s("A"), s("  12"), s("ks"), 20.0, s("")}});
        // Carton U2 converts to piece U1 through the texts cartonCit and cartonMen. The
        // broken-ratio test passes unreadable or zero texts here.
        writeUnits({{s("ks"), s("U1"), s("101"), s("")}, {s("krt"), s("U2"), s("101"), s("N")}},
                   {{s("U2"), s("U1"), s(cartonCit), s(cartonMen)}});
        writeGroups({});
        writeCustomers({{s("5"), s(""), s("AB"), s("Odberateľ")}});
        writeHeaders({{s("H1"), s("AB"), s("V")}});
    }
    // Only move type V is selected. As in every test here, setTablePaths is called before any
    // conversion step.
    std::unique_ptr<TDMY> salesTransfer() const
    {
        auto transfer = std::make_unique<TDMY>(*app);
        transfer->setSelectedMoveTypes({s("V")});
        transfer->setTablePaths();
        return transfer;
    }

    // Rows of a system table through a query.
    QList<QVariantList> select(const QString& dir, const QString& sql) const
    {
        // Reads every row into a list of its column values, so a whole table can be checked with
        // one EXPECT_EQ.
        Query q(dir, sql);
        q.open();
        QList<QVariantList> rows;
        for (q.first(); !q.eof(); q.next()) {
            QVariantList row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row << q.fieldValue(i);
            rows << row;
        }
        return rows;
    }
    // Used for statements without a result, such as the inserts and deletes that prepare the
    // system tables.
    void exec(const QString& dir, const QString& sql) const { Query(dir, sql).execSql(); }

    std::unique_ptr<TRukApplication> app;
};

// The cases pin the rule. To two places, 1.2349 gives 1.24 but 1.2340 gives 1.23, which fits
// rounding first to n+1 places (1.235) and then to n. Halves go away from zero: 2.5 gives 3 and
// -2.345 gives -2.35. EXPECT_DOUBLE_EQ treats -0.0 and 0.0 as equal, so the sign of the last case
// is not checked.
TEST(RoundDecimals, FractionShownWithOneDecimal)
{
    const struct
    {
        int n;
        double x;
        double expected;
    } cases[] = {{2, 1.2349, 1.24}, {2, -2.345, -2.35}, {2, 1.2340, 1.23},
                 {0, 2.5, 3.0},     {2, 0.0, 0.0},      {1, -0.04, -0.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TDMY::roundDecimals(c.n, c.x), c.expected) << c.n << " " << c.x;
}

TEST_F(Conversion, WholeConversionOfOneStore)
{
    // Cards: A (101) followed with a carton of 6, B (102) new, C (103) no longer followed, a card
    // without reference and one of another store.
    writeCards({{s("101"), s("Mlieko"), s("A"), s("  12"), s("ks"), 20.0, s("G1")},
                {s("102"), s("Chlieb"), s("B"), s("  12"), s("ks"), 10.0, s("")},
                {s("103"), s("Syr"), s("C"), s("  12"), s("ks"), 20.0, s("")},
                {s(""), s("Bez čísla"), s("D"), s("  12"), s("ks"), 20.0, s("")},
                {s("201"), s("Iný sklad"), s("E"), s("   1"), s("ks"), 20.0, s("")}});
    // U3 (bal) has no conversion row. It gets no Prevod row, and a line in it keeps a quantity of
    // 0 with its full value.
    writeUnits({{s("ks"), s("U1"), s("101"), s("")},
                {s("krt"), s("U2"), s("101"), s("N")},
                {s("bal"), s("U3"), s("101"), s("N")},
                {s("ks"), s("U4"), s("102"), s("")},
                {s("ks"), s("U5"), s("103"), s("")}},
               {{s("U2"), s("U1"), s("1"), s("6")}});
    writeGroups({{s("G1"), s("Mliečne")}});
    // The customer "ab" is expected back as AB. The one with an empty INTFIRMA is not written at
    // all.
    writeCustomers({{s("5"), s("123"), s("ab"), s("Odberateľ"), s("02/123")}, {s(""), s(""), s("XX"), s("Bez čísla")}});
    // H1's opponent and move type are lower case yet still match AB and V. H2 names an unknown
    // customer, and H3 has a move type that is not selected.
    writeHeaders({{s("H1"), s("ab"), s("v")}, {s("H2"), s("ZZ"), s("V")}, {s("H3"), s("AB"), s("P")}});
    writeLines({{s("1"), s("H1"), s("A"), QDate(2024, 3, 5), 3.0, 2.0, s("U2"), 1.5, 0.3},
                {s("2"), s("H2"), s("B"), QDate(2024, 12, 31), 4.0, 2.5, s("U4"), 0.0, 0.0},
                {s("3"), s("H1"), s("A"), QDate(2024, 1, 1), 2.0, 1.115, s("U3"), 0.0, 0.0},
                {s("4"), s("H1"), s("A"), QDate(2023, 12, 31), 1.0, 1.0, s("U1"), 0.0, 0.0},
                {s("5"), s("H3"), s("A"), QDate(2024, 5, 5), 1.0, 1.0, s("U1"), 0.0, 0.0},
                {s("6"), s("H1"), s("C"), QDate(2024, 5, 5), 1.0, 1.0, s("U5"), 0.0, 0.0},
                {s("1"), s("H2"), s("B"), QDate(2024, 6, 1), 9.0, 9.0, s("U4"), 0.0, 0.0},
                {s(" "), s("H2"), s("B"), QDate(2024, 6, 1), 9.0, 9.0, s("U4"), 0.0, 0.0}});

    const QString stock = app->getStockPath();
    const QString db = app->databasePath();
    // C is known and no longer followed; it has a goods row and a membership from earlier.
    exec(stock, s("insert into Skladpol.db (IDCIS, NAZOV, SHORTNAME, ZAUJEM) values (103, 'Syr', 'C', 'N')"));
    exec(stock, s("insert into Tovary.db (REF, FULLNAME, SHORTNAME, UNIT) values (103, 'Syr', 'C', 'ks')"));
    exec(stock, s("insert into Tovskup.db (INTTOVAR, SKUPINA) values (103, 7)"));

    TDMY transfer(*app);
    transfer.setSelectedMoveTypes({s("V")});
    transfer.setTablePaths();
    ASSERT_TRUE(transfer.updateStockItems());
    // Only cards 101 and 102 become followed. C keeps its N, and D (no reference) and E (store 1)
    // get no row.
    EXPECT_EQ(select(stock, s("select IDCIS, ZAUJEM from Skladpol.db order by IDCIS")),
              (QList<QVariantList>{{101, s("Y")}, {102, s("Y")}, {103, s("N")}}));

    ASSERT_TRUE(transfer.convertTransferTables()) << prompter.texts().join(s(" | ")).toStdString();
    // C, which is no longer followed, loses its goods row and its group membership. A's GROUPSN G1
    // gives it the only Tovskup row.
    EXPECT_EQ(select(stock, s("select REF, UNIT from Tovary.db order by REF")),
              (QList<QVariantList>{{101, s("ks")}, {102, s("ks")}}));
    EXPECT_EQ(select(stock, s("select count(*) from Tovskup.db where INTTOVAR = 103")).at(0).at(0).toInt(), 0);
    EXPECT_EQ(select(stock, s("select INTTOVAR from Tovskup.db")), (QList<QVariantList>{{101}}));
    // The customer's phone lands in TEL1, and the firm row is written with ZAUJEM Y and AFIRMA N.
    EXPECT_EQ(select(db, s("select INTFIRMA, SHORTNAME, TEL1 from Zakazn.db")),
              (QList<QVariantList>{{5, s("AB"), s("02/123")}}));
    EXPECT_EQ(select(db, s("select IDCIS, ZAUJEM, AFIRMA from Firmy.db")), (QList<QVariantList>{{5, s("Y"), s("N")}}));
    // krt gets 6 from CIT 1 and MEN 6, and the base unit ks gets 1. bal has no conversion row, so
    // it gets no row here.
    EXPECT_EQ(select(stock, s("select UNIT, KOEFICIENT from Prevod.db where SHORTNAME = 'A' order by UNIT")),
              (QList<QVariantList>{{s("krt"), 6.0}, {s("ks"), 1.0}}));

    // Line 1: carton, partner 5; line 3: no ratio, full value; line 2: partner unknown (-1);
    // the second line numbered 1 is not taken twice; other lines are filtered out.
    EXPECT_EQ(select(stock, s("select INTCIS, INTTOVAR, INTFIRMA, DATUM, MNOZSTVO, CENA, Unitprice, PROFIT "
                              "from Pohyby.db order by INTCIS")),
              (QList<QVariantList>{{1, 101, 5, QDate(2024, 3, 5), 0.5, 6.0, 12.0, 1.5},
                                   {2, 102, -1, QDate(2024, 12, 31), 4.0, 10.0, 2.5, 0.0},
                                   {3, 101, 5, QDate(2024, 1, 1), 0.0, 2.23, 0.0, 0.0}}));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(s(" | ")).toStdString();

    // A second run rebuilds the movements to the same rows.
    ASSERT_TRUE(transfer.convertTransferTables());
    EXPECT_EQ(select(stock, s("select count(*) from Pohyby.db")).at(0).at(0).toInt(), 3);
}

TEST_F(Conversion, UndecidedStockItemStopsTheTransfer)
{
    writeCards({{s("101"), s("Mlieko"), s("A"), s("  12"), s("ks"), 20.0, s("")}});
    writeUnits({}, {});
    // ZAUJEM E is neither Y nor N, so this stock item is undecided and updateStockItems refuses to
    // go on.
    exec(app->getStockPath(), s("insert into Skladpol.db (IDCIS, NAZOV, SHORTNAME, ZAUJEM) values (7, 'X', 'X', 'E')"));
    TDMY transfer(*app);
    transfer.setTablePaths();
    EXPECT_FALSE(transfer.updateStockItems());
}

TEST_F(Conversion, RatioConflictAsksAboveOneMillionth)
{
    const struct
    {
        const char* secondMen;
        bool asks;
        double stored; // after answering Yes
    } cases[] = {{"1,000001", false, 0.5}, {"1,02", true, 0.51}};
    for (const auto& c : cases) {
        writeCards({{s("101"), s("Mlieko"), s("A"), s("  12"), s("ks"), 20.0, s("")}});
        writeUnits({{s("ks"), s("U1"), s("101"), s("")}, {s("krt"), s("U2"), s("101"), s("N")}},
                   {{s("U2"), s("U1"), s("2"), s("1")}, {s("U2"), s("U1"), s("2"), s(c.secondMen)}});
        const QString stock = app->getStockPath();
        // Goods and stock items are reset each round, so both cases start from card 101 alone.
        exec(stock, s("delete from Tovary.db"));
        exec(stock, s("delete from Skladpol.db"));
        exec(stock, s("insert into Tovary.db (REF, FULLNAME, SHORTNAME, UNIT) values (101, 'Mlieko', 'A', 'ks')"));
        exec(stock, s("insert into Skladpol.db (IDCIS, NAZOV, SHORTNAME, ZAUJEM) values (101, 'Mlieko', 'A', 'Y')"));
        prompter.clear();
        // The answer is queued before the step. In the case that asks nothing it is simply never
        // used.
        prompter.answerNext(Prompter::Yes);
        TDMY transfer(*app);
        transfer.setTablePaths();
        transfer.buildUnitRatios();
        ASSERT_EQ(prompter.shown().size(), c.asks ? 1 : 0) << c.secondMen;
        if (c.asks) {
            // The caption joins the card's short name and full name.
            EXPECT_EQ(prompter.shown().at(0).caption, s("Karta: A  Mlieko"));
            EXPECT_TRUE(prompter.shown().at(0).text.startsWith(
                s("Konflikt pri prevode mernej jednotky!\r\n\r\n"
                  "Aktuálny pomer:  1 ks = 0.5 krt     Nový pomer:  1 ks = 0.51 krt")))
                << prompter.shown().at(0).text.toStdString();
        }
        EXPECT_DOUBLE_EQ(select(stock, s("select KOEFICIENT from Prevod.db where UNIT = 'krt'")).at(0).at(0).toDouble(),
                         c.stored);
    }
}

TEST_F(Conversion, StockRunningTotalsFromFirstOfJanuary)
{
    writeCards({{s("101"), s("Mlieko"), s("A"), s("  12"), s("ks"), 20.0, s("")}});
    writeTable(tdir(), s("YPOHYBY.DBF"),
               {text("DIRECTION", 1), text("REF", 14), text("HEADREF", 14), text("CARDSN", 14), date("OPERDATE"),
                number("OUTAMNT", 12, 3), number("OUTPRICE", 12, 4), number("INAMNT", 12, 3), number("INPRICE", 12, 4)},
               {{s("I"), s("1"), s("H"), s("A"), QDate(2024, 3, 10), 0.0, 0.0, 10.0, 5.0},
                {s("O"), s("2"), s("H"), s("A"), QDate(2024, 5, 2), 4.0, 6.0, 0.0, 0.0},
                {s("I"), s("3"), s("H"), s("A"), QDate(2023, 12, 2), 0.0, 0.0, 99.0, 9.0},
                {s("X"), s("4"), s("H"), s("A"), QDate(2024, 1, 2), 0.0, 0.0, 99.0, 9.0}});
    const QString stock = app->getStockPath();
    // A card of an earlier run that the converter no longer writes.
    exec(stock, s("insert into Zasoby.db (REF, FULLNAME, SHORTNAME, PRICE3, WEIGHT3, IWEIGHT3) "
                  "values (900, 'Starý', 'OLD', 77, 7, 3)"));
    TDMY transfer(*app);
    transfer.setTablePaths();
    transfer.updateStock();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(s(" | ")).toStdString();

    const auto row = select(stock, s("select PRICE1, PRICE2, PRICE3, PRICE4, PRICE5, PRICE12, WEIGHT2, WEIGHT3, "
                                     "WEIGHT4, WEIGHT5, WEIGHT12 from Zasoby.db where REF = 101"));
    ASSERT_EQ(row.size(), 1);
    // March brings 10 in at 5, which gives value 50 and weight 10 from PRICE3/WEIGHT3 on. May
    // takes out 4 at 6 (24), which leaves 26 and 6 from PRICE5 to PRICE12. Months before March
    // stay 0.
    EXPECT_EQ(row.at(0), (QVariantList{0.0, 0.0, 50.0, 50.0, 26.0, 26.0, 0.0, 10.0, 10.0, 6.0, 6.0}));
    // The old card keeps its name and IWEIGHT3, but its PRICE3 and WEIGHT3 are set back to 0.
    EXPECT_EQ(select(stock, s("select FULLNAME, PRICE3, WEIGHT3, IWEIGHT3 from Zasoby.db where REF = 900")),
              (QList<QVariantList>{{s("Starý"), 0.0, 0.0, 3.0}}));
}

TEST_F(Conversion, ALineThatCannotBeConvertedIsReportedAndTheNextFollows)
{
    writeOneCardStore();
    // A reference that is no number and one beyond the range of the movement key, then two
    // sound lines (the first in cartons).
    writeLines({{s("X1"), s("H1"), s("A"), QDate(2024, 2, 1), 1.0, 1.0, s("U1"), 0.0, 0.0},
                {s("3000000000"), s("H1"), s("A"), QDate(2024, 2, 1), 1.0, 1.0, s("U1"), 0.0, 0.0},
                {s("7"), s("H1"), s("A"), QDate(2024, 2, 2), 3.0, 2.0, s("U2"), 0.5, 0.3},
                {s("8"), s("H1"), s("A"), QDate(2024, 2, 3), 2.0, 1.5, s("U1"), 0.0, 0.0}});
    auto transfer = salesTransfer();
    ASSERT_TRUE(transfer->updateStockItems());
    // The conversion as a whole still succeeds. Each bad line costs only an error message.
    EXPECT_TRUE(transfer->convertTransferTables());
    const QString lineError = s("Chyba pri prenose pohybov.");
    // One message for X1 and one for the out-of-range reference, each with the same first line.
    EXPECT_EQ(firstLines(prompter.texts()), (QStringList{lineError, lineError}));
    EXPECT_TRUE(prompter.texts().first().contains(s("'X1'"))) << prompter.texts().first().toStdString();
    // Each of the two messages carries the error icon.
    for (const auto& shown : prompter.shown())
        EXPECT_EQ(shown.icon, Prompter::Icon::Error);
    // Nothing of the failed lines is written, the lines after them are.
    EXPECT_EQ(select(app->getStockPath(), s("select INTCIS, INTFIRMA, MNOZSTVO, CENA, Unitprice from Pohyby.db "
                                            "order by INTCIS")),
              (QList<QVariantList>{{7, 5, 0.5, 6.0, 12.0}, {8, 5, 2.0, 3.0, 1.5}}));
}

TEST_F(Conversion, AFailedRatioStepIsRepairedByTheNextTransfer)
{
    const QString stock = app->getStockPath();
    writeLines({{s("1"), s("H1"), s("A"), QDate(2024, 3, 5), 3.0, 2.0, s("U2"), 0.0, 0.0}});
    // What an earlier transfer left.
    exec(stock, s("insert into Prevod.db (SHORTNAME, UNIT, KOEFICIENT) values ('A', 'krt', 12)"));
    exec(stock, s("insert into Pohyby.db (INTCIS, INTTOVAR, INTFIRMA, DATUM, MNOZSTVO, CENA) "
                  "values (99, 101, 5, '2024-01-02', 1, 1)"));
    const struct
    {
        const char* cit;
        const char* men;
    } broken[] = {{"x", "6"}, {"0", "6"}, {"1", "0"}, {"1", ""}};
    for (const auto& b : broken) {
        SCOPED_TRACE(std::string(b.cit) + " = " + b.men);
        // Rewrites the cards, units and headers each round. The lines written above stay in place.
        writeOneCardStore(b.cit, b.men);
        prompter.clear();
        auto transfer = salesTransfer();
        ASSERT_TRUE(transfer->updateStockItems());
        EXPECT_FALSE(transfer->convertTransferTables());
        EXPECT_EQ(firstLines(prompter.texts()), QStringList{s("Chyba pri vytváraní prevodovej tabuľky!")});
        // The ratios are rebuilt up to the failure; the movements are still those of before.
        EXPECT_EQ(select(stock, s("select SHORTNAME, UNIT, KOEFICIENT from Prevod.db")),
                  (QList<QVariantList>{{s("A"), s("ks"), 1.0}}));
        // The movements were not rebuilt, so movement 99 from before is still there.
        EXPECT_EQ(select(stock, s("select INTCIS from Pohyby.db")), (QList<QVariantList>{{99}}));
    }

    writeOneCardStore();
    prompter.clear();
    auto transfer = salesTransfer();
    ASSERT_TRUE(transfer->updateStockItems());
    EXPECT_TRUE(transfer->convertTransferTables());
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(s(" | ")).toStdString();
    EXPECT_EQ(select(stock, s("select UNIT, KOEFICIENT from Prevod.db order by UNIT")),
              (QList<QVariantList>{{s("krt"), 6.0}, {s("ks"), 1.0}}));
    EXPECT_EQ(select(stock, s("select INTCIS, MNOZSTVO, CENA from Pohyby.db")), (QList<QVariantList>{{1, 0.5, 6.0}}));
}

TEST_F(Conversion, MovementsThatCannotBeRebuiltFailTheConversion)
{
    const QString stock = app->getStockPath();
    writeOneCardStore();
    writeLines({{s("1"), s("H1"), s("A"), QDate(2024, 3, 5), 3.0, 2.0, s("U2"), 0.0, 0.0}});
    exec(stock, s("insert into Pohyby.db (INTCIS, INTTOVAR, INTFIRMA, DATUM, MNOZSTVO, CENA) "
                  "values (99, 101, 5, '2024-01-02', 1, 1)"));
    {
        // Another window holds the movements open: they cannot be emptied.
        Table held(stock, s("Pohyby.db"));
        // Holding Pohyby open through the engine makes emptying it fail. The block ends before the
        // final check.
        held.open();
        auto transfer = salesTransfer();
        ASSERT_TRUE(transfer->updateStockItems());
        EXPECT_FALSE(transfer->convertTransferTables());
        // The first message names the failing table in its cause. The second is the conversion
        // step's own message.
        EXPECT_EQ(firstLines(prompter.texts()),
                  (QStringList{s("Chyba."), s("Chyba pri aktualizácii tabuľky pohybov!")}));
        EXPECT_TRUE(prompter.texts().first().contains(s("Pohyby"), Qt::CaseInsensitive))
            << prompter.texts().first().toStdString();
    }
    // The failed rebuild left the earlier movement 99 untouched.
    EXPECT_EQ(select(stock, s("select INTCIS from Pohyby.db")), (QList<QVariantList>{{99}}));
}

TEST_F(Conversion, ProfitFromTheProductionCostOfTheMovementsMonth)
{
    const QString stock = app->getStockPath();
    // Only January, March and December have a production cost. February's PRICE2 is empty.
    exec(stock, s("insert into Tovary.db (REF, SHORTNAME, PRICE1, PRICE3, PRICE12) values (100, 'A', 2, 10, 4)"));
    const struct
    {
        int id;
        int goods;
        const char* date;
        double amount;
        double value;
        double profit;
    } moves[] = {
        {1, 100, "2024-03-10", 5, 80, 30},     // PRICE3
        {2, 100, "2024-01-31", 2, 20, 16},     // PRICE1
        {3, 100, "2024-12-31", 1.5, 9, 3},     // PRICE12
        {4, 100, "2024-02-01", 2, 7, 7},       // no cost for February
        {5, 200, "2024-03-10", 1, 50, 50},     // goods not in TOVARY: no cost
        {6, 100, "2024-03-11", 0, 12.5, 12.5}, // a line without a unit ratio keeps its value
    };
    // PROFIT starts at 999, so each expected value shows that the row was rewritten. Profit is
    // value minus amount times cost; for example, move 1 gives 80 − 5 × 10 = 30.
    for (const auto& m : moves)
        exec(stock, s("insert into Pohyby.db (INTCIS, INTTOVAR, INTFIRMA, DATUM, MNOZSTVO, CENA, PROFIT) "
                      "values (%1, %2, 5, '%3', %4, %5, 999)")
                        .arg(m.id)
                        .arg(m.goods)
                        .arg(QLatin1String(m.date))
                        .arg(m.amount)
                        .arg(m.value));
    for (const bool salesman : {false, true}) {
        SCOPED_TRACE(salesman ? "salesman" : "full installation");
        if (salesman) {
            // In a salesman installation every profit is expected to be 0.
            app->ini().writeString(s("Vaxol"), s("Obchodnik"), s("1"));
            // The application is made again so it reads the changed ini.
            app = makeApp();
            ASSERT_TRUE(app->salesman());
        }
        TDMY transfer(*app);
        transfer.setTablePaths();
        transfer.recalcProfitFromCosts();
        QList<QVariantList> expected;
        for (const auto& m : moves)
            expected << QVariantList{m.id, salesman ? 0.0 : m.profit};
        EXPECT_EQ(select(stock, s("select INTCIS, PROFIT from Pohyby.db order by INTCIS")), expected);
    }
}

} // namespace
