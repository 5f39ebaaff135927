#include "SummaryQuery.h"

#include "DatabasePathSql.h"
#include "MonthlyTurnoverData.h"
#include "app/Progress.h"
#include "app/TVaxolException.h"
#include "summary/TDBA.h"

#include <QDir>
#include <algorithm>

namespace {

// The weekly set's lines: select, from, an empty where until a run, group by and order by.
const QStringList kWeeklyLines{
    QStringLiteral("select WEEK,sum(a.OBRAT) as OBRAT,sum(a.ZISK) as ZISK,sum(a.HMOTNOST) as HMOTNOST"),
    QStringLiteral("from WKLSUMAR.DB a"), QString(), QStringLiteral("group by a.WEEK"),
    QStringLiteral("order by a.WEEK")};

const QStringList kMonthsLines{
    QStringLiteral("select MESIAC,sum(a.OBRAT) as OBRAT,sum(a.ZISK) as ZISK,sum(a.HMOTNOST) as HMOTNOST"),
    QStringLiteral("from SUMAR.DB a"), QString(), QStringLiteral("group by a.MESIAC"),
    QStringLiteral("order by a.MESIAC")};

// The select of the totals query and the start of each type table's select, to which the type adds
// its key and name columns.
const QString kSums = QStringLiteral("select sum(a.OBRAT) as OBRATSP, sum(a.ZISK) as ZISKSP,sum(a.HMOTNOST) as HMSP");

// The statement parts of one type table; its aliases a, b, c, tov, cis and zak match the tables
// that typeClauses joins for that kind.
struct TypeStatement
{
    const char* name;
    const char* keyAndName; // appended to the sums
    const char* groupBy;
    const char* orderField; // the name column that orders at first
};

// In the order of SummaryChoices::Kind.
const TypeStatement kTypeStatements[] = {
    {"Tovary", ",a.INTTOVAR, tov.FULLNAME", "group by a.INTTOVAR, tov.FULLNAME", "FULLNAME"},
    {"TovSkup", ",b.SKUPINA,cis.NAZOV", "group by b.SKUPINA, cis.NAZOV", "NAZOV"},
    {"Zakaznici", ",a.INTFIRMA, zak.NAME", "group by a.INTFIRMA, zak.NAME", "NAME"},
    {"ZakSkup", ",c.SKUPINA,cis.NAZOV", "group by c.SKUPINA, cis.NAZOV", "NAZOV"},
};

// One drop-down list: where its statement runs, the statement itself, the key field and the shown
// field.
struct ListStatement
{
    bool database; // in the database directory, else in the store-and-year one
    const char* sql;
    const char* key;
    const char* shown;
};

// In the order of SummaryQuery::Filter. The drop-down lists sort the names themselves.
const ListStatement kLists[] = {
    {true, "select IDCIS, NAME from Firmy.db where ZAUJEM = 'Y'", "IDCIS", "NAME"},
    {true, "select KOD, NAZOV from Cisel.db where DRUH = 1", "KOD", "NAZOV"},
    {false, "select REF, FULLNAME from Tovary.db", "REF", "FULLNAME"},
    {true, "select KOD, NAZOV from Cisel.db where DRUH = 0", "KOD", "NAZOV"},
};

QString baseTable(bool weekly, const char* monthly, const char* weeklyName)
{
    return QString::fromLatin1(weekly ? weeklyName : monthly) + QStringLiteral(" a");
}

} // namespace

// The tables are joined with commas, so every join condition has to go into the where clause.
QString SummaryClauses::from() const
{
    return QStringLiteral("from ") + tables.join(QStringLiteral(", "));
}

QString SummaryClauses::where() const
{
    QStringList nonEmpty;
    for (const QString& c : conditions)
        if (!c.isEmpty())
            nonEmpty << c;
    return nonEmpty.isEmpty() ? QString() : QStringLiteral("where ") + nonEmpty.join(QStringLiteral(" and "));
}

