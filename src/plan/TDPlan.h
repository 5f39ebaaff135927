#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class TRukApplication;
class Table;
class Query;
class DataSet;

// The plan data module: the sales plan of the chosen store and year (PLAN) by customer or
// customer group and goods group per month, the same rows of a comparison year's plan, and the
// fulfilment of the plan over a month, quarter, half-year or the year against the monthly
// summary SUMAR.
class TDPlan
{
public:
    enum class Mode { None = 0, GoodsGroup = 1, Customer = 2, CustomerGroup = 3 };

    // The planning window's tabs, in their order.
    enum Page { PlanTovSkup, PlanZakaznici, PlanZakSkup, PlnenieTovSk, PlnenieZakaz, PlnenieZakSk, PageCount };

    // What a run shows for the window's choices (each a key, "-1" when nothing is chosen) and
    // its period (1..19): the mode and its key (a later choice overriding an earlier one: goods
    // group, customer, customer group), the tabs shown and the tab made active (-1 with no choice).
    struct Selection
    {
        Mode mode = Mode::None;
        qint64 key = -1;
        std::array<bool, PageCount> shown{};
        int activePage = -1;
    };
    static Selection select(const QString& goodsGroup, const QString& customer, const QString& customerGroup,
                            int period);

    explicit TDPlan(const TRukApplication& app);
    ~TDPlan();
    TDPlan(const TDPlan&) = delete;
    TDPlan& operator=(const TDPlan&) = delete;

    // Opens the data sets of the mode for the period (1..12 the months, 13..16 the quarters,
    // 17 and 18 the half-years, 19 the year). The key is the goods group code (GoodsGroup), the
    // customer key (Customer) or the customer group code (CustomerGroup). The comparison year
    // gives the PRV* values of the plan rows; when its store folder does not exist a message says
    // so and those values stay empty. An invalid as-of date leaves the pace factor at 1.
    // A plan row being edited is stored first; when that is refused (EngineError), nothing runs.
    void run(int period, const QString& compareYear, const QDate& asOf, qint64 key, Mode mode);
    void closeAll();
    // Stores a plan row being typed (as leaving the row would). Raises EngineError when the row
    // cannot be stored; it then stays in edit.
    void postPending();

    // The factor the fulfilment is scaled by when the as-of date lies within the period of the
    // given year: the period's days / the days from its start to the as-of date; 1 otherwise.
    static double paceFactor(int year, int period, const QDate& asOf);
    // The period's condition line: for a month with the parameter MES (prefixed by "a." in the
    // actuals queries), otherwise the fixed month range.
    static QString periodLine(int period, bool actuals);
    static QString monthName(int month);

    // State of the last run.
    Mode mode() const { return m_mode; }
    int currentMonth() const { return m_month; }
    qint64 currentGoodsGroup() const { return m_goodsGroup; }
    qint64 currentCustomer() const { return m_customer; }
    qint64 currentCustomerGroup() const { return m_customerGroup; }
    double pace() const { return m_pace; }
    // The comparison plan's directory; empty while there is none.
    QString comparisonDirectory() const;

    // The editable plan tables.
    Table& planZakaznici() { return *m_planZakaznici; }
    Table& planZakSkup() { return *m_planZakSkup; }
    Table& planTovSkup() { return *m_planTovSkup; }
    // The fulfilment result sets and their actuals.
    Query& plnenieZakaz() { return *m_plnenieZakaz; }
    Query& plnenieZakSk() { return *m_plnenieZakSk; }
    Query& plnenieTovSk() { return *m_plnenieTovSk; }
    Query& zakaznici() { return *m_zakaznici; }
    Query& zakSkup() { return *m_zakSkup; }
    Query& tovSkup() { return *m_tovSkup; }
    // The data set a tab shows.
    DataSet& pageDataSet(Page page);
    // The lists the window chooses from and the plan grids pick new rows' keys from, open while
    // the module lives: the A customers (FIRMY, AFIRMA = 'Y') by NAME, the customer groups and
    // the goods groups (CISEL, DRUH 1 and 0) by NAZOV.
    Table& customerChoices();
    Table& customerGroupChoices();
    Table& goodsGroupChoices();
    // The fulfilment result set of the last run: by customer or customer group for a goods group,
    // by goods group otherwise. Null before a run.
    Query* fulfilment(bool byCustomerGroups = false);

private:
    std::unique_ptr<Table> makePlanTable(const QString& name);
    std::unique_ptr<Query> makeQuery(const QString& name, const QStringList& lines);
    void addPlanFields(Table& table, const QString& nameField);
    void addFulfilmentFields(Query& query, const QString& nameField);
    void fillComparison(DataSet& d) const;
    void computeFulfilment(DataSet& d, Query& actuals, const QString& keyField, const QString& actualsKey) const;
    void setPeriod(Query& query, int period, bool actuals) const;
    void openLookups();
    static void openWhole(Query& query);
    std::unique_ptr<Table> makeChoices(const QString& table, const QString& order, const QString& filter) const;
    Table& opened(Table& table) const;

    const TRukApplication& m_app;
    QString m_stockPath;
    QString m_databasePath;
    QString m_zakSkupFile; // the quoted path of the customer group memberships (database directory)
    Mode m_mode = Mode::None;
    int m_month = 0;
    qint64 m_goodsGroup = 0;
    qint64 m_customer = 0;
    qint64 m_customerGroup = 0;
    double m_pace = 1.0;

    std::unique_ptr<Table> m_prevPlan;
    std::unique_ptr<Table> m_planZakaznici;
    std::unique_ptr<Table> m_planZakSkup;
    std::unique_ptr<Table> m_planTovSkup;
    std::unique_ptr<Query> m_plnenieZakaz;
    std::unique_ptr<Query> m_plnenieZakSk;
    std::unique_ptr<Query> m_plnenieTovSk;
    std::unique_ptr<Query> m_zakaznici;
    std::unique_ptr<Query> m_zakSkup;
    std::unique_ptr<Query> m_tovSkup;
    // Name sources: all firms, the customers, the code list.
    std::unique_ptr<Table> m_firmy;
    std::unique_ptr<Table> m_zakazn;
    std::unique_ptr<Table> m_cisel;
    // The choice lists.
    std::unique_ptr<Table> m_aFirmy;
    std::unique_ptr<Table> m_customerGroups;
    std::unique_ptr<Table> m_goodsGroups;
};
