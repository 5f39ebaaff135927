// The turnover query over movements without a window: the clauses of every kind and filter run
// against a small store, the movement list's own fields, the bound dates, the totals and their
// texts, the ordering and the variables of the "Podľa typu" printout.
#include "MovementFixture.h"

#include "app/TVaxolException.h"
#include "controls/DisplayFormat.h"
#include "data/TDM.h"
#include "views/MovementQuery.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using Kind = MovementQuery::Kind;
using Set = MovementQuery::Set;
using Choices = MovementQuery::Choices;
using Filter = MovementQuery::Filter;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A ticked filter on one record. group() differs only in its second flag, which selects a group; a
// key of -1 stands for a ticked filter with nothing chosen.
Filter record(qint64 key, const char* name = "")
{
    return {true, false, key, s(name)};
}
Filter group(qint64 key, const char* name = "")
{
    return {true, true, key, s(name)};
}

// The first column of every row of a result set (the INTCIS of a movement, the name of a table
// row) and the column of `field`.
QStringList column(DataSet& d, const QString& field)
{
    QStringList out;
    for (d.first(); !d.eof(); d.next())
        out << d.value(field).toString().trimmed();
    return out;
}

struct ClauseCase
{
    const char* name;
    Choices choices;
    QStringList movements; // INTCIS of the listed movements, in the order of INTCIS
    QStringList table;     // "name=turnover" of the table of totals, ordered by name
    double turnover;       // "Obrat:"
    // An empty description skips the description check for that case.
    const char* description;
};

class MovementQueryTest : public MovementFixture
{
protected:
    void SetUp() override
    {
        // The query is built on the fixture's application and data module, so the base SetUp must
        // run first.
        MovementFixture::SetUp();
        m_query = std::make_unique<MovementQuery>(*m_app, *m_dm);
    }
    void TearDown() override
    {
        // The query goes before the base TearDown releases the data module it uses.
        m_query.reset();
        MovementFixture::TearDown();
    }
    static QString date(int month, int day)
    {
        // Formats a 2024 date as the Slovak display locale does, so expected texts match its
        // separators.
        return DisplayFormat(DisplayFormat::Date).format(QDate(2024, month, day));
    }

    std::unique_ptr<MovementQuery> m_query;
};

// Filters default to unticked and dates to unset, meaning no bound at that end.
Choices choices(Kind kind, Filter customer = {}, Filter goods = {}, std::optional<QDate> from = {},
                std::optional<QDate> to = {})
{
    Choices c;
    c.kind = kind;
    c.customer = customer;
    c.goods = goods;
    c.from = from;
    c.to = to;
    return c;
}

