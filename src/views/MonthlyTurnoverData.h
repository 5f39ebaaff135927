#pragma once

#include "engine/Query.h"
#include "records/RowsDataSet.h"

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

    // Writes the sub-queries, opens the months (each with its share of the year's profit rounded
    // to whole units), adds up the year's totals from them and opens the details of the first
    // month. SUMAR is read once.
    void open();
    void close();

    Query& months() { return *m_sets[Months]; }
    // The year's totals and averages (one row), added up from the months.
    DataSet& year() { return *m_year; }
    Query& set(Set which) { return *m_sets[which]; }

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
    static std::unique_ptr<RowsDataSet> makeYear();
    void openYear();

    QString m_stockPath;
    QString m_databasePath;
    std::array<std::unique_ptr<Query>, SetCount> m_sets;
    std::unique_ptr<RowsDataSet> m_year;
    std::unique_ptr<Query> m_positiveMonth;
    std::array<QString, SetCount> m_sortField;
    int m_detailMonth = -1;
    QVariant m_detailProfit;
};
