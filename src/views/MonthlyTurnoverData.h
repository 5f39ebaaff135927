#pragma once

#include "engine/Query.h"

#include <QString>
#include <array>
#include <memory>

// The result sets of the monthly turnover browser over the monthly summaries of one store and
// year: the months with their share of the year's profit, the year's totals and monthly
// averages, and the customers, goods, customer groups and goods groups of the current month with
// their share of that month's profit. The four details follow the current month. Each set keeps
// the field that orders it (its sort field). Used by the window and by vaxolctl report.
class MonthlyTurnoverData
{
public:
    enum Set { Months, Customers, Goods, CustomerGroups, GoodsGroups, SetCount };

    // `stockPath` and `databasePath` end with a separator.
    MonthlyTurnoverData(const QString& stockPath, const QString& databasePath);
    ~MonthlyTurnoverData();

    // Writes the three stored sub-queries into the store-and-year directory (raises
    // TVaxolException when a file cannot be written).
    static void writeSubqueries(const QString& stockPath, const QString& databasePath);
    // The long name of a month 1 to 12 (empty otherwise).
    static QString monthName(int month);

    // Writes the sub-queries, opens the year totals, builds the share line from the year's profit
    // rounded to whole units, opens the months and the details of the first month.
    void open();
    void close();

    Query& months() { return *m_sets[Months]; }
    Query& year() { return *m_year; }
    Query& set(Set which) { return *m_sets[which]; }
    // The share line of the months statement (", (1.0 * s2.SZISK / N ) * 100 as PODIELZISKU").
    QString shareLine() const { return m_shareLine; }

    // Re-runs the details for the current month row when it differs from the one they show;
    // true when they were re-run.
    bool followMonth();
    // The month the details show (0 when there is none).
    int detailMonth() const { return m_detailMonth; }

    // Re-runs a set ordered by a field (a grid's field name; the month name orders by MESIAC).
    // Re-ordering the months keeps the details following the current month.
    void setOrder(Set which, const QString& field, bool descending);
    const QString& sortField(Set which) const { return m_sortField[which]; }

private:
    void reopenDetails();

    QString m_stockPath;
    QString m_databasePath;
    std::array<std::unique_ptr<Query>, SetCount> m_sets;
    std::unique_ptr<Query> m_year;
    std::array<QString, SetCount> m_sortField;
    QString m_shareLine;
    int m_detailMonth = -1;
    QVariant m_detailProfit;
};