SummaryQuery::SummaryQuery(const QString& stockPath, const QString& databasePath, const QString& year)
    : m_stockPath(stockPath), m_databasePath(databasePath), m_yearText(year), m_year(year.toInt())
{
    // Sets start without statement text; their lines are set here, and each run writes from and
    // where.
    const auto make = [&](const QString& name, const QStringList& lines) {
        auto q = std::make_unique<Query>(stockPath, QString());
        q->sql() = lines;
        q->setObjectName(name);
        return q;
    };
    m_sets[Weekly] = make(QStringLiteral("Weekly"), kWeeklyLines);
    m_sets[Months] = make(QStringLiteral("Obraty"), kMonthsLines);
    m_sortField[Weekly] = QStringLiteral("WEEK");
    m_sortField[Months] = QStringLiteral("MESIAC");
    for (int k = 0; k < 4; ++k) {
        const TypeStatement& t = kTypeStatements[k];
        // A type table has four lines: select, a bare from, an empty where and the group by; an
        // empty sort field means no ordering at first.
        m_sets[GoodsTable + k] =
            make(QString::fromLatin1(t.name), {kSums + QString::fromLatin1(t.keyAndName), QStringLiteral("from"),
                                               QString(), QString::fromLatin1(t.groupBy)});
        m_sortField[GoodsTable + k] = QString();
    }
    // The totals query has three lines and yields one row.
    m_totalsQuery = make(QStringLiteral("RSumar"), {kSums, QStringLiteral("from"), QString()});

    weekly().addCalculatedField({QStringLiteral("WEEKSTART"), FieldType::Date});
    // The week start is computed for each row from the constructor's year; a week below 1 counts
    // as week 1, and a null week gives a null date.
    weekly().setOnCalcFields([this](DataSet& d) {
        const QVariant week = d.value(QStringLiteral("WEEK"));
        d.setValue(QStringLiteral("WEEKSTART"),
                   week.isNull() ? QVariant() : QVariant(TDBA::isoWeekMonday(m_year, std::max(1, week.toInt()))));
    });
    months().addCalculatedField({QStringLiteral("NMESIAC"), FieldType::Text, 10});
    // NMESIAC holds the month's name, so the name can be shown while MESIAC keeps the numeric
    // order.
    months().setOnCalcFields([](DataSet& d) {
        const QVariant month = d.value(QStringLiteral("MESIAC"));
        d.setValue(QStringLiteral("NMESIAC"),
                   month.isNull() ? QString() : MonthlyTurnoverData::monthName(month.toInt()));
    });
}

SummaryQuery::~SummaryQuery() = default;

int SummaryQuery::weekCount() const
{
    // A year text that is no number gives 0 here, and 52 weeks are then assumed.
    return m_year >= 1 ? TDBA::isoWeeksInYear(m_year) : 52;
}

QStringList SummaryQuery::periodItems()
{
    // Index 0 is the empty choice, 1 to 12 are the months, 13 to 16 the quarters and 17 and 18 the
    // halves of the year, the numbering that addPeriod and periodTextOf rely on.
    return {QString(),
            QStringLiteral("Január"),
            QStringLiteral("Február"),
            QStringLiteral("Marec"),
            QStringLiteral("Apríl"),
            QStringLiteral("Máj"),
            QStringLiteral("Jún"),
            QStringLiteral("Júl"),
            QStringLiteral("August"),
            QStringLiteral("September"),
            QStringLiteral("Október"),
            QStringLiteral("November"),
            QStringLiteral("December"),
            QStringLiteral("1. štvrťrok"),
            QStringLiteral("2. štvrťrok"),
            QStringLiteral("3. štvrťrok"),
            QStringLiteral("4. štvrťrok"),
            QStringLiteral("1. polrok"),
            QStringLiteral("2. polrok")};
}

QStringList SummaryQuery::weekItems(int weekCount)
{
    // Index 0 is the empty choice, so index w holds week w: weekItems(7) ends with "7.týždeň".
    QStringList items{QString()};
    for (int w = 1; w <= weekCount; ++w)
        items << QStringLiteral("%1.týždeň").arg(w);
    return items;
}

