/*
 * Writes a demo warehouse as dBase files into a directory. All random choices come from one
 * generator seeded from the options, so the same seed and options produce the same files. The
 * tables are written in order: stores, movement types, firms, goods groups, cards with units, unit
 * conversions and per-store monthly costs, issue documents, and the parameters table. Issue lines
 * use up receipt lines of the same card first in first out, and receiptFor creates the receipts as
 * they are needed. Some rows are deliberately irregular: blank keys, deleted records, lower-case
 * codes and lines without links. applyProductionCosts later copies one store's monthly costs into
 * a stock directory's Tovary table.
 */
#include "DemoWarehouse.h"

#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "engine/dbase/DbfFile.h"

#include <QDate>
#include <QDir>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

// Rows are buffered and appended to the file once this many have been collected.
constexpr int BlockRows = 50000;

// Text columns take a width only. Float columns take a width and decimals. Dates take neither.
FieldDef text(const char* name, int size)
{
    return {QLatin1String(name), FieldType::Text, size, 0};
}
FieldDef number(const char* name, int width, int decimals)
{
    return {QLatin1String(name), FieldType::Float, width, decimals};
}
FieldDef date(const char* name)
{
    return {QLatin1String(name), FieldType::Date, 0, 0};
}

// std::round rounds halves away from zero. For example, round(12.3456, 2) scales to 1234.56,
// rounds to 1235 and gives 12.35.
double round(double value, int decimals)
{
    const double m = std::pow(10.0, decimals);
    return std::round(value * m) / m;
}

// One table being written: rows collected and appended in large blocks; records to delete are
// marked when the table is finished.
class TableOut
{
public:
    // The file is created with the given fields, then opened read-write for the appends.
    TableOut(const QString& directory, const char* fileName, const FieldDefs& fields)
    {
        const QString path = QDir(directory).filePath(QLatin1String(fileName));
        DbfFile::create(path, fields);
        m_file = std::make_unique<DbfFile>(path, DbfFile::Mode::ReadWrite);
    }

    // Returns the record number the row will have.
    qint64 add(QVariantList row)
    {
        m_rows.append(std::move(row));
        // Record numbers start at 1 and count buffered rows as well as written ones. The first add
        // returns 1, and after a flush of 50000 rows the next add returns 50001.
        const qint64 recno = m_written + m_rows.size();
        if (m_rows.size() >= BlockRows)
            flush();
        return recno;
    }
    void markDeleted(qint64 recno) { m_deleted << recno; }
    qint64 count() const { return m_written + m_rows.size(); }

    // Deletion marks are applied only after the last flush, because a marked row may still be in
    // the buffer. Resetting m_file closes the file, so the table must not be used afterwards.
    void finish()
    {
        flush();
        for (qint64 recno : m_deleted)
            m_file->setDeleted(recno);
        m_file.reset();
    }

private:
    void flush()
    {
        if (m_rows.isEmpty())
            return;
        m_file->appendRows(m_rows);
        m_written += m_rows.size();
        m_rows.clear();
    }

    std::unique_ptr<DbfFile> m_file;
    QList<QVariantList> m_rows;
    QList<qint64> m_deleted;
    qint64 m_written = 0;
};

class Random
{
public:
    explicit Random(quint64 seed) : m_engine(seed) {}
    // 0 .. n-1
    int below(int n) { return int(m_engine() % quint64(n)); }
    bool chance(int percent) { return below(100) < percent; }
    double between(double low, double high)
    {
        // The top 53 bits divided by 2^53 lie in [0, 1), so the result lies in [low, high).
        return low + (high - low) * double(m_engine() >> 11) / double(1ULL << 53);
    }
    // Picks uniformly from a fixed-size array whose length is deduced from its type.
    template <typename T, size_t N> const T& pick(const T (&items)[N]) { return items[below(int(N))]; }

private:
    std::mt19937_64 m_engine;
};

struct Store
{
    const char* code;
    const char* name;
    // The shares add up to 100, which the store choice in the document loop relies on.
    int share; // percent of the issue documents
};

// The codes are kept with the leading spaces they are stored with.
const Store Stores[] = {
    {"   1", "Hlavný sklad Bratislava", 60}, {"  12", "Sklad Žilina", 30}, {"SUVE", "Predajňa suvenírov", 10}};

