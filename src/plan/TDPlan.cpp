/*
 * Shows and edits sales plans and compares them with actual sales for a period. Three filtered
 * views of the stock-year Plan.db hold editable plan rows per customer, customer group or goods
 * group, each with a calculated month name, comparison-year values and a name; three plan-sum
 * queries and three actuals queries over SUMAR.DB feed fulfilment percentages. select decides from
 * the chosen keys which pages show and which mode runs; run posts pending rows, closes everything,
 * rewrites the queries' where and period lines, sets parameters and filters, and opens actuals
 * before the queries whose calculated fields read them. Names come from lookup tables opened on
 * demand.
 */
#include "TDPlan.h"

#include "controls/DisplayFormat.h"

#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "views/DatabasePathSql.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// The plan tables and queries look for this file in the stock folder; the comparison plan looks in
// the comparison year's folder.
const QString kPlanFile = QStringLiteral("Plan.db");
const QString kPlanFrom = QStringLiteral("from \"Plan.db\"");

// Line 3 and 4 of every statement (the where line and the period line) are set by each run.
QStringList planLines(const QString& keyField)
{
    // Six lines: select, from, where, period, group by, order by; run and the constructor
    // overwrite index 2 and 3, so every caller relies on this layout. With "INTFIRMA" the sums
    // come per customer.
    return {QStringLiteral("select sum(OBRAT) as PLANOBRAT, sum(HMOTNOST) as PLANHMOTNOST, %1").arg(keyField),
            kPlanFrom,
            QString(),
            QString(),
            QStringLiteral("group by %1").arg(keyField),
            QStringLiteral("order by %1").arg(keyField)};
}

QStringList actualsLines(const QString& keyField, const QString& from, const QString& where)
{
    // The same six-line layout as planLines; the sums come out as OBRATSP, ZISKSP and HMSP, the
    // names computeFulfilment looks up.
    return {QStringLiteral("select sum(a.OBRAT) as OBRATSP, sum(a.ZISK) as ZISKSP,sum(a.HMOTNOST) as HMSP,%1")
                .arg(keyField),
            from,
            where,
            QString(),
            QStringLiteral("group by %1").arg(keyField),
            QStringLiteral("order by %1").arg(keyField)};
}

// The first day of the period and the first day after it, in the given year.
std::pair<QDate, QDate> periodBounds(int year, int period)
{
    int first = 1;
    int months = 12;
    // Periods 1 to 12 are single months, 13 to 16 quarters, 17 and 18 half-years; any other value,
    // 19 included, keeps the whole year.
    if (period >= 1 && period <= 12) {
        first = period;
        months = 1;
    } else if (period >= 13 && period <= 16) {
        // E.g. period 14: first = 3 * 2 - 2 = 4, three months, from the first of April to the
        // first of July.
        first = 3 * (period - 12) - 2;
        months = 3;
    } else if (period == 17 || period == 18) {
        first = period == 17 ? 1 : 7;
        months = 6;
    }
    const QDate start(year, first, 1);
    // The end is exclusive: the first day after the period.
    return {start, start.addMonths(months)};
}

QVariant toNumber(const QVariant& v)
{
    // A missing value stays null rather than becoming 0, so an absent actual shows empty.
    return v.isNull() ? QVariant() : QVariant(v.toDouble());
}

} // namespace