SummaryClauses SummaryQuery::filterClauses(const SummaryChoices& c, Tables tables, const QString& databasePath)
{
    const bool weekly = tables == Tables::Weekly;
    SummaryClauses s;
    // The base table depends on the filters: without a customer the goods summary SUMTOVAR, with a
    // customer and goods the combined SUMAR, with a customer alone SUMZAKAZ; weekly runs take the
    // WKL tables instead.
    if (!c.hasCustomer())
        s.tables << baseTable(weekly, "SUMTOVAR.DB", "WKLTOVAR.DB");
    else if (c.hasGoods())
        s.tables << baseTable(weekly, "SUMAR.DB", "WKLSUMAR.DB");
    else
        s.tables << baseTable(weekly, "SUMZAKAZ.DB", "WKLZAKAZ.DB");
    // Each filter that is set adds its join or condition with an integer parameter; None turns
    // that filter off.
    if (c.goodsGroup != SummaryChoices::None) {
        s.tables << QStringLiteral("TovSkup.db b");
        s.add(QStringLiteral("(a.INTTOVAR = b.INTTOVAR) and (b.SKUPINA = :TOVSKUPINA)"));
        s.bind(QStringLiteral("TOVSKUPINA"), int(c.goodsGroup));
    }
    if (c.customerGroup != SummaryChoices::None) {
        s.tables << DatabasePathSql::quotedTable(databasePath, QStringLiteral("ZakSkup.db")) + QStringLiteral(" c");
        s.add(QStringLiteral("(a.INTFIRMA = c.INTFIRMA) and (c.SKUPINA = :ZAKSKUPINA)"));
        s.bind(QStringLiteral("ZAKSKUPINA"), int(c.customerGroup));
    }
    if (c.customer != SummaryChoices::None) {
        s.add(QStringLiteral("(a.INTFIRMA = :ZAKAZNIK)"));
        s.bind(QStringLiteral("ZAKAZNIK"), int(c.customer));
    }
    if (c.goods != SummaryChoices::None) {
        s.add(QStringLiteral("(a.INTTOVAR = :TOVAR)"));
        s.bind(QStringLiteral("TOVAR"), int(c.goods));
    }
    // No period is added, so the months and weeks sets keep every month and week of the filtered
    // data; only the totals and the type table are limited to the period.
    return s;
}

void SummaryQuery::addPeriod(SummaryClauses& s, const SummaryChoices& c)
{
    // A period outside 1 to 18, 0 included, leaves the months open and lets the week decide.
    const int p = c.period;
    const auto range = [&s](const char* condition, int from, int to) {
        s.add(QString::fromLatin1(condition));
        s.bind(QStringLiteral("MESIACOD"), from);
        s.bind(QStringLiteral("MESIACDO"), to);
    };
    if (p >= 1 && p <= 12) {
        s.add(QStringLiteral("(a.MESIAC = :MESIAC)"));
        s.bind(QStringLiteral("MESIAC"), p);
    } else if (p >= 13 && p <= 16) {
        const int k = p - 12;
        // Quarter k covers the months above 3(k-1) up to 3k: period 14 gives k = 2 and months 4 to
        // 6.
        range("(a.MESIAC > :MESIACOD) and (a.MESIAC <= :MESIACDO)", 3 * (k - 1), 3 * k);
    } else if (p == 17) {
        // The first half takes months 1 to 6 through the strict bounds 0 and 7; the second half
        // uses 6 and 13 for months 7 to 12.
        range("(a.MESIAC > :MESIACOD) and (a.MESIAC < :MESIACDO)", 0, 7);
    } else if (p == 18) {
        range("(a.MESIAC > :MESIACOD) and (a.MESIAC < :MESIACDO)", 6, 13);
    } else if (c.week > 0) {
        s.add(QStringLiteral("(a.WEEK = :WEEK)"));
        s.bind(QStringLiteral("WEEK"), c.week);
    }
}

SummaryClauses SummaryQuery::totalsClauses(const SummaryChoices& c, const QString& databasePath)
{
    // The weekly tables are used only when byWeek() holds; the period follows the filters.
    SummaryClauses s = filterClauses(c, c.byWeek() ? Tables::Weekly : Tables::Monthly, databasePath);
    addPeriod(s, c);
    return s;
}

