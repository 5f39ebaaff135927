#pragma once

#include "GroupMembership.h"
#include "engine/Query.h"

#include <QDate>
#include <QObject>
#include <QVariantList>
#include <array>

class TRukApplication;

// The data and actions of the goods window: the goods of the store and year with their weight,
// defined production cost and twelve monthly production costs (an editable list), and the
// details of the current item: its turnover by customer, its movements or months, and its goods
// groups. Which tables the details read depends on the daily mode: the movements (POHYBY) in
// the daily mode, the monthly summaries (SUMAR, SUMTOVAR) otherwise.
//
// Production costs changed here (an edited cost posted, or a month filled for all items) set
// the production-costs-changed flag; the close question then offers to recompute the stored
// profit of the movements from the costs.
class GoodsData : public QObject
{
    Q_OBJECT

public:
    // The detail pages that a check box shows.
    enum Page { CustomerTurnover, Turnover, Groups, PageCount };
    enum class Order { None, Ascending, Descending };

    explicit GoodsData(TRukApplication& app, QObject* parent = nullptr);
    ~GoodsData() override;

    // Reads the profit rule and opens the goods list and the group membership of its first item.
    void open();
    void close();

    bool detailMode() const { return m_detailMode; }
    // The profit rule read at open: the stored profit of a movement (true) or the one computed
    // from the production cost of its month.
    bool realProfit() const { return m_realProfit; }

    // "select * from Tovary.db order by REF", editable.
    Query& goods() { return m_goods; }
    // The direction a field of the goods list is ordered in: codes and names ascending, costs and
    // the weight descending; None for a field that does not order the list.
    static Order orderOf(const QString& field);
    // Posts a pending edit and re-opens the list ordered by the field; false when the post was
    // refused. Raises EngineError for a field that does not order the list.
    bool setOrder(const QString& field);
    const QString& orderField() const { return m_orderField; }
    // The cost field of a month (1 to 12): PRICE1 ... PRICE12; month 0 is the defined cost PRICE.
    static QString costField(int month);

    // The customer turnover of the current item: from the movements (INTFIRMA, MNSP, CENASP) in
    // the daily mode, from SUMAR (OBRATSP, ZISKSP, HMSP, MNSP, INTFIRMA) otherwise; the customer's
    // name is the looked-up field NAME.
    Query& customerTurnover() { return m_detailMode ? m_customerMoves : m_customerSums; }
    // The item's movements (daily mode, with NAME and the displayed profit ZISK) or its months
    // from SUMTOVAR (with the month's name NMESIAC).
    Query& turnover() { return m_detailMode ? m_movements : m_months; }
    // The item's totals over its months: SOBRAT, SZISK, SHMOTNOST, MNSP (monthly mode).
    Query& monthTotals() { return m_monthTotals; }
    // The item's months ordered by month, for the chart.
    Query& chartMonths() { return m_chartMonths; }
    GroupMembership& groups() { return m_groups; }

    // Shows or hides the detail area: hidden, every detail query is closed; shown, the pages that
    // are on and the group membership are opened again.
    void setDetailShown(bool shown);
    bool detailShown() const { return m_detailShown; }
    // A page's check box: on opens its queries (while the details are shown), off closes them.
    void setPageOn(Page page, bool on);
    bool isPageOn(Page page) const { return m_pageOn[page]; }

    // The date filter of the customer turnover from the movements; an invalid date is no limit.
    // Both limits are inclusive. Re-opens the turnover when its page is on.
    void setDateFilter(const QDate& from, const QDate& to);
    // Re-opens a detail query ordered by a field ("NMESIAC" orders by the month number).
    void setDetailOrder(Query& query, const QString& field, bool descending);

    // Fills the cost of the target month (1 to 12) of every item with the cost of the source
    // month (1 to 12) or with the defined cost (source 0); an empty value stays empty. The list
    // keeps its order and its current item. False, changing nothing, for a month out of range
    // or when a pending edit could not be posted. Raises EngineError when the table refuses.
    bool fillCosts(int targetMonth, int sourceMonth);
    // The fill itself, for the goods table of a store-and-year directory: one statement writes
    // every item, so the fill is done for all items or for none. Raises TVaxolException for a
    // month out of range and EngineError when the table refuses.
    static void fillCostsIn(const QString& stockPath, int targetMonth, int sourceMonth);

    bool costsChanged() const { return m_costsChanged; }
    // Recomputes the profit of every movement from the production costs behind the progress
    // window, in one transaction; clears the flag. False when it failed (the error was shown and
    // no movement changed).
    bool recalcProfit();
    // The recomputation itself, for the application's store and year: behind the progress
    // window, in one transaction. Raises on failure, and then no movement changed.
    static void recalcProfitOf(TRukApplication& app);
    // Before the window closes: posts a pending edit (false when refused: the window stays) and,
    // when costs changed, asks whether the profit is recomputed now; Yes recomputes.
    bool queryClose();

Q_SIGNALS:
    // The flag went on.
    void costsChangedSet();

private:
    void followItem();
    void openPage(Page page);
    void closePage(Page page);
    QList<Query*> pageQueries(Page page);
    void computeProfit(DataSet& movement);

    TRukApplication& m_app;
    bool m_detailMode = false;
    bool m_realProfit = true;
    bool m_salesman = false;
    Query m_goods;
    Query m_customers; // names by INTFIRMA
    Query m_customerMoves;
    Query m_movements;
    Query m_customerSums;
    Query m_months;
    Query m_monthTotals;
    Query m_chartMonths;
    GroupMembership m_groups;
    QString m_orderField = QStringLiteral("REF");
    std::array<bool, PageCount> m_pageOn{};
    bool m_detailShown = true;
    QVariant m_item;
    QDate m_from;
    QDate m_to;
    bool m_costsChanged = false;
    QVariantList m_costsBefore;
};
