/*
 * Runs the turnover query over one store's movements. Six Query sets are created once, and each
 * keeps its statement as a list of lines. Every run rewrites only the from and where lines and
 * rebinds the parameters. buildClauses turns the user's choices into these clauses. execute
 * applies them to the movement list, to the one table of totals of the chosen kind and to the
 * totals, then keeps the choices, the description and the sums for typeSet, reportVariables and
 * the window. setOrder rewrites the order line, which a run leaves in place. The data module
 * passed in supplies the lookups and the profit rule.
 */
#include "MovementQuery.h"

#include "DatabasePathSql.h"

#include "app/Progress.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "controls/DisplayFormat.h"
#include "data/TDM.h"
#include "engine/Table.h"

#include <QDir>

namespace {

using Kind = MovementQuery::Kind;
using ParamType = Query::ParamType;

// The statements as lines: select, from, where, then "group by" and the order line. The from and
// where lines are filled at each run. The movement list names the movement's own fields, so that
// the tables joined for a kind or a group filter add no columns of their own.
const QStringList kMovementLines{
    QStringLiteral(
        "select p1.INTCIS, p1.INTTOVAR, p1.INTFIRMA, p1.DATUM, p1.MNOZSTVO, p1.CENA, p1.PROFIT, p1.Unitprice, p1.VAHA"),
    QStringLiteral("from POHYBY.DB p1"), QStringLiteral("where 1=1"), QString()};

// The goods table's lines: from and where stay empty until a run fills them, the fourth line
// groups and the fifth holds the order.
const QStringList kGoodsLines{QStringLiteral("select p1.INTTOVAR,t1.FULLNAME, sum(p1.CENA) as OBRATSP,sum(p1.MNOZSTVO) "
                                             "as MNSP,sum(p1.VAHA) as VAHA,sum(p1.PROFIT) as PROFIT"),
                              QString(), QString(), QStringLiteral("group by p1.INTTOVAR, t1.FULLNAME"), QString()};

// The select of both group tables; the group's name comes from the code table, which is joined as
// c1 in either group kind.
const QString kGroupSelect =
    QStringLiteral("select sum(p1.CENA) as OBRATSP,c1.NAZOV, sum(p1.VAHA) as VAHA,sum(p1.MNOZSTVO) "
                   "as MNOZSTVO,sum(p1.PROFIT) as PROFIT");
const QStringList kGoodsGroupLines{kGroupSelect, QString(), QString(), QStringLiteral("group by c1.NAZOV"), QString()};
// The customer-group table uses the same statement, because buildClauses joins its code table
// under the same alias c1.
const QStringList kCustomerGroupLines = kGoodsGroupLines;
const QStringList kCustomerLines{QStringLiteral("select sum(p1.CENA) as OBRATSP,z1.NAME, sum(p1.VAHA) as VAHA,"
                                                "sum(p1.MNOZSTVO) as MNOZSTVO,sum(p1.PROFIT) as PROFIT"),
                                 QString(), QString(), QStringLiteral("group by z1.NAME"), QString()};

// Only select, from and where: the totals are one row over all the matching movements.
const QStringList kTotalsLines{QStringLiteral("select sum(p1.CENA) as OBRAT, sum(p1.MNOZSTVO) as MNOZSTVO, "
                                              "sum(p1.VAHA) as VAHA, sum(p1.PROFIT) as PROFIT"),
                               QString(), QString()};

// The line of the order clause: the fourth of the movements, the fifth of the tables of totals.
int orderLineOf(MovementQuery::Set which)
{
    return which == MovementQuery::Movements ? 3 : 4;
}

// Dates in the descriptions and titles use the display format of the window.
QString dateText(const QDate& date)
{
    return DisplayFormat(DisplayFormat::Date).format(date);
}

// A null value, such as a sum over no rows, reads as 0.
double number(const DataSet& d, const QString& field)
{
    return d.value(field).toDouble();
}

} // namespace