// All five movements sum 100 + 60 + 40 + 10 + 32 = 242. By goods: Voda 100 + 10 = 110, Džús 60,
// Chlieb 40 + 32 = 72. By customer name: Alfa (customers 1 and 3) 100 + 40 + 32 = 172, Beta 60 +
// 10 = 70. Veľkoobchod holds customers 1 and 2 (movements 1, 2, 4, 5: 202); Sever holds customer 1
// only (100 + 32 = 132). Nápoje covers goods 10 and 20 (100 + 60 + 10 = 170), Pečivo goods 30
// (72).
TEST_F(MovementQueryTest, EveryKindAndFilterSelectsTheMovementsAndTotalsItShould)
{
    const QString from = date(3, 5);
    const QString to = date(3, 31);
    // The Pečivo filter keeps movements 3 and 5, both by customers named Alfa, so the customers
    // table shows Alfa=72. The dates 5 and 31 March keep movements 3 and 4, both ends included. A
    // key of -1 keeps nothing and totals 0.
    const ClauseCase cases[] = {
        {"no filter, no table: all movements", choices(Kind::None), {"1", "2", "3", "4", "5"}, {}, 242, " Celý rok"},
        {"goods",
         choices(Kind::Goods),
         {"1", "2", "3", "4", "5"},
         {"Džús=60", "Chlieb=72", "Voda=110"},
         242,
         " Celý rok"},
        // Customers by name: the two customers "Alfa" share a row.
        {"customers", choices(Kind::Customers), {"1", "2", "3", "4", "5"}, {"Alfa=172", "Beta=70"}, 242, " Celý rok"},
        // Customer 1 is in two groups, customer 3 in none: the table counts a movement in each
        // of its groups, the list and the totals count every movement once.
        {"customer groups",
         choices(Kind::CustomerGroups),
         {"1", "2", "3", "4", "5"},
         {"Sever=132", "Veľkoobchod=202"},
         242,
         " Celý rok"},
        // The goods group and the customer group share code 1: only goods groups count.
        {"goods groups",
         choices(Kind::GoodsGroups),
         {"1", "2", "3", "4", "5"},
         {"Nápoje=170", "Pečivo=72"},
         242,
         " Celý rok"},
        // The membership table is joined once although the kind has it already.
        {"customer group with its own kind",
         choices(Kind::CustomerGroups, group(1, "Veľkoobchod")),
         {"1", "2", "4", "5"},
         {"Veľkoobchod=202"},
         202,
         "Zákazn.skupina: Veľkoobchod  Celý rok"},
        {"customer group with the goods table",
         choices(Kind::Goods, group(2, "Sever")),
         {"1", "5"},
         {"Chlieb=32", "Voda=100"},
         132,
         "Zákazn.skupina: Sever  Celý rok"},
        {"goods group with its own kind",
         choices(Kind::GoodsGroups, {}, group(1, "Nápoje")),
         {"1", "2", "4"},
         {"Nápoje=170"},
         170,
         "Tovar.skupina: Nápoje  Celý rok"},
        {"goods group with the customers table",
         choices(Kind::Customers, {}, group(5, "Pečivo")),
         {"3", "5"},
         {"Alfa=72"},
         72,
         "Tovar.skupina: Pečivo  Celý rok"},
        {"one customer", choices(Kind::None, record(2, "Beta")), {"2", "4"}, {}, 70, "Zákazník: Beta  Celý rok"},
        {"one goods item and a customer group",
         choices(Kind::CustomerGroups, group(1, "Veľkoobchod"), record(30, "Chlieb")),
         {"5"},
         {"Veľkoobchod=32"},
         32,
         "Zákazn.skupina: Veľkoobchod Tovar: Chlieb  Celý rok"},
        // Both ends of the period count.
        {"first and last date",
         choices(Kind::Goods, {}, {}, QDate(2024, 3, 5), QDate(2024, 3, 31)),
         {"3", "4"},
         {"Chlieb=40", "Voda=10"},
         50,
         ""},
        {"last date only", choices(Kind::None, {}, {}, {}, QDate(2024, 1, 15)), {"1"}, {}, 100, ""},
        {"first date only", choices(Kind::None, {}, {}, QDate(2024, 12, 31)), {"5"}, {}, 32, ""},
        // A ticked filter without a choice matches nothing.
        {"customer without a choice",
         choices(Kind::Goods, record(-1, "<nešpecifikovaný zákazník>")),
         {},
         {},
         0,
         "Zákazník: <nešpecifikovaný zákazník>  Celý rok"},
        {"goods group without a choice",
         choices(Kind::GoodsGroups, {}, group(-1)),
         {},
         {},
         0,
         "Tovar.skupina:   Celý rok"},
    };
    for (const ClauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT stops at the first case that throws, since the following checks would read a
        // failed run.
        ASSERT_NO_THROW(m_query->execute(c.choices, progress));
        Query& movements = m_query->movements();
        // Reordering re-runs the list; sorting the INTCIS texts afterwards shows that the re-run
        // kept the filter.
        m_query->setOrder(Set::Movements, QStringLiteral("INTTOVAR"), false);
        QStringList numbers = column(movements, QStringLiteral("INTCIS"));
        numbers.sort();
        EXPECT_EQ(numbers, c.movements);
        if (c.choices.kind == Kind::None) {
            EXPECT_EQ(m_query->typeSet(), nullptr);
        } else {
            Query* table = m_query->typeSet();
            ASSERT_NE(table, nullptr);
            // The name column of the totals table: FULLNAME for goods, NAME for customers, and
            // NAZOV from the code table for both group kinds.
            const QString name = c.choices.kind == Kind::Goods       ? QStringLiteral("FULLNAME")
                                 : c.choices.kind == Kind::Customers ? QStringLiteral("NAME")
                                                                     : QStringLiteral("NAZOV");
            // setOf maps the kind to its set; ordering ascending by name gives the cases' fixed
            // row order.
            m_query->setOrder(MovementQuery::setOf(c.choices.kind), name, false);
            QStringList rows;
            for (table->first(); !table->eof(); table->next())
                rows << table->value(name).toString() + QLatin1Char('=') +
                            QString::number(table->value(QStringLiteral("OBRATSP")).toDouble());
            EXPECT_EQ(rows, c.table);
        }
        EXPECT_DOUBLE_EQ(m_query->totals().turnover, c.turnover);
        if (*c.description) {
            EXPECT_EQ(m_query->description(), s(c.description));
        }
    }
}