SummaryClauses SummaryQuery::typeClauses(const SummaryChoices& c, const QString& databasePath)
{
    using K = SummaryChoices;
    const bool weekly = c.byWeek();
    const bool customerKind = c.kind == K::Customers || c.kind == K::CustomerGroups;
    const bool goodsKind = c.kind == K::Goods || c.kind == K::GoodsGroups;
    SummaryClauses s;
    // A customer filter or a customer kind needs a table with customers: the combined SUMAR when
    // goods are involved too, otherwise SUMZAKAZ; every other case reads SUMTOVAR.
    if (c.hasCustomer() || customerKind)
        s.tables << (c.hasGoods() || goodsKind ? baseTable(weekly, "SUMAR.DB", "WKLSUMAR.DB")
                                               : baseTable(weekly, "SUMZAKAZ.DB", "WKLZAKAZ.DB"));
    else
        s.tables << baseTable(weekly, "SUMTOVAR.DB", "WKLTOVAR.DB");
    // The goods membership table is joined for a goods-group filter or for the goods-group kind;
    // without a filter it only joins, so each item counts in every group it belongs to.
    if (c.goodsGroup != K::None || c.kind == K::GoodsGroups) {
        s.tables << QStringLiteral("TovSkup.db b");
        if (c.goodsGroup != K::None) {
            s.add(QStringLiteral("(a.INTTOVAR = b.INTTOVAR) and (b.SKUPINA = :TOVSKUPINA)"));
            s.bind(QStringLiteral("TOVSKUPINA"), int(c.goodsGroup));
        } else {
            s.add(QStringLiteral("(a.INTTOVAR = b.INTTOVAR)"));
        }
    }
    if (c.customerGroup != K::None || c.kind == K::CustomerGroups) {
        s.tables << DatabasePathSql::quotedTable(databasePath, QStringLiteral("ZakSkup.db")) + QStringLiteral(" c");
        if (c.customerGroup != K::None) {
            s.add(QStringLiteral("(a.INTFIRMA = c.INTFIRMA) and (c.SKUPINA = :ZAKSKUPINA)"));
            s.bind(QStringLiteral("ZAKSKUPINA"), int(c.customerGroup));
        } else {
            s.add(QStringLiteral("(a.INTFIRMA = c.INTFIRMA)"));
        }
    }
    if (c.customer != K::None) {
        s.add(QStringLiteral("(a.INTFIRMA = :ZAKAZNIK)"));
        s.bind(QStringLiteral("ZAKAZNIK"), int(c.customer));
    }
    if (c.goods != K::None) {
        s.add(QStringLiteral("(a.INTTOVAR = :TOVAR)"));
        s.bind(QStringLiteral("TOVAR"), int(c.goods));
    }
    // The group kinds always carry the join of their membership table here, whether or not a
    // filter added it above.
    if (c.kind == K::GoodsGroups)
        s.add(QStringLiteral("(a.INTTOVAR = b.INTTOVAR)"));
    if (c.kind == K::CustomerGroups)
        s.add(QStringLiteral("(a.INTFIRMA = c.INTFIRMA)"));
    addPeriod(s, c);
    // Each kind joins the table its select takes the name from, under the alias used in
    // kTypeStatements: goods from Tovary, groups from Cisel by DRUH 0 or 1, customers from Zakazn.
    switch (c.kind) {
    case K::Goods:
        s.tables << QStringLiteral("Tovary tov");
        s.add(QStringLiteral("(a.INTTOVAR = tov.REF)"));
        break;
    case K::GoodsGroups:
        s.tables << DatabasePathSql::quotedTable(databasePath, QStringLiteral("Cisel.db")) + QStringLiteral(" cis");
        s.add(QStringLiteral("(b.SKUPINA = cis.KOD) and (cis.DRUH = 0)"));
        break;
    case K::Customers:
        s.tables << DatabasePathSql::quotedTable(databasePath, QStringLiteral("Zakazn.db")) + QStringLiteral(" zak");
        s.add(QStringLiteral("(a.INTFIRMA = zak.INTFIRMA)"));
        break;
    case K::CustomerGroups:
        s.tables << DatabasePathSql::quotedTable(databasePath, QStringLiteral("Cisel.db")) + QStringLiteral(" cis");
        s.add(QStringLiteral("(c.SKUPINA = cis.KOD) and (cis.DRUH = 1)"));
        break;
    case K::NoTable:
        break;
    }
    return s;
}

QString SummaryQuery::describe(const SummaryChoices& c)
{
    // The filters appear in a fixed order: goods group, customer group, customer, goods, each
    // followed by a space.
    QString text;
    if (c.goodsGroup != SummaryChoices::None)
        text += QStringLiteral("Tovarová skupina: ") + c.goodsGroupName + QLatin1Char(' ');
    if (c.customerGroup != SummaryChoices::None)
        text += QStringLiteral("Zákaznícka skupina: ") + c.customerGroupName + QLatin1Char(' ');
    if (c.customer != SummaryChoices::None)
        text += QStringLiteral("Zákazník: ") + c.customerName + QLatin1Char(' ');
    if (c.goods != SummaryChoices::None)
        text += QStringLiteral("Tovar: ") + c.goodsName + QLatin1Char(' ');
    // "Spolu" stands for no filter at all.
    return text.isEmpty() ? QStringLiteral("Spolu") : text;
}