MovementQuery::MovementQuery(const TRukApplication& app, TDM& dm) : m_app(app), m_dm(dm)
{
    // The queries run in the store-and-year directory, so POHYBY.DB, TOVARY.DB and TovSkup.db are
    // named without a path, while buildClauses gives the shared database's tables with their full
    // path.
    const QString stock = app.getStockPath();
    // Creates a set from its lines: the joined text is the first statement, and the line list is
    // kept for the later edits by apply and setOrder.
    const auto make = [&](Set which, const char* name, const QStringList& lines) {
        m_sets[which] = std::make_unique<Query>(stock, lines.join(QLatin1Char('\n')));
        m_sets[which]->setObjectName(QString::fromLatin1(name));
        m_sets[which]->sql() = lines;
    };
    make(Movements, "Obraty", kMovementLines);
    make(Goods, "Tovary", kGoodsLines);
    make(GoodsGroups, "TovSkup", kGoodsGroupLines);
    make(Customers, "Zakaznici", kCustomerLines);
    make(CustomerGroups, "ZakSkup", kCustomerGroupLines);
    make(Totals, "RSumar", kTotalsLines);

    Table* goods = &dm.tovary();
    Table* customers = &dm.zakazn();
    const QStringList ref{QStringLiteral("REF")};
    const QStringList inttovar{QStringLiteral("INTTOVAR")};
    const QStringList intfirma{QStringLiteral("INTFIRMA")};

    // Only the movement list gets the lookups of goods name, customer name, monthly prices and
    // unit, and the two calculated fields.
    Query& m = movements();
    // Each movement row finds its goods item by REF and its customer by INTFIRMA.
    m.addLookupField({QStringLiteral("TOVAR"), FieldType::Text, 30}, inttovar, goods, ref, QStringLiteral("FULLNAME"));
    m.addLookupField({QStringLiteral("FIRMA"), FieldType::Text, 34}, intfirma, customers, intfirma,
                     QStringLiteral("NAME"));
    m.addCalculatedField({QStringLiteral("ZISK"), FieldType::Money});
    // PRICE1 to PRICE12 copy the goods item's price for each month under the same field name.
    for (int month = 1; month <= 12; ++month) {
        const QString price = QStringLiteral("PRICE%1").arg(month);
        m.addLookupField({price, FieldType::Money}, inttovar, goods, ref, price);
    }
    m.addLookupField({QStringLiteral("JEDNOTKA"), FieldType::Text, 5}, inttovar, goods, ref, QStringLiteral("UNIT"));
    m.addCalculatedField({QStringLiteral("HMOT"), FieldType::Float});
    TDM* module = &dm;
    // For each row, ZISK is the profit after the data module's profit rule and HMOT is a copy of
    // the weight.
    m.setOnCalcFields([module](DataSet& d) {
        d.field(QStringLiteral("ZISK")).setMoney(module->profitValue(d.field(QStringLiteral("PROFIT"))));
        d.setValue(QStringLiteral("HMOT"), d.value(QStringLiteral("VAHA")));
    });

    Query& g = set(Goods);
    // The goods table groups by key and name only, so the unit is looked up for each row.
    g.addLookupField({QStringLiteral("TOVAR"), FieldType::Text, 30}, inttovar, goods, ref, QStringLiteral("FULLNAME"));
    g.addLookupField({QStringLiteral("JEDN"), FieldType::Text, 6}, inttovar, goods, ref, QStringLiteral("UNIT"));

    Query& t = set(Totals);
    t.addCalculatedField({QStringLiteral("ZISK"), FieldType::Money});
    // The totals row follows the same profit rule, so m_totals.profit does too.
    t.setOnCalcFields([module](DataSet& d) {
        d.field(QStringLiteral("ZISK")).setMoney(module->profitValue(d.field(QStringLiteral("PROFIT"))));
    });
}

MovementQuery::~MovementQuery()
{
    // Closes every set before the unique pointers free them.
    close();
}

// Maps each kind to the set of the same name; None has no table and falls back to Movements.
MovementQuery::Set MovementQuery::setOf(Kind kind)
{
    switch (kind) {
    case Kind::Goods:
        return Goods;
    case Kind::GoodsGroups:
        return GoodsGroups;
    case Kind::Customers:
        return Customers;
    case Kind::CustomerGroups:
        return CustomerGroups;
    case Kind::None:
        break;
    }
    return Movements;
}

