#pragma once

#include "engine/Query.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class Progress;
class TDM;
class TRukApplication;

// The turnover query over the movements of one store and year ("Sumarizácia obratov a ziskov" of
// the daily mode): the movements that match a free combination of filters (one customer or one
// customer group, one goods item or one goods group, a first and a last date), a table of totals
// by goods, goods groups, customers or customer groups, and the totals of turnover, quantity,
// weight and profit. The window and vaxolctl movement-query only fill its choices.
//
// Every value the user chooses reaches the statements as a bound parameter: the keys as
// integers, the dates as typed dates. Only the clauses themselves (which tables are joined, which
// conditions apply) are built as text.
class MovementQuery
{
public:
    // The result sets: the movements, the four tables of totals and the totals.
    enum Set { Movements, Goods, GoodsGroups, Customers, CustomerGroups, Totals, SetCount };
    // The kind of the table of totals ("Tovarov", "Skupín tov.", "Zákazníkov", "Skupín zák.",
    // "Bez tabuľky").
    enum class Kind { Goods, GoodsGroups, Customers, CustomerGroups, None };

    // One filter: one record or one group, its key (-1 when nothing is chosen: the filter then
    // still applies and matches nothing) and its shown name.
    struct Filter
    {
        bool on = false;
        bool group = false;
        qint64 key = -1;
        QString name;

        bool chosen() const { return key != -1; }
    };

    struct Choices
    {
        Kind kind = Kind::Goods;
        Filter customer;
        Filter goods;
        // A ticked date field holds a date; an invalid one is refused.
        std::optional<QDate> from;
        std::optional<QDate> to;
    };

    // The clauses of one execution with their parameters, and the parameter description.
    struct Clauses
    {
        struct Param
        {
            QString name;
            QVariant value;
            Query::ParamType type;
        };
        QString from;
        QString where;
        QList<Param> params;
        QString description;
    };

    // The values of the totals ("Obrat:", "Množstvo:", "Hmotnosť:", "Zisk:"); an empty result
    // counts as zero. The profit is zero in a salesman installation.
    struct Sums
    {
        double turnover = 0;
        double quantity = 0;
        double weight = 0;
        double profit = 0;
    };

    // `dm` gives the lookups of goods and customers and the profit rule; it outlives this object.
    MovementQuery(const TRukApplication& app, TDM& dm);
    ~MovementQuery();

    // Builds the from and where clauses for the choices. `databasePath` ends with a separator.
    // Raises TVaxolException for a ticked date that is no date.
    static Clauses buildClauses(const Choices& choices, const QString& databasePath);
    // The set that holds the table of a kind (Movements for None).
    static Set setOf(Kind kind);

    // Opens the movements over the whole year (the opening of the window).
    void openAll();
    // Runs the query ("Vykonaj") with the progress window; the sets of the other kinds stay
    // closed. On an error the progress window is closed and the error raised.
    void execute(const Choices& choices, Progress& progress);
    void close();

    Query& set(Set which) { return *m_sets[which]; }
    Query& movements() { return set(Movements); }
    // The set of the last executed table of totals; null for "Bez tabuľky" or before a run.
    Query* typeSet();
    bool executed() const { return m_executed; }
    Kind lastKind() const { return m_lastKind; }
    const Choices& lastChoices() const { return m_lastChoices; }
    // The parameter description of the last run (" Celý rok" without dates).
    const QString& description() const { return m_description; }
    const Sums& totals() const { return m_totals; }
    // The totals as the window shows them: turnover and profit in the currency format without
    // decimals, the quantity with "###,##0   ", the weight as a whole number with " kg".
    static QStringList totalTexts(const Sums& totals);

    // Re-runs a set ordered by a field: "order by FIELD", " desc" for descending. The ordering
    // field is kept per set.
    void setOrder(Set which, const QString& field, bool descending);
    QString orderField(Set which) const { return m_orderField[which]; }
    // Whether a field of a set orders descending (amounts) or ascending (names and codes);
    // nullopt when its title does not reorder.
    static std::optional<bool> orderDescending(Set which, const QString& field);

    // The variables of the "Podľa typu" printout of the last run: strPageTitle1, strPageTitle2,
    // strTypeColHeading, strTypeVar and dblQtyVar. Empty after "Bez tabuľky".
    QHash<QString, QString> reportVariables() const;

    // The name of a customer, goods item or group, or an empty text when there is none.
    QString nameOf(bool customer, bool group, qint64 key) const;

private:
    void apply(Query& q, const Clauses& clauses);

    const TRukApplication& m_app;
    TDM& m_dm;
    std::array<std::unique_ptr<Query>, SetCount> m_sets;
    std::array<QString, SetCount> m_orderField;
    Choices m_lastChoices;
    Kind m_lastKind = Kind::None;
    QString m_description;
    Sums m_totals;
    bool m_executed = false;
};