QString SummaryQuery::periodTextOf(const SummaryChoices& c, const QString& year)
{
    // Example: period 14 gives "Obdobie: 2. štvrťrok " followed by the year.
    if (c.period >= 1 && c.period <= 18)
        return QStringLiteral("Obdobie: ") + periodItems().at(c.period) + QLatin1Char(' ') + year;
    if (c.week > 0)
        return QStringLiteral("Obdobie: ") + weekItems(c.week).constLast() + QLatin1Char(' ') + year;
    return QStringLiteral("Celý rok ") + year;
}

// NoTable has no text, so the parameter line then begins with " - ".
QString SummaryQuery::tableTextOf(SummaryChoices::Kind kind)
{
    switch (kind) {
    case SummaryChoices::Goods:
        return QStringLiteral("Tabuľka tovarov");
    case SummaryChoices::GoodsGroups:
        return QStringLiteral("Tabuľka skupín tovarov");
    case SummaryChoices::Customers:
        return QStringLiteral("Tabuľka zákazníkov");
    case SummaryChoices::CustomerGroups:
        return QStringLiteral("Tabuľka skupín zákazníkov");
    case SummaryChoices::NoTable:
        break;
    }
    return {};
}

// NoTable falls back to the general caption "Podľa typu".
QString SummaryQuery::tabCaptionOf(SummaryChoices::Kind kind)
{
    switch (kind) {
    case SummaryChoices::Goods:
        return QStringLiteral("Tovary");
    case SummaryChoices::GoodsGroups:
        return QStringLiteral("Tovarové skupiny");
    case SummaryChoices::Customers:
        return QStringLiteral("Zákazníci");
    case SummaryChoices::CustomerGroups:
        return QStringLiteral("Zákaznícke skupiny");
    case SummaryChoices::NoTable:
        break;
    }
    return QStringLiteral("Podľa typu");
}

void SummaryQuery::runSet(Query& query, const SummaryClauses& clauses)
{
    // The set is closed before its lines change; the grouping and order lines stay, and it opens
    // again with each parameter bound as an integer, which every filter key, period and week is.
    query.close();
    QStringList& lines = query.sql();
    lines[1] = clauses.from();
    lines[2] = clauses.where();
    query.clearParams();
    for (const auto& [name, value] : clauses.params)
        query.setParam(name, value, Query::ParamType::Integer);
    query.open();
}

// The opening state: months and weeks with default choices, and the totals and type tables left
// closed.
void SummaryQuery::open()
{
    const SummaryChoices none;
    runSet(months(), filterClauses(none, Tables::Monthly, m_databasePath));
    runSet(weekly(), filterClauses(none, Tables::Weekly, m_databasePath));
}

void SummaryQuery::close()
{
    for (auto& q : m_sets)
        q->close();
    // A list exists only once list() has asked for it, hence the null check.
    for (auto& q : m_lists)
        if (q)
            q->close();
    m_totalsQuery->close();
}

// Closes the type tables and forgets the previous run's kind, totals and texts; execute reruns the
// months and weeks sets anyway.
void SummaryQuery::clearRun()
{
    for (int s = GoodsTable; s < SetCount; ++s)
        m_sets[s]->close();
    m_lastKind.reset();
    m_totals = {};
    m_tableText.clear();
    m_description.clear();
    m_periodText.clear();
    m_parameterLine.clear();
}

Query* SummaryQuery::typeTable()
{
    // Null before a successful run and for NoTable.
    if (!m_lastKind || *m_lastKind == SummaryChoices::NoTable)
        return nullptr;
    return &set(setOf(*m_lastKind));
}