struct Group
{
    const char* code;
    const char* name;
    // Exactly four names per group, matching rnd.below(4) when a card is named.
    const char* goods[4];
};

const Group Groups[] = {
    {"MLIE", "Mliečne výrobky", {"Mlieko polotučné", "Jogurt biely", "Syr eidam", "Maslo"}},
    {"PECI", "Pečivo", {"Chlieb konzumný", "Rožok", "Koláč tvarohový", "Bageta"}},
    {"NAPO", "Nápoje", {"Minerálna voda", "Džús pomarančový", "Pivo svetlé", "Čaj ovocný"}},
    {"MASO", "Mäso a údeniny", {"Šunka výberová", "Saláma lovecká", "Klobása", "Kuracie prsia"}},
    {"DROG", "Drogéria", {"Prací prášok", "Mydlo tekuté", "Šampón", "Zubná pasta"}},
    {"OVZE", "Ovocie a zelenina", {"Jablká", "Zemiaky", "Paprika", "Cibuľa"}},
    {"SLAD", "Sladkosti", {"Čokoláda horká", "Oblátky", "Cukríky", "Keksy"}},
    {"KONZ", "Konzervy", {"Fazuľa v konzerve", "Hrášok sterilizovaný", "Paštéta", "Ryby v oleji"}},
};

const char* const Trades[] = {"Potraviny",   "Mäsiarstvo",  "Pekáreň",  "Drogéria", "Obchod",
                              "Veľkoobchod", "Reštaurácia", "Kaviareň", "Bufet",    "Stavebniny"};
const char* const Surnames[] = {"Novák", "Horváth", "Kováč", "Varga", "Tóth",   "Baláž", "Molnár",  "Lukáč",
                                "Šimko", "Ďurica",  "Čech",  "Žiak",  "Ľupták", "Kráľ",  "Šťastný", "Hrušovský"};
const char* const FirstNames[] = {"Ján", "Peter", "Jozef", "Mária", "Anna", "Zuzana", "Ľubomír", "Štefan", "Eva"};
// Two empty entries out of six make a firm without a title twice as likely as any one title.
const char* const Titles[] = {"", "", "Ing.", "Mgr.", "JUDr.", "Bc."};
const char* const Forms[] = {"s.r.o.", "a.s.", "v.o.s.", ""};
const char* const Streets[] = {"Hlavná", "Námestie SNP", "Štúrova", "Železničná", "Komenského", "Hviezdoslavova"};
struct City
{
    const char* name;
    const char* zip;
    const char* icx;
};
const City Cities[] = {{"Bratislava", "811 01", "BA01"}, {"Košice", "040 01", "KE02"},
                       {"Žilina", "010 01", "ZA03"},     {"Banská Bystrica", "974 01", "BB04"},
                       {"Nitra", "949 01", "NR05"},      {"Prešov", "080 01", "PO06"},
                       {"Trnava", "917 01", "TT07"},     {"Trenčín", "911 01", "TN08"}};

struct Weight
{
    const char* unit; // Jvahy as the warehouse writes it
    double low, high; // weight of one piece in that unit
    double toKg;
};
// "KG" appears twice, so it is picked twice as often. The entry with toKg 0.0 gives its cartons a
// weight of 0 kg.
const Weight Weights[] = {{"KG", 0.2, 25.0, 1.0}, {"KG", 0.2, 5.0, 1.0},      {"G", 50, 900, 0.001},
                          {"DG", 5, 90, 0.01},    {"T", 0.001, 0.05, 1000.0}, {"Q", 0.01, 0.5, 100.0},
                          {"L", 0.5, 2.0, 0.0},   {" kg", 0.5, 3.0, 1.0}};

struct Unit
{
    QString ref;
    // The main unit itself has factor 1. Issue lines multiply their amount by this factor to get
    // main units.
    double factor; // main units in one of this unit
};

struct Card
{
    QString ref;
    QString code;
    QList<Unit> units; // [0] the main unit
    double price;      // selling price of one main unit
    double cost;       // receipt price of one main unit
};

struct Receipt
{
    // How many main units of the receipt line are still unissued, and its receipt price per main
    // unit.
    QString ref;
    double remaining = 0;
    double price = 0;
};

QString number(qint64 n)
{
    return QString::number(n);
}

