#pragma once

#include "engine/Query.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>

// The filter, period and table choices of one run of the query over the summaries. A key of -1
// is no choice. The names only describe the run.
struct SummaryChoices
{
    // The result table by type, in the order of the choice " Výsledná tabuľka ".
    enum Kind { Goods, GoodsGroups, Customers, CustomerGroups, NoTable };

    static constexpr qint64 None = -1;

    qint64 customer = None;
    QString customerName;
    qint64 customerGroup = None;
    QString customerGroupName;
    qint64 goods = None;
    QString goodsName;
    qint64 goodsGroup = None;
    QString goodsGroupName;
    int period = 0; // 1-12 a month, 13-16 a quarter, 17-18 a half-year; 0 the whole year
    int week = 0;   // 1-53; 0 none (a period wins over a week)
    Kind kind = Goods;

    bool hasCustomer() const { return customer != None || customerGroup != None; }
    bool hasGoods() const { return goods != None || goodsGroup != None; }
    // The weekly tables serve the totals and the type table.
    bool byWeek() const { return period == 0 && week > 0; }
};

// The from and where clauses of one statement, with the values of their parameters: every chosen
// key, month and week goes into the statement as a parameter, never as text.
struct SummaryClauses
{
    QStringList tables;     // "SUMAR.DB a", "TovSkup.db b", ...
    QStringList conditions; // "(a.INTFIRMA = :ZAKAZNIK)", ...
    QList<std::pair<QString, int>> params;

    QString from() const;
    // "where " and the conditions joined by " and "; empty without conditions.
    QString where() const;
    void add(const QString& condition) { conditions << condition; }
    void bind(const QString& name, int value) { params.append({name, value}); }
};

// The turnover query over the monthly and weekly summaries of one store and year: for an
// optional customer or customer group, goods item or goods group and period it sums turnover,
// profit and weight by week and by month over the whole year, totals them over the period and,
// by choice, lists them per goods item, goods group, customer or customer group. Also the four
// lists the filters are chosen from. The window and vaxolctl summary-query only fill the choices.
class SummaryQuery
{
public:
    enum Set { Weekly, Months, GoodsTable, GoodsGroupsTable, CustomersTable, CustomerGroupsTable, SetCount };
    enum class Tables { Monthly, Weekly };
    enum Filter { CustomerList, CustomerGroupList, GoodsList, GoodsGroupList, FilterCount };

    struct Totals
    {
        double turnover = 0;
        double profit = 0;
        double weight = 0;
    };

    // `stockPath` and `databasePath` end with a separator; `year` is four digits.
    SummaryQuery(const QString& stockPath, const QString& databasePath, const QString& year);
    ~SummaryQuery();

    // Opens the weeks and the months over the whole year without filters.
    void open();
    void close();

    // The whole run of "Vykonaj" behind the progress window. On an engine error the progress
    // window is closed and the error raised; the type table then stays closed and the texts
    // empty.
    void execute(const SummaryChoices& choices);

    Query& set(Set which) { return *m_sets[which]; }
    Query& weekly() { return set(Weekly); }
    Query& months() { return set(Months); }
    // The type table of the last run; null before the first run and for "Bez tabuľky".
    Query* typeTable();
    std::optional<SummaryChoices::Kind> lastKind() const { return m_lastKind; }
    static Set setOf(SummaryChoices::Kind kind) { return Set(GoodsTable + int(kind)); }

    const Totals& totals() const { return m_totals; }
    const QString& tableText() const { return m_tableText; }
    const QString& description() const { return m_description; }
    const QString& periodText() const { return m_periodText; }
    // Table text + " - " + description + ", " + period text; empty before the first run.
    const QString& parameterLine() const { return m_parameterLine; }

    // Re-runs a set ordered by a field (a grid's field; WEEKSTART orders by WEEK, the month name
    // by MESIAC).
    void setOrder(Set which, const QString& field, bool descending);
    const QString& sortField(Set which) const { return m_sortField[which]; }

    // The choice lists (key field, shown field), made on first use and left closed: the choice box
    // that shows one opens it (and reads it once, not twice).
    Query& list(Filter which);
    static QString listKeyField(Filter which);
    static QString listShownField(Filter which);
    // The shown name of a key in a list; nullopt when the list does not hold it.
    std::optional<QString> nameOf(Filter which, qint64 key);

    int year() const { return m_year; }
    // 52 or 53: the weeks the year's summaries can hold.
    int weekCount() const;

    // The items of "Obdobie:" (index 0 empty) and of "Týždeň:" for a year (index 0 empty, then
    // "1.týždeň" up to the year's last week).
    static QStringList periodItems();
    static QStringList weekItems(int weekCount);

    // Clause building (exposed for the tests and the command line).
    // The filters over the monthly or weekly tables, without the period.
    static SummaryClauses filterClauses(const SummaryChoices& c, Tables tables, const QString& databasePath);
    // The filters over the tables the totals read, with the period.
    static SummaryClauses totalsClauses(const SummaryChoices& c, const QString& databasePath);
    // The type table's clauses of the chosen kind (not for "Bez tabuľky"), with the period.
    static SummaryClauses typeClauses(const SummaryChoices& c, const QString& databasePath);
    static void addPeriod(SummaryClauses& clauses, const SummaryChoices& c);
    // "Tovarová skupina: ... Zákaznícka skupina: ... Zákazník: ... Tovar: ... "; "Spolu" when
    // nothing is chosen.
    static QString describe(const SummaryChoices& c);
    static QString periodTextOf(const SummaryChoices& c, const QString& year);
    static QString tableTextOf(SummaryChoices::Kind kind);
    static QString tabCaptionOf(SummaryChoices::Kind kind);

private:
    void runSet(Query& query, const SummaryClauses& clauses);
    void clearRun();

    QString m_stockPath;
    QString m_databasePath;
    QString m_yearText;
    int m_year = 0;
    std::array<std::unique_ptr<Query>, SetCount> m_sets;
    std::array<QString, SetCount> m_sortField;
    std::array<std::unique_ptr<Query>, FilterCount> m_lists;
    std::unique_ptr<Query> m_totalsQuery;
    std::optional<SummaryChoices::Kind> m_lastKind;
    Totals m_totals;
    QString m_tableText;
    QString m_description;
    QString m_periodText;
    QString m_parameterLine;
};