TEST_F(MovementQueryTest, DatesAreBoundAndTheDescriptionShowsThem)
{
    // A ticked date field that holds no date is refused before anything runs.
    const int starts = progress.starts;
    // to holds an invalid QDate, which stands for a ticked date field left without a value.
    Choices bad = choices(Kind::Goods);
    bad.to = QDate();
    EXPECT_THROW(m_query->execute(bad, progress), TVaxolException);
    EXPECT_FALSE(m_query->executed());
    // The progress counter is unchanged, so the check came before any progress was shown.
    EXPECT_EQ(progress.starts, starts);

    m_query->execute(choices(Kind::Goods, {}, {}, QDate(2024, 3, 5), QDate(2024, 3, 31)), progress);
    // With both dates set, the description shows them with "Od" and "Do" and no filter names.
    EXPECT_EQ(m_query->description(), QStringLiteral(" Od: %1  Do: %2 ").arg(date(3, 5), date(3, 31)));
    const MovementQuery::Clauses clauses = MovementQuery::buildClauses(
        choices(Kind::Goods, record(2), group(1), QDate(2024, 3, 5), QDate(2024, 3, 31)), databaseDir());
    // Neither the year nor a quote nor a literal key such as " 2)" appears in the where text. The
    // values travel as named parameters in the order customer, goods group, from date, to date.
    for (const QString& value :
         {QStringLiteral("2024"), QStringLiteral("'"), QStringLiteral(" 2)"), QStringLiteral(" 1)")})
        EXPECT_FALSE(clauses.where.contains(value)) << clauses.where.toStdString();
    QStringList names;
    for (const auto& p : clauses.params)
        names << p.name + QLatin1Char('=') + p.value.toString();
    EXPECT_EQ(names, (QStringList{"ZAKAZNIK=2", "TOVSKUPINA=1", "ODDATUM=2024-03-05", "PODATUM=2024-03-31"}));
}