MovementQuery::Clauses MovementQuery::buildClauses(const Choices& choices, const QString& databasePath)
{
    Clauses c;
    // The kind decides the joins: Goods adds the goods table for the names, the group kinds join
    // the membership table and the code table (DRUH 0 for goods groups, 1 for customer groups),
    // and None keeps the bare movement table.
    switch (choices.kind) {
    case Kind::Goods:
        c.from = QStringLiteral("from POHYBY.DB p1, TOVARY.DB t1");
        c.where = QStringLiteral("where (p1.INTTOVAR = t1.REF)");
        break;
    case Kind::GoodsGroups:
        c.from = QStringLiteral("from POHYBY.DB p1, TovSkup.db ts1, ") +
                 DatabasePathSql::quotedTable(databasePath, QStringLiteral("cisel.db")) + QStringLiteral(" c1");
        c.where = QStringLiteral("where (p1.INTTOVAR = ts1.INTTOVAR ) and (ts1.SKUPINA = c1.KOD) and (c1.DRUH = 0)");
        break;
    case Kind::Customers:
        c.from = QStringLiteral("from POHYBY.DB p1, ") +
                 DatabasePathSql::quotedTable(databasePath, QStringLiteral("Zakazn.db")) + QStringLiteral(" z1");
        c.where = QStringLiteral("where (p1.INTFIRMA = z1.INTFIRMA)");
        break;
    case Kind::CustomerGroups:
        c.from = QStringLiteral("from POHYBY.DB p1, ") +
                 DatabasePathSql::quotedTable(databasePath, QStringLiteral("ZakSkup.db")) + QStringLiteral(" zs1, ") +
                 DatabasePathSql::quotedTable(databasePath, QStringLiteral("Cisel.db")) + QStringLiteral(" c1");
        c.where = QStringLiteral("where (p1.INTFIRMA = zs1.INTFIRMA) and (zs1.SKUPINA = c1.KOD) and (c1.DRUH = 1)");
        break;
    case Kind::None:
        c.from = QStringLiteral("from POHYBY.DB p1");
        c.where = QStringLiteral("where 1=1");
        break;
    }

    const Filter& customer = choices.customer;
    // A customer filter with key -1 still adds its condition, which then matches no movement.
    if (customer.on) {
        if (customer.group) {
            c.description = QStringLiteral("Zákazn.skupina: ") + customer.name + QLatin1Char(' ');
            // CustomerGroups has already joined ZakSkup.db as zs1, so only the condition is added;
            // it narrows that same join, and the table then lists only the chosen group.
            if (choices.kind != Kind::CustomerGroups)
                c.from += QStringLiteral(", ") +
                          DatabasePathSql::quotedTable(databasePath, QStringLiteral("ZakSkup.db")) +
                          QStringLiteral(" zs1");
            c.where += QStringLiteral(" and (p1.INTFIRMA = zs1.INTFIRMA) and (zs1.SKUPINA = :ZAKSKUPINA)");
            c.params.append({QStringLiteral("ZAKSKUPINA"), customer.key, ParamType::Integer});
        } else {
            // The customer part is assigned because it comes first; the goods part is appended
            // after it.
            c.description = QStringLiteral("Zákazník: ") + customer.name + QLatin1Char(' ');
            c.where += QStringLiteral(" and (p1.INTFIRMA = :ZAKAZNIK)");
            c.params.append({QStringLiteral("ZAKAZNIK"), customer.key, ParamType::Integer});
        }
    }
    const Filter& goods = choices.goods;
    if (goods.on) {
        if (goods.group) {
            c.description += QStringLiteral("Tovar.skupina: ") + goods.name + QLatin1Char(' ');
            // As for customers: GoodsGroups has already joined TovSkup.db as ts1, so the filter
            // narrows that join to the chosen group.
            if (choices.kind != Kind::GoodsGroups)
                c.from += QStringLiteral(", TovSkup.db ts1");
            c.where += QStringLiteral(" and (p1.INTTOVAR = ts1.INTTOVAR) and (ts1.SKUPINA = :TOVSKUPINA)");
            c.params.append({QStringLiteral("TOVSKUPINA"), goods.key, ParamType::Integer});
        } else {
            c.description += QStringLiteral("Tovar: ") + goods.name + QLatin1Char(' ');
            c.where += QStringLiteral(" and (p1.INTTOVAR = :TOVAR)");
            c.params.append({QStringLiteral("TOVAR"), goods.key, ParamType::Integer});
        }
    }
    // Adds one date bound. An empty optional means the box is not ticked and adds nothing; an
    // invalid date raises an error that names the field.
    const auto addDate = [&c](const std::optional<QDate>& date, const char* label, const char* op, const char* param,
                              const char* field) {
        if (!date)
            return;
        if (!date->isValid())
            throw TVaxolException(QStringLiteral("%1 nie je platný dátum.").arg(QString::fromUtf8(field)));
        c.description += QString::fromUtf8(label) + dateText(*date) + QLatin1Char(' ');
        c.where += QStringLiteral(" and (p1.DATUM %1 :%2)").arg(QLatin1String(op), QLatin1String(param));
        c.params.append({QString::fromLatin1(param), *date, ParamType::Date});
    };
    // Both bounds include their day: a first date alone adds " Od: " with the date to the
    // description and DATUM >= :ODDATUM to the where clause.
    addDate(choices.from, " Od: ", ">=", "ODDATUM", "Od dátumu");
    addDate(choices.to, " Do: ", "<=", "PODATUM", "Po dátum");
    // Without either date, nothing restricts DATUM, and the description says so.
    if (!choices.from && !choices.to)
        c.description += QStringLiteral(" Celý rok");
    return c;
}

