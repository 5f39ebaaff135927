#pragma once

#include "SummaryReports.h"

// The printouts of the goods window, over the goods list in its current order.

// "Zoznam tovarov": number, card number, name, unit, VAT, weight and the defined production cost.
class GoodsListReport : public SummaryReport
{
public:
    explicit GoodsListReport(DataSet& goods);
};

// "Výrobné ceny": each item's defined production cost and its twelve monthly costs (landscape).
class ProductionCostReport : public SummaryReport
{
public:
    explicit ProductionCostReport(DataSet& goods);
};
