/*
 * Builds the printout for the active tab of the summary query screen. The weeks and months tabs
 * wrap the query's own weekly and monthly data sets. The type tab picks one of four reports by the
 * kind of the last run and binds it to the query's type table. Every report that is built gets the
 * query's description and the year through setTexts before it is returned.
 */
#include "SummaryQueryReport.h"

#include "views/SummaryQuery.h"

namespace SummaryQueryReport {

std::unique_ptr<SummaryReport> make(SummaryQuery& query, Tab tab, const QString& year)
{
    // Every branch below either assigns this or returns early, so it is never null by the time
    // setTexts runs.
    std::unique_ptr<SummaryReport> report;
    // A copy, because the type tab appends the period to it.
    QString description = query.description();
    switch (tab) {
    case Tab::Weeks:
        report = std::make_unique<TrptWklSum>(query.weekly());
        break;
    case Tab::Months:
        report = std::make_unique<TrptMntSum>(query.months());
        break;
    case Tab::Type: {
        // A type tab that has no table yields no report.
        Query* table = query.typeTable();
        if (!table)
            return nullptr;
        // The report class follows the last run's kind. NoTable gives no report, just like a
        // missing table.
        switch (*query.lastKind()) {
        case SummaryChoices::Goods:
            report = std::make_unique<TrptTovSum>(*table);
            break;
        case SummaryChoices::GoodsGroups:
            report = std::make_unique<TrptTskSum>(*table);
            break;
        case SummaryChoices::Customers:
            report = std::make_unique<TrptZakSum>(*table);
            break;
        case SummaryChoices::CustomerGroups:
            report = std::make_unique<TrptZskSum>(*table);
            break;
        case SummaryChoices::NoTable:
            return nullptr;
        }
        // For example, the description "Skupina A" becomes "Skupina A, " followed by the period
        // text. The weeks and months tabs keep the bare description.
        description += QStringLiteral(", ") + query.periodText();
        break;
    }
    }
    // This goes through the virtual setTexts, so a subclass may override it.
    report->setTexts(description, year);
    return report;
}

} // namespace SummaryQueryReport