void MovementQuery::apply(Query& q, const Clauses& clauses)
{
    // The query is closed before its lines change and is left closed for the caller to open; the
    // grouping and order lines after where stay as they are.
    q.close();
    QStringList& lines = q.sql();
    lines[1] = clauses.from;
    lines[2] = clauses.where;
    q.clearParams();
    for (const Clauses::Param& p : clauses.params)
        q.setParam(p.name, p.value, p.type);
}

// Puts the movement list back to the unfiltered from and where and opens it, dropping the clauses
// and parameters of a previous run.
void MovementQuery::openAll()
{
    Query& m = movements();
    m.close();
    QStringList& lines = m.sql();
    lines[1] = kMovementLines[1];
    lines[2] = kMovementLines[2];
    m.clearParams();
    m.open();
}

void MovementQuery::close()
{
    for (auto& q : m_sets)
        q->close();
}

void MovementQuery::execute(const Choices& choices, Progress& progress)
{
    // These clauses, with the join of the kind, serve only the table of totals; the run's
    // description also comes from them.
    const Clauses clauses = buildClauses(choices, m_app.databasePath());
    // The movement list and the totals join only what the filters need: the table of a group kind
    // would list a movement once for each group of its goods item or customer, and not at all
    // when it belongs to none. Only that table counts a movement in each of its groups.
    Choices listChoices = choices;
    listChoices.kind = Kind::None;
    // The same filters without the kind's join, used by the movement list and by the totals.
    const Clauses listClauses = buildClauses(listChoices, m_app.databasePath());
    // Progress runs from 0 to 10: one step after clearing, 3 after the list, 7 after the table,
    // and finish after the totals.
    progress.start(QStringLiteral("Vykonávam zadaný dotaz"), QStringLiteral("Pracujem ..."), 0, 10);
    try {
        // The previous run is cleared first, so a failure leaves executed false with no old totals
        // or description.
        close();
        m_executed = false;
        m_description.clear();
        m_totals = {};
        progress.step();

        apply(movements(), listClauses);
        movements().open();
        m_description = clauses.description;
        progress.setPosition(3);

        // The choices are stored before the table opens; on a failure executed stays false, so
        // typeSet and reportVariables still return nothing.
        m_lastKind = choices.kind;
        m_lastChoices = choices;
        if (choices.kind != Kind::None) {
            Query& table = set(setOf(choices.kind));
            apply(table, clauses);
            table.open();
        }
        progress.setPosition(7);

        // Reads the single totals row and closes the set again; ZISK is the calculated field, so
        // the profit follows the profit rule.
        Query& totals = set(Totals);
        apply(totals, listClauses);
        totals.open();
        m_totals.turnover = number(totals, QStringLiteral("OBRAT"));
        m_totals.quantity = number(totals, QStringLiteral("MNOZSTVO"));
        m_totals.weight = number(totals, QStringLiteral("VAHA"));
        m_totals.profit = number(totals, QStringLiteral("ZISK"));
        totals.close();
        m_executed = true;
        progress.finish();
    } catch (...) {
        progress.closeUnfinished();
        throw;
    }
}

Query* MovementQuery::typeSet()
{
    // Null before a successful run and after a run without a table.
    if (!m_executed || m_lastKind == Kind::None)
        return nullptr;
    return &set(setOf(m_lastKind));
}

QStringList MovementQuery::totalTexts(const Sums& totals)
{
    // The list order is turnover, quantity, weight and profit, the same as in Sums.
    return {DisplayFormat::money(0).format(totals.turnover),
            DisplayFormat::pattern(QStringLiteral("###,##0   ")).format(totals.quantity),
            DisplayFormat::pattern(QStringLiteral("#,##0")).format(totals.weight) + QStringLiteral(" kg"),
            DisplayFormat::money(0).format(totals.profit)};
}

