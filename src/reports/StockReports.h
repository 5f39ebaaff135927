#pragma once

#include "SummaryReports.h"

// The printouts of the stock window, over twelve rows (MESIAC 1 to 12 with the month's name
// NMESIAC).

// The month-end stock of one item: the warehouse's value and quantity beside the inventory's.
class StockMonthsReport : public SummaryReport
{
public:
    explicit StockMonthsReport(DataSet& months);
};

// The month-end values of one stock group: the inventory's sum beside the warehouse's.
class StockGroupMonthsReport : public SummaryReport
{
public:
    explicit StockGroupMonthsReport(DataSet& months);
};