TDPlan::TDPlan(const TRukApplication& app)
    : m_app(app), m_stockPath(app.getStockPath()), m_databasePath(app.databasePath())
{
    // Read-only; run points it at the comparison year's folder before opening it.
    m_prevPlan = std::make_unique<Table>(m_stockPath, kPlanFile);
    m_prevPlan->setObjectName(QStringLiteral("PrevPlan"));
    m_prevPlan->setReadOnly(true);

    m_planZakaznici = makePlanTable(QStringLiteral("PlanZakaznici"));
    m_planZakSkup = makePlanTable(QStringLiteral("PlanZakSkup"));
    m_planTovSkup = makePlanTable(QStringLiteral("PlanTovSkup"));
    addPlanFields(*m_planZakaznici, QStringLiteral("ZAKAZNIK"));
    addPlanFields(*m_planZakSkup, QStringLiteral("ZAKSKUP"));
    addPlanFields(*m_planTovSkup, QStringLiteral("TOVSKUP"));

    // New rows take the month and goods group of the last run; INTZAKSK 0 marks a customer row, as
    // run's filters expect.
    m_planZakaznici->setOnNewRecord([this](DataSet& d) {
        d.setValue(QStringLiteral("MESIAC"), m_month);
        d.setValue(QStringLiteral("INTZAKSK"), 0);
        d.setValue(QStringLiteral("INTTOVSK"), m_goodsGroup);
    });
    // Customer-group rows carry INTFIRMA 0, the rows the analysis import leaves local.
    m_planZakSkup->setOnNewRecord([this](DataSet& d) {
        d.setValue(QStringLiteral("MESIAC"), m_month);
        d.setValue(QStringLiteral("INTFIRMA"), 0);
        d.setValue(QStringLiteral("INTTOVSK"), m_goodsGroup);
    });
    // Goods-group rows belong to the customer or customer group of the current mode, with the
    // other key 0.
    m_planTovSkup->setOnNewRecord([this](DataSet& d) {
        d.setValue(QStringLiteral("MESIAC"), m_month);
        const bool customer = m_mode == Mode::Customer;
        d.setValue(QStringLiteral("INTFIRMA"), customer ? m_customer : 0);
        d.setValue(QStringLiteral("INTZAKSK"), customer ? 0 : m_customerGroup);
    });

    // The customer group memberships lie in the database directory: that table is named by
    // its full path.
    m_zakSkupFile = DatabasePathSql::quotedTable(m_databasePath, QStringLiteral("ZakSkup.db"));

    m_plnenieZakaz = makeQuery(QStringLiteral("PlnenieZakaz"), planLines(QStringLiteral("INTFIRMA")));
    // Plan sums per customer for one goods group; INTZAKSK = 0 keeps customer rows only.
    m_plnenieZakaz->sql()[2] = QStringLiteral("where (INTZAKSK=0) and (INTTOVSK = :TOVSK)");
    m_zakaznici =
        makeQuery(QStringLiteral("Zakaznici"),
                  actualsLines(QStringLiteral("a.INTFIRMA"), QStringLiteral("from SUMAR.DB a, TovSkup.db b"),
                               QStringLiteral("where (a.INTTOVAR = b.INTTOVAR ) and ( b.SKUPINA = :TOVSKUP) ")));
    m_plnenieZakSk = makeQuery(QStringLiteral("PlnenieZakSk"), planLines(QStringLiteral("INTZAKSK")));
    // INTFIRMA = 0 keeps customer-group rows only.
    m_plnenieZakSk->sql()[2] = QStringLiteral("where (INTFIRMA = 0) and (INTTOVSK = :TOVSK)");
    m_zakSkup = makeQuery(
        QStringLiteral("ZakSkup"),
        actualsLines(
            QStringLiteral("c.SKUPINA"),
            QStringLiteral("from SUMAR.DB a, TovSkup.db b, ") + m_zakSkupFile + QStringLiteral("  c"),
            QStringLiteral(
                "where (a.INTTOVAR = b.INTTOVAR ) and ( b.SKUPINA = :TOVSKUP) and (a.INTFIRMA = c.INTFIRMA)")));
    // Its where line is written in run, by customer or by customer group.
    m_plnenieTovSk = makeQuery(QStringLiteral("PlnenieTovSk"), planLines(QStringLiteral("INTTOVSK")));
    // From and where start empty; run fills both per mode.
    m_tovSkup = makeQuery(QStringLiteral("TovSkup"), actualsLines(QStringLiteral("b.SKUPINA"), QString(), QString()));

    addFulfilmentFields(*m_plnenieZakaz, QStringLiteral("ZAKAZNIK"));
    addFulfilmentFields(*m_plnenieZakSk, QStringLiteral("NSKUPINA"));
    addFulfilmentFields(*m_plnenieTovSk, QStringLiteral("NSKUPINA"));
    // Each set's name field from the row's key: customers of the fulfilment from ZAKAZN, the plan
    // rows' customers from all firms (a plan stays named after its customer once that customer is
    // no longer an A customer), groups from the code list.
    const auto setName = [this](DataSet& d, const QString& keyField, const QString& nameField, Table& source,
                                const QStringList& sourceKeys, const QVariant& kind, const QString& resultField) {
        QVariantList keys;
        if (kind.isValid())
            keys << kind;
        keys << d.value(keyField);
        d.setValue(nameField, source.isActive() ? source.lookup(sourceKeys, keys, resultField) : QVariant());
    };
    const QStringList codeKeys{QStringLiteral("DRUH"), QStringLiteral("KOD")};
    const QString nazov = QStringLiteral("NAZOV");
    // Captures by value, so the handlers keep setName and the key list after the constructor
    // returns.
    m_plnenieZakaz->setOnCalcFields([=, this](DataSet& d) {
        computeFulfilment(d, *m_zakaznici, QStringLiteral("INTFIRMA"), QStringLiteral("INTFIRMA"));
        setName(d, QStringLiteral("INTFIRMA"), QStringLiteral("ZAKAZNIK"), *m_zakazn, {QStringLiteral("INTFIRMA")},
                QVariant(), QStringLiteral("NAME"));
    });
    m_plnenieZakSk->setOnCalcFields([=, this](DataSet& d) {
        computeFulfilment(d, *m_zakSkup, QStringLiteral("INTZAKSK"), QStringLiteral("SKUPINA"));
        // Kind 1 for customer groups and 0 for goods groups, matching the DRUH filters of the
        // choice tables.
        setName(d, QStringLiteral("INTZAKSK"), QStringLiteral("NSKUPINA"), *m_cisel, codeKeys, 1, nazov);
    });
    m_plnenieTovSk->setOnCalcFields([=, this](DataSet& d) {
        computeFulfilment(d, *m_tovSkup, QStringLiteral("INTTOVSK"), QStringLiteral("SKUPINA"));
        setName(d, QStringLiteral("INTTOVSK"), QStringLiteral("NSKUPINA"), *m_cisel, codeKeys, 0, nazov);
    });
    m_planZakaznici->setOnCalcFields([=, this](DataSet& d) {
        fillComparison(d);
        setName(d, QStringLiteral("INTFIRMA"), QStringLiteral("ZAKAZNIK"), *m_firmy, {QStringLiteral("IDCIS")},
                QVariant(), QStringLiteral("NAME"));
    });
    m_planZakSkup->setOnCalcFields([=, this](DataSet& d) {
        fillComparison(d);
        setName(d, QStringLiteral("INTZAKSK"), QStringLiteral("ZAKSKUP"), *m_cisel, codeKeys, 1, nazov);
    });
    m_planTovSkup->setOnCalcFields([=, this](DataSet& d) {
        fillComparison(d);
        setName(d, QStringLiteral("INTTOVSK"), QStringLiteral("TOVSKUP"), *m_cisel, codeKeys, 0, nazov);
    });

    // A plan row needs the customer, customer group or goods group that it plans.
    const auto requireKey = [](Table& table, const char* field, const char* message) {
        // Posting a row whose key field is null raises an EngineError carrying this message.
        table.setBeforePost([field = QString::fromLatin1(field), message = QString::fromUtf8(message)](DataSet& d) {
            if (d.value(field).isNull())
                throw EngineError(message);
        });
    };
    requireKey(*m_planZakaznici, "INTFIRMA", "Vyberte zákazníka plánu.");
    requireKey(*m_planZakSkup, "INTZAKSK", "Vyberte zákaznícku skupinu plánu.");
    requireKey(*m_planTovSkup, "INTTOVSK", "Vyberte tovarovú skupinu plánu.");

    // Choice lists: A firms, customer groups (DRUH 1) and goods groups (DRUH 0), each ordered by
    // name.
    m_aFirmy = makeChoices(QStringLiteral("Firmy.db"), QStringLiteral("NAME"), QStringLiteral("AFIRMA='Y'"));
    m_customerGroups = makeChoices(QStringLiteral("Cisel.db"), QStringLiteral("NAZOV"), QStringLiteral("DRUH=1"));
    m_goodsGroups = makeChoices(QStringLiteral("Cisel.db"), QStringLiteral("NAZOV"), QStringLiteral("DRUH=0"));

    m_firmy = std::make_unique<Table>(m_databasePath, QStringLiteral("Firmy.db"));
    m_zakazn = std::make_unique<Table>(m_databasePath, QStringLiteral("Zakazn.db"));
    m_cisel = std::make_unique<Table>(m_databasePath, QStringLiteral("Cisel.db"));
    // Read-only lookups, opened only when a run needs names.
    for (Table* t : {m_firmy.get(), m_zakazn.get(), m_cisel.get()})
        t->setReadOnly(true);
}