void SummaryQuery::execute(const SummaryChoices& c)
{
    // The checks come before the progress window opens and before anything is cleared, so a
    // refused choice leaves the previous run as it was.
    if (c.customer != SummaryChoices::None && c.customerGroup != SummaryChoices::None)
        throw TVaxolException(QStringLiteral("Zákazníka a zákaznícku skupinu nemožno zvoliť naraz."));
    if (c.goods != SummaryChoices::None && c.goodsGroup != SummaryChoices::None)
        throw TVaxolException(QStringLiteral("Tovar a tovarovú skupinu nemožno zvoliť naraz."));
    // Period 0 means no period and week 0 means no week; the upper bound of the week is the ISO
    // week count of the year.
    if (c.period < 0 || c.period > 18)
        throw TVaxolException(QStringLiteral("Obdobie %1 neexistuje (1 až 18).").arg(c.period));
    if (c.week < 0 || c.week > weekCount())
        throw TVaxolException(QStringLiteral("Rok %1 nemá %2. týždeň.").arg(m_yearText).arg(c.week));

    Progress& progress = Progress::current();
    // Five steps, one after each stage: clearing, months, weeks, totals and the type table.
    progress.start(QStringLiteral("Vykonávam zadaný dotaz"), QStringLiteral("Pracujem ..."), 0, 5);
    try {
        clearRun();
        progress.step();
        runSet(months(), filterClauses(c, Tables::Monthly, m_databasePath));
        progress.step();
        runSet(weekly(), filterClauses(c, Tables::Weekly, m_databasePath));
        progress.step();
        runSet(*m_totalsQuery, totalsClauses(c, m_databasePath));
        // The turnover, profit and weight of the one totals row; the query is closed right after
        // reading.
        m_totals = {m_totalsQuery->value(QStringLiteral("OBRATSP")).toDouble(),
                    m_totalsQuery->value(QStringLiteral("ZISKSP")).toDouble(),
                    m_totalsQuery->value(QStringLiteral("HMSP")).toDouble()};
        m_totalsQuery->close();
        progress.step();
        if (c.kind != SummaryChoices::NoTable)
            runSet(set(setOf(c.kind)), typeClauses(c, m_databasePath));
        progress.step();
    } catch (...) {
        // The window shows the error; the progress window must not stay over it.
        m_totalsQuery->close();
        progress.closeUnfinished();
        throw;
    }
    // Only a completed run sets the kind and the texts; after a failure clearRun has left them
    // empty. Example: Goods without filters or period gives "Tabuľka tovarov - Spolu, Celý rok "
    // followed by the year.
    m_lastKind = c.kind;
    m_tableText = tableTextOf(c.kind);
    m_description = describe(c);
    m_periodText = periodTextOf(c, m_yearText);
    m_parameterLine = m_tableText + QStringLiteral(" - ") + m_description + QStringLiteral(", ") + m_periodText;
    progress.finish();
}

void SummaryQuery::setOrder(Set which, const QString& field, bool descending)
{
    QString orderField = field.toUpper();
    // Calculated columns are not in the statement, so ordering by them maps to their source
    // columns, WEEKSTART to WEEK and NMESIAC to MESIAC; m_sortField keeps the mapped name.
    if (which == Weekly && orderField == QLatin1String("WEEKSTART"))
        orderField = QStringLiteral("WEEK");
    else if (which == Months && orderField == QLatin1String("NMESIAC"))
        orderField = QStringLiteral("MESIAC");
    Query& q = set(which);
    const bool wasOpen = q.isActive();
    q.setOrderLine(QStringLiteral("order by ") + orderField + (descending ? QStringLiteral(" desc") : QString()));
    m_sortField[which] = orderField;
    // A closed set keeps the new order line for its next opening.
    if (wasOpen)
        q.open();
}

Query& SummaryQuery::list(Filter which)
{
    auto& q = m_lists[which];
    if (!q) {
        const ListStatement& l = kLists[which];
        // Created on first use, in the directory its entry names, and not opened here.
        q = std::make_unique<Query>(l.database ? m_databasePath : m_stockPath, QString::fromLatin1(l.sql));
    }
    return *q;
}

QString SummaryQuery::listKeyField(Filter which)
{
    // The key and shown fields come from the same entry as the list's statement.
    return QString::fromLatin1(kLists[which].key);
}

QString SummaryQuery::listShownField(Filter which)
{
    return QString::fromLatin1(kLists[which].shown);
}

std::optional<QString> SummaryQuery::nameOf(Filter which, qint64 key)
{
    Query& q = list(which);
    // Opens the list on demand and looks the key up; a missing key gives nullopt, and a found name
    // comes back trimmed.
    if (!q.isActive())
        q.open();
    if (!q.locate(listKeyField(which), key))
        return std::nullopt;
    return q.value(listShownField(which)).toString().trimmed();
}
