/*
 * Defines the two stock-window summaries. Each constructor hands the twelve-month data set, a
 * title and the shared job name to SummaryReport and then lays out the columns. The value and
 * quantity columns are built by two local helpers that format to two decimals and align right. The
 * month name comes from the inherited textColumn helper.
 */
#include "StockReports.h"

#include "ReportFormats.h"

namespace {

// One job name shared by both stock printouts.
const QString kJob = QStringLiteral("Zásoby");

// A right-aligned money amount with two decimals. The column's remaining flag is left at its
// default.
BandReport::Column valueColumn(const QString& title, const QString& field, double widthMm)
{
    return {title, field, widthMm, [](const QVariant& v) { return ReportFormats::money(v, 2); }, Qt::AlignRight};
}

// Formats a quantity like valueColumn, but as a plain number rather than money.
BandReport::Column quantityColumn(const QString& title, const QString& field, double widthMm)
{
    return {title, field, widthMm, [](const QVariant& v) { return ReportFormats::number(v, 2); }, Qt::AlignRight};
}

} // namespace

// The warehouse pair (PRICE, WEIGHT) precedes the inventory pair (IPRICE, IWEIGHT). The widths add
// up to 30 + 40 + 30 + 40 + 30 = 170 mm.
StockMonthsReport::StockMonthsReport(DataSet& months)
    : SummaryReport(months, QStringLiteral("Inventúra zásob podľa mesiacov"), kJob)
{
    // Each value title holds a newline between the source (warehouse or inventory) and the
    // measure.
    m_report.setColumns({textColumn(QStringLiteral("Mesiac"), QStringLiteral("NMESIAC"), 30),
                         valueColumn(QStringLiteral("Sklad\nStav v Sk"), QStringLiteral("PRICE"), 40),
                         quantityColumn(QStringLiteral("Sklad\nMnožstvo"), QStringLiteral("WEIGHT"), 30),
                         valueColumn(QStringLiteral("Inventúra\nStav v Sk"), QStringLiteral("IPRICE"), 40),
                         quantityColumn(QStringLiteral("Inventúra\nMnožstvo"), QStringLiteral("IWEIGHT"), 30)});
}

// Only the two group sums are shown, each 45 mm wide, beside the 30 mm month name.
StockGroupMonthsReport::StockGroupMonthsReport(DataSet& months)
    : SummaryReport(months, QStringLiteral("Sumáre skupiny zásob podľa mesiacov"), kJob)
{
    // This printout puts the inventory sum (AIPRICE) first and the warehouse sum (APRICE) second,
    // the reverse of StockMonthsReport.
    m_report.setColumns({textColumn(QStringLiteral("Mesiac"), QStringLiteral("NMESIAC"), 30),
                         valueColumn(QStringLiteral("Inventúra\nStav v Sk"), QStringLiteral("AIPRICE"), 45),
                         valueColumn(QStringLiteral("Sklad\nStav v Sk"), QStringLiteral("APRICE"), 45)});
}