TDPlan::~TDPlan()
{
    // closeAll leaves the choice tables out, so they are closed here.
    closeAll();
    for (Table* t : {m_aFirmy.get(), m_customerGroups.get(), m_goodsGroups.get()})
        t->close();
}

std::unique_ptr<Table> TDPlan::makeChoices(const QString& table, const QString& order, const QString& filter) const
{
    auto t = std::make_unique<Table>(m_databasePath, table);
    t->setReadOnly(true);
    t->setIndexFieldNames(order);
    t->setFilter(filter);
    t->setFiltered(true);
    return t;
}

Table& TDPlan::opened(Table& table) const
{
    // Opens on first request; later calls return the table as it is.
    if (!table.isActive())
        table.open();
    return table;
}

Table& TDPlan::customerChoices()
{
    return opened(*m_aFirmy);
}

Table& TDPlan::customerGroupChoices()
{
    return opened(*m_customerGroups);
}

Table& TDPlan::goodsGroupChoices()
{
    return opened(*m_goodsGroups);
}

TDPlan::Selection TDPlan::select(const QString& goodsGroup, const QString& customer, const QString& customerGroup,
                                 int period)
{
    // Blank and "-1" both mean nothing chosen.
    const auto chosen = [](const QString& key) { return !key.trimmed().isEmpty() && key.trimmed() != "-1"; };
    const bool month = period >= 1 && period <= 12;
    Selection s;
    // Plan pages need a single month; fulfilment pages show for any period.
    s.shown[PlanZakaznici] = s.shown[PlanZakSkup] = chosen(goodsGroup) && month;
    s.shown[PlnenieZakaz] = s.shown[PlnenieZakSk] = chosen(goodsGroup);
    s.shown[PlanTovSkup] = (chosen(customer) || chosen(customerGroup)) && month;
    s.shown[PlnenieTovSk] = chosen(customer) || chosen(customerGroup);
    const struct
    {
        const QString& key;
        Mode mode;
        Page page;
    } order[] = {{goodsGroup, Mode::GoodsGroup, PlnenieZakaz},
                 {customer, Mode::Customer, PlnenieTovSk},
                 {customerGroup, Mode::CustomerGroup, PlnenieTovSk}};
    // Later entries win: a chosen customer group overrides a chosen customer, which overrides a
    // goods group; goods "3" with customer "12" gives Mode::Customer with key 12.
    for (const auto& o : order)
        if (chosen(o.key)) {
            s.mode = o.mode;
            // Non-numeric text gives key 0.
            s.key = o.key.trimmed().toLongLong();
            s.activePage = o.page;
        }
    return s;
}