TEST_F(MovementQueryTest, TheMovementListShowsTheMovementsOwnFieldsOnce)
{
    for (Kind kind : {Kind::Goods, Kind::GoodsGroups, Kind::Customers, Kind::CustomerGroups, Kind::None}) {
        // Both filters name a group, so the membership tables are joined for every kind; the list
        // of fields must still be the same.
        Choices c = choices(kind, group(1), group(1));
        m_query->execute(c, progress);
        Query& m = m_query->movements();
        QStringList fields;
        for (int i = 0; i < m.fieldCount(); ++i)
            fields << m.fieldDef(i).name.toUpper();
        EXPECT_EQ(fields, (QStringList{"INTCIS",    "INTTOVAR", "INTFIRMA", "DATUM",    "MNOZSTVO", "CENA",   "PROFIT",
                                       "UNITPRICE", "VAHA",     "TOVAR",    "FIRMA",    "ZISK",     "PRICE1", "PRICE2",
                                       "PRICE3",    "PRICE4",   "PRICE5",   "PRICE6",   "PRICE7",   "PRICE8", "PRICE9",
                                       "PRICE10",   "PRICE11",  "PRICE12",  "JEDNOTKA", "HMOT"}))
            << int(kind);
    }
    // The looked-up and computed fields of a movement.
    m_query->execute(choices(Kind::None, record(1), record(10)), progress);
    Query& m = m_query->movements();
    ASSERT_EQ(m.recordCount(), 1);
    EXPECT_EQ(m.value(QStringLiteral("TOVAR")).toString(), QStringLiteral("Voda"));
    EXPECT_EQ(m.value(QStringLiteral("FIRMA")).toString(), QStringLiteral("Alfa"));
    EXPECT_EQ(m.value(QStringLiteral("JEDNOTKA")).toString(), QStringLiteral("l"));
    EXPECT_DOUBLE_EQ(m.value(QStringLiteral("PRICE3")).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(m.value(QStringLiteral("ZISK")).toDouble(), 20);
    EXPECT_DOUBLE_EQ(m.value(QStringLiteral("HMOT")).toDouble(), 2);
}

TEST_F(MovementQueryTest, TotalsAndTheirTexts)
{
    m_query->execute(choices(Kind::None), progress);
    const MovementQuery::Sums& t = m_query->totals();
    // Quantity 2 + 3 + 5 + 1 + 4 = 15, weight the same, profit 20 + 6 + 8 + 1 + 4 = 39.
    EXPECT_DOUBLE_EQ(t.turnover, 242);
    EXPECT_DOUBLE_EQ(t.quantity, 15);
    EXPECT_DOUBLE_EQ(t.weight, 15);
    EXPECT_DOUBLE_EQ(t.profit, 39);
    // The run ends with the query caption and closes the progress display.
    EXPECT_EQ(progress.captions.last(), s("Vykonávam zadaný dotaz"));
    EXPECT_FALSE(progress.isOpen());

    const QString group = DisplayFormat::locale().groupSeparator();
    // The first text is a whole money amount with no decimals. The second rounds 12345.6 to 12 346
    // followed by three blanks, and the third rounds 2345.5 to 2 346 followed by " kg". All of
    // them use the locale's group separator.
    const QStringList texts = MovementQuery::totalTexts({1234567.4, 12345.6, 2345.5, -0.4});
    EXPECT_EQ(texts[0], DisplayFormat::money(0).format(1234567.4));
    EXPECT_FALSE(texts[0].contains(DisplayFormat::locale().decimalPoint()));
    EXPECT_EQ(texts[1], QStringLiteral("12") + group + QStringLiteral("346   "));
    EXPECT_EQ(texts[2], QStringLiteral("2") + group + QStringLiteral("346 kg"));
}

class SalesmanMovementQueryTest : public MovementQueryTest
{
protected:
    // Writes Obchodnik=1 into the configuration the fixture builds.
    bool salesman() const override { return true; }
};

TEST_F(SalesmanMovementQueryTest, ProfitIsZero)
{
    m_query->execute(choices(Kind::None), progress);
    // With the salesman flag, profit shows as 0 in the totals and in each row's ZISK, while the
    // turnover stays 242.
    EXPECT_DOUBLE_EQ(m_query->totals().profit, 0);
    EXPECT_DOUBLE_EQ(m_query->totals().turnover, 242);
    Query& m = m_query->movements();
    m.first();
    EXPECT_DOUBLE_EQ(m.value(QStringLiteral("ZISK")).toDouble(), 0);
}

TEST_F(MovementQueryTest, OrderingEverySet)
{
    struct OrderCase
    {
        Kind kind;
        Set set;
        const char* field;
        const char* firstField;
        const char* first;
    };
    const OrderCase cases[] = {
        {Kind::Goods, Set::Movements, "DATUM", "INTCIS", "1"},
        {Kind::Goods, Set::Movements, "CENA", "INTCIS", "1"},
        {Kind::Goods, Set::Movements, "MNOZSTVO", "INTCIS", "3"},
        {Kind::Goods, Set::Movements, "INTFIRMA", "INTFIRMA", "1"},
        {Kind::Goods, Set::Goods, "OBRATSP", "FULLNAME", "Voda"},
        {Kind::Goods, Set::Goods, "MNSP", "FULLNAME", "Chlieb"},
        {Kind::Goods, Set::Goods, "FULLNAME", "FULLNAME", "Džús"}, // "ch" after "h"
        {Kind::GoodsGroups, Set::GoodsGroups, "MNOZSTVO", "NAZOV", "Pečivo"},
        {Kind::GoodsGroups, Set::GoodsGroups, "PROFIT", "NAZOV", "Nápoje"},
        {Kind::Customers, Set::Customers, "VAHA", "NAME", "Alfa"},
        {Kind::Customers, Set::Customers, "NAME", "NAME", "Alfa"},
        {Kind::CustomerGroups, Set::CustomerGroups, "OBRATSP", "NAZOV", "Veľkoobchod"},
        {Kind::CustomerGroups, Set::CustomerGroups, "NAZOV", "NAZOV", "Sever"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.field);
        m_query->execute(choices(c.kind), progress);
        // orderDescending gives the direction a title orders in, or nothing when the title does
        // not reorder.
        const std::optional<bool> descending = MovementQuery::orderDescending(c.set, QString::fromLatin1(c.field));
        ASSERT_TRUE(descending.has_value());
        // For example, MNOZSTVO is descending, so movement 3 with 5 units comes first. Pečivo's
        // quantity 5 + 4 = 9 tops Nápoje's 6, and Alfa's weight 2 + 5 + 4 = 11 tops Beta's 4.
        m_query->setOrder(c.set, QString::fromLatin1(c.field), *descending);
        Query& q = m_query->set(c.set);
        ASSERT_TRUE(q.isActive());
        q.first();
        EXPECT_EQ(q.value(QString::fromLatin1(c.firstField)).toString(), s(c.first));
        // The set remembers the field it was last ordered by.
        EXPECT_EQ(m_query->orderField(c.set), QString::fromLatin1(c.field));
    }
    // Titles that do not reorder.
    EXPECT_FALSE(MovementQuery::orderDescending(Set::Movements, QStringLiteral("TOVAR")));
    EXPECT_FALSE(MovementQuery::orderDescending(Set::Goods, QStringLiteral("JEDN")));
}

TEST_F(MovementQueryTest, VariablesOfTheTypeReport)
{
    struct VariableCase
    {
        Choices choices;
        QString title1;
        QString title2;
    };
    const VariableCase cases[] = {
        {choices(Kind::Goods), s("Prehľad tovarov za rok 2024"), {}},
        {choices(Kind::GoodsGroups, {}, {}, QDate(2024, 3, 5), QDate(2024, 3, 31)),
         s("Prehľad tovarových skupín za obdobie ") + date(3, 5) + s(" - ") + date(3, 31),
         {}},
        {choices(Kind::Customers, record(2, "Beta"), {}, QDate(2024, 3, 5)),
         s("Prehľad zákazníkov za obdobie od ") + date(3, 5), s("za zákazníka Beta")},
        {choices(Kind::CustomerGroups, group(1, "Veľkoobchod"), record(10, "Voda"), {}, QDate(2024, 3, 31)),
         s("Prehľad zákazníckych skupín za obdobie do ") + date(3, 31),
         s("za zákaznícku skupinu Veľkoobchod a za tovar Voda")},
        // A filter whose choice is empty adds nothing.
        {choices(Kind::Goods, record(-1, "<nešpecifikovaný zákazník>"), group(5, "Pečivo")),
         s("Prehľad tovarov za rok 2024"), s("za tovarovú skupinu Pečivo")},
    };
    for (const VariableCase& c : cases) {
        m_query->execute(c.choices, progress);
        // Titles depend on the kind and the dates. Each ticked filter with a chosen record adds a
        // "za ..." phrase to the second title, joined by "a" when there are several.
        const QHash<QString, QString> v = m_query->reportVariables();
        EXPECT_EQ(v.value(QStringLiteral("strPageTitle1")), c.title1);
        EXPECT_EQ(v.value(QStringLiteral("strPageTitle2")), c.title2);
    }
    m_query->execute(choices(Kind::Goods), progress);
    EXPECT_EQ(m_query->reportVariables().value(QStringLiteral("strTypeVar")), QStringLiteral("TOVAR"));
    EXPECT_EQ(m_query->reportVariables().value(QStringLiteral("dblQtyVar")), QStringLiteral("MNSP"));
    EXPECT_EQ(m_query->reportVariables().value(QStringLiteral("strTypeColHeading")), s("Tovary"));
    m_query->execute(choices(Kind::CustomerGroups), progress);
    EXPECT_EQ(m_query->reportVariables().value(QStringLiteral("strTypeVar")), QStringLiteral("NAZOV"));
    EXPECT_EQ(m_query->reportVariables().value(QStringLiteral("strTypeColHeading")), s("Zákaznícke skupiny"));
    m_query->execute(choices(Kind::None), progress);
    // Kind None has no totals table, so the printout gets no variables.
    EXPECT_TRUE(m_query->reportVariables().isEmpty());
}

TEST_F(MovementQueryTest, NamesOfFilters)
{
    // The first flag picks customers over goods, the second groups over records; a key with no row
    // (goods group 2, customer 99) gives an empty string.
    EXPECT_EQ(m_query->nameOf(true, false, 2), s("Beta"));
    EXPECT_EQ(m_query->nameOf(true, true, 1), s("Veľkoobchod"));
    EXPECT_EQ(m_query->nameOf(false, true, 1), s("Nápoje"));
    EXPECT_EQ(m_query->nameOf(false, false, 20), s("Džús"));
    EXPECT_EQ(m_query->nameOf(false, true, 2), QString());
    EXPECT_EQ(m_query->nameOf(true, false, 99), QString());
}

// The database folder's name goes into the joins only as part of a quoted table name.
TEST_F(MovementQueryTest, HostileDatabaseFolderNamesChangeNoStatement)
{
    // The fixture's query, data module and application are released in that order before each pass
    // builds its own over a moved database.
    m_query.reset();
    m_dm.reset();
    m_app.reset();
    for (const QString& name : hostileFolderNames()) {
        SCOPED_TRACE(name.toStdString());
        const auto app = moveDatabase(name);
        TDM dm(*app);
        MovementQuery query(*app, dm);
        ASSERT_NO_THROW(query.execute(choices(Kind::CustomerGroups, group(1, "Veľkoobchod")), progress));
        Query* table = query.typeSet();
        ASSERT_NE(table, nullptr);
        QStringList rows;
        for (table->first(); !table->eof(); table->next())
            rows << table->value(QStringLiteral("NAZOV")).toString() + QLatin1Char('=') +
                        QString::number(table->value(QStringLiteral("OBRATSP")).toDouble());
        // The same 202 for Veľkoobchod as in the plain folder, whatever the folder is named.
        EXPECT_EQ(rows, QStringList{QStringLiteral("Veľkoobchod=202")});
        EXPECT_DOUBLE_EQ(query.totals().turnover, 202);
    }
}

} // namespace
