#pragma once

#include "SummaryReports.h"

#include <memory>

class SummaryQuery;

// The printouts of the query screen over the summaries, by its tab: the weeks, the months, or
// the type table of the last run (goods, goods groups, customers or customer groups). The weeks
// and months carry the filter description, the type table the description and the period; all
// carry the year. Null for the type tab when the last run made no table.
namespace SummaryQueryReport {

enum class Tab { Weeks, Months, Type };

std::unique_ptr<SummaryReport> make(SummaryQuery& query, Tab tab, const QString& year);

} // namespace SummaryQueryReport