DataSet& TDPlan::pageDataSet(Page page)
{
    switch (page) {
    case PlanZakaznici:
        return *m_planZakaznici;
    case PlanZakSkup:
        return *m_planZakSkup;
    case PlnenieTovSk:
        return *m_plnenieTovSk;
    case PlnenieZakaz:
        return *m_plnenieZakaz;
    case PlnenieZakSk:
        return *m_plnenieZakSk;
    case PlanTovSkup:
    case PageCount:
        break;
    }
    // PlanTovSkup and the PageCount bound both yield the goods-group plan.
    return *m_planTovSkup;
}

void TDPlan::postPending()
{
    // Rows still being edited are posted; a post returning false raises an error naming the table.
    for (Table* t : {m_planZakaznici.get(), m_planZakSkup.get(), m_planTovSkup.get()})
        if (t->isActive() && t->isEditing() && !t->post())
            throw EngineError(QStringLiteral("%1: riadok plánu sa neuložil.").arg(t->displayName()));
}

std::unique_ptr<Table> TDPlan::makePlanTable(const QString& name)
{
    // Filtered with no filter yet; run sets it per mode before opening.
    auto t = std::make_unique<Table>(m_stockPath, kPlanFile);
    t->setObjectName(name);
    t->setFiltered(true);
    return t;
}

std::unique_ptr<Query> TDPlan::makeQuery(const QString& name, const QStringList& lines)
{
    auto q = std::make_unique<Query>();
    // Plain table names in the SQL resolve against the stock folder; the membership table outside
    // it is named by full path.
    q->setDirectory(m_stockPath);
    q->sql() = lines;
    q->setObjectName(name);
    return q;
}