const char* const ProductionCostsFile = "naklady.dbf";

// Column order is REF, STORESN, then PRICE1 to PRICE12. applyProductionCosts reads the prices by
// that position.
FieldDefs productionCostFields()
{
    FieldDefs fields{text("REF", 14), text("STORESN", 4)};
    for (int m = 1; m <= 12; ++m)
        fields << FieldDef{QStringLiteral("PRICE%1").arg(m), FieldType::Float, 12, 4};
    return fields;
}

} // namespace

DemoWarehouse::Counts DemoWarehouse::generate(const QString& directory, const Options& options)
{
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(directory))
        throw EngineError(
            QStringLiteral("Adresár %1 sa nepodarilo vytvoriť.").arg(QDir::toNativeSeparators(directory)));
    Random rnd(options.seed);
    Counts counts;
    // A negative line count is treated as 0, which writes no issue documents.
    const qint64 lines = std::max<qint64>(options.issueLines, 0);
    const QDate yearStart(options.year, 1, 1);

    // Stores, divisions and movement types.
    TableOut divis(directory, "s_divis.dbf", {text("SHORTNAME", 4), text("FULLNAME", 30), text("TYPE", 1)});
    for (const Store& s : Stores)
        divis.add({QString::fromUtf8(s.code), QString::fromUtf8(s.name), QStringLiteral("S")});
    // One division of type U next to the type-S stores.
    divis.add({QStringLiteral("  90"), QStringLiteral("Účtovné oddelenie"), QStringLiteral("U")});
    divis.finish();

    TableOut move(directory, "s_move.dbf", {text("SHORTNAME", 2), text("FULLNAME", 30), text("DIRECTION", 1)});
    const char* const moves[][3] = {{"V", "Výdaj - predaj", "O"},
                                    {"VF", "Výdaj na faktúru", "O"},
                                    {"VP", "Výdaj - prevodka", "O"},
                                    {"VR", "Výdaj - vrátenie dodávateľovi", "O"},
                                    {"P", "Príjem od dodávateľa", "I"},
                                    {"PF", "Príjem na faktúru", "I"},
                                    {"PR", "Príjem - vrátenie od odberateľa", "I"}};
    for (const auto& m : moves)
        move.add({QString::fromUtf8(m[0]), QString::fromUtf8(m[1]), QString::fromUtf8(m[2])});
    move.finish();

    // Customers and suppliers.
    TableOut firmy(directory, "pe_firmy.dbf",
                   {text("INTFIRMA", 10), text("ICO", 8), text("SUBJECT", 1), text("STREET", 30), text("CITY", 20),
                    text("ZIPCODE", 6), text("TEL", 50), text("FAX", 50), text("BOSS_FNAME", 15),
                    text("BOSS_LNAME", 15), text("BOSS_TITUL", 8), text("REGISTER", 10), text("SHORTNAME", 4),
                    text("VATPAYER", 1), text("COUNTRY", 20), text("DIC", 14), text("NAME", 34), text("ICX", 10)});
    // For example, 300000 lines give 3000 customers, and 500 lines give the minimum of 12. Five
    // suppliers always follow.
    const int customerCount = int(std::clamp<qint64>(lines / 100, 12, 5000));
    const int supplierCount = 5;
    QStringList customers, suppliers;
    for (int i = 0; i < customerCount + supplierCount; ++i) {
        const bool supplier = i >= customerCount;
        const City& city = rnd.pick(Cities);
        const QString surname = QString::fromUtf8(rnd.pick(Surnames));
        QString name = supplier ? QStringLiteral("%1 %2").arg(surname, QStringLiteral("- dodávateľ"))
                                : QStringLiteral("%1 %2").arg(QString::fromUtf8(rnd.pick(Trades)), surname);
        const QString form = QString::fromUtf8(rnd.pick(Forms));
        if (!form.isEmpty())
            name += QLatin1Char(' ') + form;
        // Base-36 codes padded to four characters, in upper case. i = 0 gives "0001", and i = 35
        // gives "0010".
        const QString code = QStringLiteral("%1").arg(i + 1, 4, 36, QLatin1Char('0')).toUpper();
        QString intfirma = number(1001 + i);
        QString shortname = code;
        // Firm 3 has no number, and firm 5 has no code. Its empty code is dropped from the
        // customers list below, so no document names it.
        if (i == 2)
            intfirma.clear(); // a customer without a number
        if (i == 4)
            shortname.clear(); // and one without a code
        (supplier ? suppliers : customers) << shortname;
        // The multiply and modulo happen before the addition. For example, i = 1 gives 30007919.
        const qint64 ico = 30000000 + qint64(i) * 7919 % 69999999;
        const qint64 recno =
            firmy.add({intfirma, number(ico), form.isEmpty() ? QStringLiteral("F") : QStringLiteral("P"),
                       QStringLiteral("%1 %2").arg(QString::fromUtf8(rnd.pick(Streets))).arg(1 + rnd.below(120)),
                       QString::fromUtf8(city.name), QString::fromUtf8(city.zip),
                       QStringLiteral("+421 %1 %2").arg(2 + rnd.below(50)).arg(100000 + rnd.below(899999)),
                       rnd.chance(40) ? QStringLiteral("+421 2 %1").arg(5000000 + rnd.below(999999)) : QString(),
                       QString::fromUtf8(rnd.pick(FirstNames)), surname, QString::fromUtf8(rnd.pick(Titles)),
                       QStringLiteral("OR %1").arg(1000 + i), shortname,
                       rnd.chance(80) ? QStringLiteral("A") : QStringLiteral("N"), QStringLiteral("Slovensko"),
                       QStringLiteral("SK20%1").arg(ico), name, i % 6 == 1 ? QString::fromUtf8(city.icx) : QString()});
        // The eighth firm is marked deleted but stays in the customers list, so documents can
        // still name it.
        if (i == 7)
            firmy.markDeleted(recno);
    }
    // The count covers all customers, including the ones with blank fields and the deleted one,
    // but no suppliers.
    counts.customers = customerCount;
    customers.removeAll(QString());
    firmy.finish();

    // Goods groups, cards, units and unit conversions.
    TableOut group(directory, "s_group.dbf", {text("SHORTNAME", 4), text("FULLNAME", 30)});
    for (const Group& g : Groups)
        group.add({QString::fromUtf8(g.code), QString::fromUtf8(g.name)});
    // A group that no card uses.
    group.add({QStringLiteral("NEPO"), QStringLiteral("Skupina bez kariet")});
    group.finish();

    TableOut card(directory, "s_card.dbf",
                  {text("REF", 14), text("FULLNAME", 30), text("SHORTNAME", 14), text("STORESN", 4), text("UNIT", 6),
                   number("VATPERC", 6, 2), text("GROUPSN", 4)});
    TableOut uni(directory, "s_uni.dbf",
                 {text("UNIID", 6), text("UNIREF", 14), text("CARDREF", 14), text("BASEFLAG", 1), text("JVAHY", 4),
                  number("VAHA", 12, 4)});
    TableOut unitra(directory, "s_unitra.dbf",
                    {text("UNIREFCIT", 14), text("UNIREFMEN", 14), text("CIT", 30), text("MEN", 15),
                     number("KOEFCIT", 12, 4), number("KOEFMEN", 12, 4)});
    // Not a table of the warehouse program: the monthly production costs the demo gives each
    // card's main unit (the receipt price, dearer in the winter months), for the goods window.
    TableOut costs(directory, ProductionCostsFile, productionCostFields());
    // For example, 100000 lines give 500 cards per store. The minimum is 20 and the maximum 2000.
    const int cardsPerStore = int(std::clamp<qint64>(lines / 200, 20, 2000));
    QList<QList<Card>> storeCards(std::size(Stores));
    qint64 nextCard = 1000, nextUnit = 100000;
    for (int s = 0; s < int(std::size(Stores)); ++s) {
        for (int k = 0; k < cardsPerStore; ++k) {
            const Group& g = rnd.pick(Groups);
            Card c;
            c.ref = number(nextCard++);
            // Codes are the store index and a five-digit card number. Store 0, card 0 gives
            // "100001".
            c.code = QStringLiteral("%1%2").arg(s + 1).arg(k + 1, 5, 10, QLatin1Char('0'));
            const bool weighed = rnd.chance(25);
            const QString mainUnit = weighed ? QStringLiteral("kg") : QString::fromUtf8(rnd.pick({"ks", "bal", "l"}));
            QString groupCode = QString::fromUtf8(g.code);
            // Every ninth card from k = 4 gets a lower-case group code, and every 25th from k = 7
            // gets none.
            if (k % 9 == 4)
                groupCode = groupCode.toLower();
            if (k % 25 == 7)
                groupCode.clear();
            const QString name = QStringLiteral("%1 %2").arg(QString::fromUtf8(g.goods[rnd.below(4)])).arg(k + 1);
            const qint64 recno =
                card.add({(s == 0 && k == 3) ? QString() : c.ref, name, c.code, QString::fromUtf8(Stores[s].code),
                          mainUnit, rnd.chance(30) ? 10.0 : 20.0, groupCode});
            // The deleted card stays in storeCards, so issue lines still refer to it.
            const bool deleted = s == 1 && k == 5;
            if (deleted)
                card.markDeleted(recno);
            // Selling price from 0.30 to 40. The receipt cost is 60 to 95 % of it.
            c.price = round(rnd.between(0.3, 40.0), 2);
            c.cost = round(c.price * rnd.between(0.6, 0.95), 4);

            // The main unit; its weight in one of the weight units.
            const Weight& w = rnd.pick(Weights);
            // A weighed card's main unit is 1 kg. Other cards get a piece weight in the picked
            // unit.
            const double weight = weighed ? 1.0 : round(rnd.between(w.low, w.high), 4);
            const QString mainRef = number(nextUnit++);
            uni.add({mainUnit, mainRef, c.ref, QString(), weighed ? QStringLiteral("KG") : QString::fromUtf8(w.unit),
                     weight});
            c.units << Unit{mainRef, 1.0};
            if (rnd.chance(50)) {
                // A carton of several pieces (or a sack of 2,5 kg).
                const bool sack = weighed && rnd.chance(50);
                const double factor = sack ? 2.5 : double(rnd.pick({6, 10, 12, 24}));
                const QString cartonRef = number(nextUnit++);
                // For example, a 300 G piece (toKg 0.001) in a carton of 12 weighs 3.6 kg.
                const double kg = (weighed ? 1.0 : weight * w.toKg) * factor;
                uni.add({sack ? QStringLiteral("vrece") : QStringLiteral("krt"), cartonRef, c.ref, QStringLiteral("N"),
                         QStringLiteral("KG"), round(kg, 4)});
                c.units << Unit{cartonRef, factor};
                const QString count = sack ? QStringLiteral("2,5") : number(qint64(factor));
                // 70 % of conversions read from the carton to the main unit, and the rest the
                // other way round.
                if (rnd.chance(70))
                    unitra.add({cartonRef, mainRef, QStringLiteral("1"), count, 1.0, factor});
                else
                    unitra.add({mainRef, cartonRef, count, QStringLiteral("1"), factor, 1.0});
            }
            QVariantList monthly{c.ref, QString::fromUtf8(Stores[s].code)};
            for (int m = 1; m <= 12; ++m)
                monthly << round(c.cost * (1.0 + 0.02 * std::abs(6.5 - m) / 5.5 + 0.01 * ((k + m) % 3)), 4);
            // A deleted card is no goods item of the store: it has no costs either.
            if (!deleted)
                costs.add(monthly);
            storeCards[s] << c;
        }
    }
    costs.finish();
    // Counts the cards of all stores, including the deleted one.
    counts.cards = card.count();
    card.finish();
    uni.finish();
    unitra.finish();

    // Documents, lines and links. Issue lines take their goods from receipt lines of the same
    // card, first in first out; receipts are made as the issues need them.
    TableOut headio(directory, "s_headio.dbf",
                    {text("REF", 14), text("OPONENTSN", 4), text("MOVESN", 2), text("STORESN", 4), text("DIRECTION", 1),
                     text("OPONENTTYP", 1)});
    TableOut io(directory, "s_io.dbf",
                {text("REF", 14), text("HEADREF", 14), text("CARDSN", 14), text("STORESN", 4), date("OPERDATE"),
                 number("OUTAMNT", 12, 3), number("OUTPRICE", 12, 4), text("UNIREF", 14), number("INAMNT", 12, 3),
                 number("INPRICE", 12, 4), text("DIRECTION", 1)});
    TableOut relios(directory, "s_relios.dbf",
                    {text("OUTREF", 14), text("INREF", 14), number("CITOAMNT", 12, 3), number("MENOAMNT", 12, 3)});

    // Separate number ranges keep document, issue line and receipt line refs from colliding.
    qint64 nextDoc = 2000000, nextIssue = 10000000, nextReceipt = 50000000;
    // Keyed by card ref only. Card refs come from one counter, so each card's receipts belong to
    // its own store.
    QHash<QString, Receipt> open; // card ref -> receipt line being used up
    struct ReceiptDoc
    {
        QString ref;
        int lines = 0;
    };
    QList<ReceiptDoc> receiptDocs(std::size(Stores));
    const QString supplier0 = suppliers.isEmpty() ? QString() : suppliers.first();

    // Returns the card's current receipt line while it still has stock. Otherwise it adds a
    // receipt line to the store's current receipt document, starting a new document after 25
    // lines. The line is dated 1 to 20 days before the issue.
    auto receiptFor = [&](int s, const Card& c, double needed, const QDate& issueDate) -> Receipt& {
        Receipt& r = open[c.ref];
        if (r.remaining > 1e-9)
            return r;
        ReceiptDoc& doc = receiptDocs[s];
        if (doc.ref.isEmpty() || doc.lines >= 25) {
            doc = {number(nextDoc++), 0};
            headio.add({doc.ref, suppliers.isEmpty() ? supplier0 : suppliers[rnd.below(int(suppliers.size()))],
                        rnd.chance(50) ? QStringLiteral("P") : QStringLiteral("PF"), QString::fromUtf8(Stores[s].code),
                        QStringLiteral("I"), QStringLiteral("D")});
            ++counts.documents;
        }
        ++doc.lines;
        // At least the needed amount, so one new receipt covers the rest of the issue line. For
        // example, 350 needed gives 350, while 12 needed gives 20 to 200.
        const double amount = round(std::max(needed, rnd.between(20.0, 200.0)), 0);
        r = {number(nextReceipt++), amount, round(c.cost * rnd.between(0.9, 1.1), 4)};
        io.add({r.ref, doc.ref, c.code, QString::fromUtf8(Stores[s].code), issueDate.addDays(-1 - rnd.below(20)),
                QVariant(), QVariant(), c.units[0].ref, amount, r.price, QStringLiteral("I")});
        ++counts.receiptLines;
        return r;
    };

    qint64 issued = 0;
    qint64 docIndex = 0;
    while (issued < lines) {
        // Which store: by the stores' shares.
        int s = 0;
        // A roll from 0 to 99 is walked over the cumulative shares 60, 90 and 100. For example, a
        // roll of 75 picks store 1.
        for (int roll = rnd.below(100), sum = 0; s < int(std::size(Stores)); ++s) {
            sum += Stores[s].share;
            if (roll < sum)
                break;
        }
        s = std::min(s, int(std::size(Stores)) - 1);
        const QString store = QString::fromUtf8(Stores[s].code);
        const QString docRef = number(nextDoc++);
        QString partner, moveType, partnerType;
        const int kind = rnd.below(100);
        if (kind < 85) {
            partnerType = QStringLiteral("C");
            partner = customers[rnd.below(int(customers.size()))];
            // Kinds 0–44 give "V" and 45–79 give "VF". Kinds 80–84 give the lower-case, padded "vf
            // ". 85–94 are transfers to the next store, and 95–99 are returns to a supplier.
            moveType = kind < 45 ? QStringLiteral("V") : kind < 80 ? QStringLiteral("VF") : QStringLiteral("vf ");
        } else if (kind < 95) {
            partnerType = QStringLiteral("S");
            partner = QString::fromUtf8(Stores[(s + 1) % std::size(Stores)].code);
            moveType = QStringLiteral("VP");
        } else {
            partnerType = QStringLiteral("D");
            partner = suppliers[rnd.below(int(suppliers.size()))];
            moveType = QStringLiteral("VR");
        }
        // 5 % of documents are dated in December of the previous year. Other documents fall on any
        // day of the demo year.
        const QDate day = rnd.chance(5) ? QDate(options.year - 1, 12, 1 + rnd.below(31))
                                        : yearStart.addDays(rnd.below(yearStart.daysInYear()));
        const qint64 headRecno = headio.add({docRef, partner, moveType, store, QStringLiteral("O"), partnerType});
        // The fourth document's header is marked deleted, but its lines and links are still
        // written.
        if (docIndex == 3)
            headio.markDeleted(headRecno);
        ++counts.documents;
        ++docIndex;

        // One to eight lines, capped by what is left, so exactly `lines` issue lines are written
        // in total.
        const int docLines = int(std::min<qint64>(1 + rnd.below(8), lines - issued));
        for (int l = 0; l < docLines; ++l, ++issued) {
            const Card& c = storeCards[s][rnd.below(int(storeCards[s].size()))];
            const Unit& u = c.units[c.units.size() > 1 && rnd.chance(25) ? 1 : 0];
            // Main units go 1 to 40 at a time, and cartons 1 to 5.
            const double amount = u.factor == 1.0 ? double(1 + rnd.below(40)) : double(1 + rnd.below(5));
            const double price = round(c.price * u.factor * rnd.between(0.95, 1.1), 4);
            QString ref = number(nextIssue++);
            // The twelfth issue line has an empty ref, and its links carry that empty OUTREF.
            if (issued == 11)
                ref.clear(); // a line without its key
            const qint64 recno = io.add(
                {ref, docRef, c.code, store, day, amount, price, u.ref, QVariant(), QVariant(), QStringLiteral("O")});
            // The sixth issue line is marked deleted but still gets its links.
            if (issued == 5)
                io.markDeleted(recno);
            ++counts.issueLines;
            if (issued % 33 == 17)
                continue; // taken from no receipt
            // The amount in main units. For example, 3 cartons of 12 need 36.
            double needed = amount * u.factor;
            // With 10 units left on the current receipt and 36 needed, 10 are taken from it. A new
            // receipt of at least 26 supplies the rest.
            while (needed > 1e-9) {
                Receipt& r = receiptFor(s, c, needed, day);
                const double take = std::min(needed, r.remaining);
                const bool halves = rnd.chance(10);
                // For one in ten links both amounts are doubled, which keeps their ratio at the
                // amount taken.
                relios.add({ref, r.ref, round(halves ? take * 2 : take, 3), halves ? 2.0 : 1.0});
                ++counts.links;
                r.remaining -= take;
                needed -= take;
            }
        }
    }
    headio.finish();
    io.finish();
    relios.finish();

    TableOut par(directory, "s_par.dbf",
                 {text("VER", 10), text("VATCALC", 1), text("EXFPATH", 60), text("XCONN", 20), text("DATAID", 10),
                  text("ICXVIS", 1)});
    par.add({QStringLiteral("7.12"), QStringLiteral("1"), QStringLiteral("C:\\PELTO\\EXPORT\\"),
             QStringLiteral("ADS6!LOCAL"), QStringLiteral("DEMO"), QStringLiteral("A")});
    par.finish();
    return counts;
}