std::optional<bool> MovementQuery::orderDescending(Set which, const QString& field)
{
    // The field name is compared without regard to case.
    const QString f = field.toUpper();
    const auto in = [&f](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (f == QLatin1String(n))
                return true;
        return false;
    };
    // In the movement list the keys and the date sort ascending and the quantity and price
    // descending; other columns, such as the looked-up names, do not reorder.
    if (which == Movements) {
        if (in({"INTTOVAR", "INTFIRMA", "DATUM"}))
            return false;
        if (in({"MNOZSTVO", "CENA"}))
            return true;
        return std::nullopt;
    }
    // The totals row never reorders.
    if (which == Totals)
        return std::nullopt;
    // In the tables of totals, names sort ascending and sums descending.
    if (in({"FULLNAME", "NAZOV", "NAME"}))
        return false;
    if (in({"MNSP", "MNOZSTVO", "VAHA", "OBRATSP", "PROFIT"}))
        return true;
    return std::nullopt;
}

void MovementQuery::setOrder(Set which, const QString& field, bool descending)
{
    Query& q = set(which);
    const bool wasActive = q.isActive();
    // The line index depends on the set; a closed set keeps the new line for its next opening, and
    // apply never touches it, so the order survives later runs.
    q.sql()[orderLineOf(which)] =
        QStringLiteral("order by ") + field + (descending ? QStringLiteral(" desc") : QString());
    m_orderField[which] = field;
    if (wasActive)
        q.open();
}

QHash<QString, QString> MovementQuery::reportVariables() const
{
    // No run, or a run without a table, gives no variables.
    if (!m_executed || m_lastKind == Kind::None)
        return {};
    struct KindTexts
    {
        const char* title;
        const char* heading;
        const char* name;
        const char* quantity;
    };
    static const KindTexts texts[] = {{"Prehľad tovarov", "Tovary", "TOVAR", "MNSP"},
                                      {"Prehľad tovarových skupín", "Tovarové skupiny", "NAZOV", "MNOZSTVO"},
                                      {"Prehľad zákazníkov", "Zákazníci", "NAME", "MNOZSTVO"},
                                      {"Prehľad zákazníckych skupín", "Zákaznícke skupiny", "NAZOV", "MNOZSTVO"}};
    // Indexed by the kind, whose first four values are the four tables; None has already returned
    // above.
    const KindTexts& k = texts[int(m_lastKind)];
    const Choices& c = m_lastChoices;

    QString title = QString::fromUtf8(k.title);
    // Example: a first date alone gives "Prehľad tovarov za obdobie od " followed by that date;
    // with no dates the application's year follows " za rok ".
    if (c.from && c.to)
        title += QStringLiteral(" za obdobie ") + dateText(*c.from) + QStringLiteral(" - ") + dateText(*c.to);
    else if (c.from)
        title += QStringLiteral(" za obdobie od ") + dateText(*c.from);
    else if (c.to)
        title += QStringLiteral(" za obdobie do ") + dateText(*c.to);
    else
        title += QStringLiteral(" za rok ") + m_app.year();

    QStringList parts;
    // Unlike the statement, the subtitle skips a ticked filter with nothing chosen; when both
    // filters apply, their parts are joined by " a ".
    if (c.customer.on && c.customer.chosen())
        parts << (c.customer.group ? QStringLiteral("za zákaznícku skupinu ") : QStringLiteral("za zákazníka ")) +
                     c.customer.name;
    if (c.goods.on && c.goods.chosen())
        parts << (c.goods.group ? QStringLiteral("za tovarovú skupinu ") : QStringLiteral("za tovar ")) + c.goods.name;

    return {{QStringLiteral("strPageTitle1"), title},
            {QStringLiteral("strPageTitle2"), parts.join(QStringLiteral(" a "))},
            {QStringLiteral("strTypeColHeading"), QString::fromUtf8(k.heading)},
            {QStringLiteral("strTypeVar"), QString::fromLatin1(k.name)},
            {QStringLiteral("dblQtyVar"), QString::fromLatin1(k.quantity)}};
}

QString MovementQuery::nameOf(bool customer, bool group, qint64 key) const
{
    Table* source = nullptr;
    QString keyField = QStringLiteral("KOD");
    QString nameField = QStringLiteral("NAZOV");
    // Customer groups and goods groups are found by KOD with NAZOV in their code tables, customers
    // by INTFIRMA with NAME, and goods by REF with FULLNAME.
    if (customer && group) {
        source = &m_dm.cSkZak();
    } else if (customer) {
        source = &m_dm.zakazn();
        keyField = QStringLiteral("INTFIRMA");
        nameField = QStringLiteral("NAME");
    } else if (group) {
        source = &m_dm.cSkTov();
    } else {
        source = &m_dm.tovary();
        keyField = QStringLiteral("REF");
        nameField = QStringLiteral("FULLNAME");
    }
    // The found name is trimmed of surrounding blanks.
    return source->lookup({keyField}, {key}, nameField).toString().trimmed();
}