void TDPlan::addPlanFields(Table& table, const QString& nameField)
{
    table.addCalculatedField({QStringLiteral("NMESIAC"), FieldType::Text, 10});
    table.addCalculatedField({QStringLiteral("PRVHMOTNOST"), FieldType::Float});
    table.addCalculatedField({QStringLiteral("PRVOBRAT"), FieldType::Money});
    // Customer names get width 34, group names 40.
    table.addCalculatedField({nameField, FieldType::Text, nameField == QLatin1String("ZAKAZNIK") ? 34 : 40});
}

void TDPlan::addFulfilmentFields(Query& query, const QString& nameField)
{
    query.addCalculatedField({QStringLiteral("OBRAT"), FieldType::Money});
    query.addCalculatedField({QStringLiteral("HMOTNOST"), FieldType::Float});
    query.addCalculatedField({nameField, FieldType::Text, nameField == QLatin1String("ZAKAZNIK") ? 34 : 40});
    for (const char* name : {"PLNENIEOBRAT", "PLNENIEHMOTNOST", "RELOBRAT", "RELHMOTNOST"})
        query.addCalculatedField({QString::fromLatin1(name), FieldType::Float});
}

void TDPlan::fillComparison(DataSet& d) const
{
    // Month name from MESIAC; a month outside 1..12 gives an empty name.
    d.setValue(QStringLiteral("NMESIAC"), monthName(int(d.field(QStringLiteral("MESIAC")).asInteger())));
    // Without a comparison plan the comparison fields are left unset.
    if (!m_prevPlan->isActive())
        return;
    const QStringList keys{QStringLiteral("INTFIRMA"), QStringLiteral("INTZAKSK"), QStringLiteral("INTTOVSK"),
                           QStringLiteral("MESIAC")};
    QVariantList values;
    for (const QString& k : keys) {
        values << d.value(k);
        // A null key cannot match, so the lookup is skipped.
        if (values.last().isNull())
            return;
    }
    // A row matches on customer, customer group, goods group and month together.
    d.setValue(QStringLiteral("PRVHMOTNOST"), m_prevPlan->lookup(keys, values, QStringLiteral("HMOTNOST")));
    d.setValue(QStringLiteral("PRVOBRAT"), m_prevPlan->lookup(keys, values, QStringLiteral("OBRAT")));
}

void TDPlan::computeFulfilment(DataSet& d, Query& actuals, const QString& keyField, const QString& actualsKey) const
{
    const QVariant key = d.value(keyField);
    QVariant turnover;
    QVariant weight;
    // With the actuals closed or no key, both actual values stay null.
    if (actuals.isActive() && !key.isNull()) {
        turnover = toNumber(actuals.lookup({actualsKey}, {key}, QStringLiteral("OBRATSP")));
        weight = toNumber(actuals.lookup({actualsKey}, {key}, QStringLiteral("HMSP")));
    }
    d.setValue(QStringLiteral("OBRAT"), turnover);
    d.setValue(QStringLiteral("HMOTNOST"), weight);
    // Fulfilment in percent of a positive plan (an empty actual counting as 0); the paced
    // fulfilment projects it to the whole period, an empty fulfilment counting as 0.
    const auto percent = [&](const QVariant& actual, const QString& planField) -> QVariant {
        const double plan = d.value(planField).toDouble();
        // A zero, negative or empty plan gives a null percentage instead of a division.
        if (!(plan > 0))
            return {};
        // E.g. actual 450 against plan 600 gives 75.
        return actual.toDouble() * 100.0 / plan;
    };
    const QVariant turnoverPct = percent(turnover, QStringLiteral("PLANOBRAT"));
    const QVariant weightPct = percent(weight, QStringLiteral("PLANHMOTNOST"));
    d.setValue(QStringLiteral("PLNENIEOBRAT"), turnoverPct);
    d.setValue(QStringLiteral("PLNENIEHMOTNOST"), weightPct);
    // A null percentage counts as 0; with pace 3.1 a fulfilment of 75 becomes 232.5.
    d.setValue(QStringLiteral("RELOBRAT"), turnoverPct.toDouble() * m_pace);
    d.setValue(QStringLiteral("RELHMOTNOST"), weightPct.toDouble() * m_pace);
}

QString TDPlan::monthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    return DisplayFormat::slovak().standaloneMonthName(month, QLocale::LongFormat);
}