// Reads the rows of the costs file whose store code matches after trimming. It then writes their
// twelve prices into Tovary.db, editing the row with the same REF or appending one. All changes go
// through one exclusive batch. The return value is the number of matching rows, repeated refs
// included.
int DemoWarehouse::applyProductionCosts(const QString& directory, const QString& storeCode, const QString& stockDir)
{
    const QString path = TableFile::resolve(directory, QLatin1String(ProductionCostsFile));
    TableFile::requireExists(path);
    QList<QVariantList> rows;
    {
        const DbfFile costs(path);
        costs.scan([&](qint64, const QVariantList& values) {
            if (values.value(1).toString().trimmed() == storeCode.trimmed())
                rows << values;
        });
    }
    Table goods(stockDir, QStringLiteral("Tovary.db"));
    goods.setExclusive(true);
    goods.open();
    goods.beginBatch();
    for (const QVariantList& row : std::as_const(rows)) {
        // The stored ref text is trimmed and read as an integer. For example, "1000" matches REF
        // 1000.
        const qint64 ref = row[0].toString().trimmed().toLongLong();
        if (goods.locate(QStringLiteral("REF"), ref)) {
            goods.edit();
        } else {
            goods.append();
            goods.setValue(QStringLiteral("REF"), ref);
        }
        for (int m = 1; m <= 12; ++m)
            goods.setValue(QStringLiteral("PRICE%1").arg(m), row[m + 1]);
        goods.post();
    }
    goods.commitBatch();
    goods.close();
    return int(rows.size());
}
