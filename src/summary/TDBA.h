#pragma once

#include "engine/Money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <array>

class TRukApplication;
class Table;
class Query;

// The summaries data module: rebuilds the monthly tables (SUMAR by customer and goods item,
// SUMTOVAR by goods item, SUMZAKAZ by customer) and the weekly ones (WKLSUMAR, WKLTOVAR,
// WKLZAKAZ) of the chosen store and year from its movements.
class TDBA
{
public:
    explicit TDBA(const TRukApplication& app);

    // The whole run for the application's store-and-year directory. Reports its own errors
    // (through the Prompter: the part's message, the cause on the next line) and its progress
    // (through the Progress window). Returns false when the monthly or the weekly part failed.
    [[nodiscard]] bool buildSummaries();

    // ISO 8601 weeks: 52 or 53 in a year; the Monday that starts week `week` of `year`.
    static int isoWeeksInYear(int year);
    static QDate isoWeekMonday(int year, int week);

    // The statements the module runs (kept in their given text).
    static QStringList periodQueryLines();
    static QStringList goodsQueryLines();
    static QStringList customerQueryLines();

private:
    enum class Period { Month, Week };
    struct Costs
    {
        std::array<double, 12> price{};
    };

    void buildMonthly();
    void buildWeekly();
    void loadCosts();
    // Fills SUMAR or WKLSUMAR from the movements of each period.
    void fillFromMovements(Period period, int count);
    // Fills SUMTOVAR/WKLTOVAR (goods) or SUMZAKAZ/WKLZAKAZ (customers) from SUMAR/WKLSUMAR.
    void fillFromSummary(Period period, int count, bool goods);
    Money profit(qint64 goods, int month, double turnover, double quantity, double storedProfit) const;
    QDate periodStart(Period period, int number) const;

    const TRukApplication& m_app;
    QString m_directory;
    int m_year = 0;
    bool m_realProfit = true;
    bool m_salesman = false;
    QHash<qint64, Costs> m_costs;
};