double TDPlan::paceFactor(int year, int period, const QDate& asOf)
{
    // No date or a period outside 1..19 leaves fulfilment unpaced.
    if (!asOf.isValid() || period < 1 || period > 19)
        return 1.0;
    const auto [start, end] = periodBounds(year, period);
    // A date before the period also gives factor 1.
    if (asOf < start || asOf > end)
        return 1.0;
    // Days of the whole period over days elapsed including the as-of day: a 31-day month seen on
    // its 10th gives 31 / 10 = 3.1.
    return double(start.daysTo(end)) / double(start.daysTo(asOf) + 1);
}

QString TDPlan::periodLine(int period, bool actuals)
{
    if (period >= 1 && period <= 12)
        return actuals ? QStringLiteral("and (a.MESIAC = :MES)") : QStringLiteral("and (MESIAC = :MES)");
    // Indexed by period - 13: quarters for 13 to 16, half-years for 17 and 18, the whole year for
    // 19.
    static const char* const ranges[] = {"and (MESIAC BETWEEN 1 and 3 )", "and (MESIAC BETWEEN 4 and 6 )",
                                         "and (MESIAC BETWEEN 7 and 9 )", "and (MESIAC BETWEEN 10 and 12 )",
                                         "and (MESIAC BETWEEN 1 and 6 )", "and (MESIAC BETWEEN 7 and 12 )",
                                         "and (MESIAC BETWEEN 1 and 12 )"};
    // Also serves as run's period check before anything opens.
    if (period < 13 || period > 19)
        throw TVaxolException(QStringLiteral("Neplatné obdobie %1 (platné sú 1 až 19).").arg(period));
    return QString::fromLatin1(ranges[period - 13]);
}

void TDPlan::setPeriod(Query& query, int period, bool actuals) const
{
    // Index 3 is the period line of the six-line layout.
    query.sql()[3] = periodLine(period, actuals);
    // Only single months bind :MES; the range lines take no parameter.
    if (period <= 12)
        query.setParam(QStringLiteral("MES"), period, Query::ParamType::Short);
}

QString TDPlan::comparisonDirectory() const
{
    // Empty when no comparison plan was opened.
    return m_prevPlan->isActive() ? m_prevPlan->directory() : QString();
}

Query* TDPlan::fulfilment(bool byCustomerGroups)
{
    // In goods-group mode the caller picks per-customer or per-customer-group fulfilment; no mode
    // gives null.
    switch (m_mode) {
    case Mode::GoodsGroup:
        return byCustomerGroups ? m_plnenieZakSk.get() : m_plnenieZakaz.get();
    case Mode::Customer:
    case Mode::CustomerGroup:
        return m_plnenieTovSk.get();
    case Mode::None:
        break;
    }
    return nullptr;
}

void TDPlan::openWhole(Query& query)
{
    // A result read only in part keeps its tables' files open for reading, and the plan rows
    // typed meanwhile could not be written: the results (a row per customer or group) are read
    // whole at once.
    query.open();
    query.recordCount();
}

void TDPlan::openLookups()
{
    // Only those still closed are opened.
    for (Table* t : {m_firmy.get(), m_zakazn.get(), m_cisel.get()})
        if (!t->isActive())
            t->open();
}

void TDPlan::run(int period, const QString& compareYear, const QDate& asOf, qint64 key, Mode mode)
{
    // Pending edits are posted first, since closeAll would close the tables holding them.
    postPending();
    closeAll();
    // The result is discarded; only the check matters.
    periodLine(period, false); // refuses a period outside 1..19 before anything opens
    // Pace uses the installation's own year, not the comparison year.
    m_pace = paceFactor(m_app.getYearNumber(), period, asOf);

    // The comparison plan: the same store in the comparison year. Without that folder there is
    // nothing to compare with, and the comparison values stay empty.
    const QString compareDir = m_app.getStockPathForYear(compareYear);
    // An empty year or missing folder shows a message and leaves the comparison plan closed.
    if (compareYear.isEmpty() || !QFileInfo(compareDir).isDir()) {
        Prompter::current().message(
            QStringLiteral("Údaje pre rok %1 a sklad %2 neexistujú.").arg(compareYear, m_app.stockId()));
    } else {
        m_prevPlan->setDirectory(compareDir);
        m_prevPlan->open();
    }

    m_mode = mode;
    // With no mode only the comparison plan is open.
    if (mode == Mode::None)
        return;
    openLookups();
    // Multi-month periods store month 0, but the plan tables stay closed then, so no new row takes
    // it.
    m_month = period <= 12 ? period : 0;
    const bool single = period <= 12;
    // E.g. period 3 gives "MESIAC = 3".
    const QString monthFilter = QStringLiteral("MESIAC = %1").arg(period);

    switch (mode) {
    case Mode::GoodsGroup: {
        m_goodsGroup = key;
        m_planZakSkup->setFilter(QStringLiteral("%1 AND INTFIRMA = 0 AND INTTOVSK = %2").arg(monthFilter).arg(key));
        m_planZakaznici->setFilter(QStringLiteral("%1 AND INTZAKSK = 0 AND INTTOVSK = %2").arg(monthFilter).arg(key));
        for (Query* q : {m_plnenieZakaz.get(), m_zakaznici.get(), m_plnenieZakSk.get(), m_zakSkup.get()}) {
            // Actuals queries use :TOVSKUP and the a.-qualified period line; plan-sum queries use
            // :TOVSK.
            const bool actuals = q == m_zakaznici.get() || q == m_zakSkup.get();
            // Clearing first keeps a binding of an earlier run or mode from lingering.
            q->clearParams();
            setPeriod(*q, period, actuals);
            q->setParam(actuals ? QStringLiteral("TOVSKUP") : QStringLiteral("TOVSK"), key, Query::ParamType::Integer);
        }
        if (single) {
            m_planZakaznici->open();
            m_planZakSkup->open();
        }
        // Each actuals query opens before its fulfilment query, whose calculated fields look it up
        // only when it is active.
        for (Query* q : {m_zakaznici.get(), m_plnenieZakaz.get(), m_zakSkup.get(), m_plnenieZakSk.get()})
            openWhole(*q);
        break;
    }
    case Mode::Customer:
    case Mode::CustomerGroup: {
        const bool customer = mode == Mode::Customer;
        if (customer)
            m_customer = key;
        else
            m_customerGroup = key;
        m_planTovSkup->setFilter(
            customer ? QStringLiteral("%1 AND INTZAKSK = 0 AND INTFIRMA = %2").arg(monthFilter).arg(key)
                     : QStringLiteral("%1 AND INTFIRMA = 0 AND INTZAKSK = %2").arg(monthFilter).arg(key));
        const QString param = customer ? QStringLiteral("FIRMA") : QStringLiteral("ZAKSK");
        // Plan sums by the customer's rows or by the customer group's rows.
        m_plnenieTovSk->sql()[2] =
            customer ? QStringLiteral("where (INTFIRMA = :FIRMA)") : QStringLiteral("where (INTZAKSK = :ZAKSK)");
        QStringList& actuals = m_tovSkup->sql();
        if (customer) {
            // Customer: actuals from the firm's own SUMAR.DB rows; customer group: joined through
            // the membership table.
            actuals[1] = QStringLiteral("from SUMAR.DB a, TovSkup.db b");
            actuals[2] = QStringLiteral("where (a.INTTOVAR = b.INTTOVAR ) and (a.INTFIRMA = :FIRMA)");
        } else {
            actuals[1] = QStringLiteral("from SUMAR.DB a, TovSkup.db b, ") + m_zakSkupFile + QStringLiteral(" c");
            actuals[2] = QStringLiteral(
                "where (a.INTTOVAR = b.INTTOVAR ) and (a.INTFIRMA = c.INTFIRMA) and (c.SKUPINA = :ZAKSK)");
        }
        for (Query* q : {m_plnenieTovSk.get(), m_tovSkup.get()}) {
            q->clearParams();
            setPeriod(*q, period, q == m_tovSkup.get());
            q->setParam(param, key, Query::ParamType::Integer);
        }
        if (single)
            m_planTovSkup->open();
        // Actuals open first, for the same reason as in goods-group mode.
        openWhole(*m_tovSkup);
        openWhole(*m_plnenieTovSk);
        break;
    }
    case Mode::None:
        break;
    }
}

void TDPlan::closeAll()
{
    // Closes every query, plan view, comparison plan and lookup table; the choice tables stay
    // open.
    for (DataSet* d : std::initializer_list<DataSet*>{m_plnenieZakaz.get(), m_plnenieZakSk.get(), m_plnenieTovSk.get(),
                                                      m_zakaznici.get(), m_zakSkup.get(), m_tovSkup.get(),
                                                      m_planZakaznici.get(), m_planZakSkup.get(), m_planTovSkup.get(),
                                                      m_prevPlan.get(), m_firmy.get(), m_zakazn.get(), m_cisel.get()})
        if (d && d->isActive())
            d->close();
}
