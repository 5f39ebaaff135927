/*
 * Defines the two goods printouts as summary reports over the goods data set, differing in their
 * column lists and page orientation. Each constructor only sets the band report's columns, and for
 * production costs a landscape A4 page; the data set, title and the shared job name kJob go to
 * SummaryReport.
 */
#include "GoodsReports.h"

#include "ReportFormats.h"
#include "controls/DisplayFormat.h"

namespace {

const QString kJob = QStringLiteral("Tovary");

// Cost columns print money with two decimals, aligned right.
BandReport::Column costColumn(const QString& title, const QString& field, double widthMm)
{
    return {title, field, widthMm, [](const QVariant& v) { return ReportFormats::money(v, 2); }, Qt::AlignRight};
}

} // namespace

GoodsListReport::GoodsListReport(DataSet& goods) : SummaryReport(goods, QStringLiteral("Zoznam tovarov"), kJob)
{
    // The column widths add up to 190 mm; VAT prints in the plain display format and weight with
    // three decimals.
    m_report.setColumns(
        {numberColumn(QStringLiteral("Kód"), QStringLiteral("REF"), 16),
         textColumn(QStringLiteral("Číslo"), QStringLiteral("SHORTNAME"), 26),
         textColumn(QStringLiteral("Názov tovaru"), QStringLiteral("FULLNAME"), 58),
         textColumn(QStringLiteral("Jednotka"), QStringLiteral("UNIT"), 16),
         {QStringLiteral("DPH"), QStringLiteral("VATPERC"), 12,
          [](const QVariant& v) { return DisplayFormat(DisplayFormat::Plain).format(v); }, Qt::AlignRight},
         {QStringLiteral("Hmotnosť"), QStringLiteral("HMOTNOST"), 24,
          [](const QVariant& v) { return ReportFormats::number(v, 3); }, Qt::AlignRight},
         costColumn(QStringLiteral("Výr.náklady"), QStringLiteral("PRICE"), 38)});
}

ProductionCostReport::ProductionCostReport(DataSet& goods) : SummaryReport(goods, QStringLiteral("Výrobné ceny"), kJob)
{
    m_report.setPage(QPageSize(QPageSize::A4), QPageLayout::Landscape);
    // Twelve cost columns and the item's name fit the width of the sheet only with the months'
    // short names above them.
    const char* const months[] = {"Jan.", "Feb.", "Mar.", "Apr.", "Máj",  "Jún",
                                  "Júl",  "Aug.", "Sep.", "Okt.", "Nov.", "Dec."};
    // 12 + 45 + 18 mm plus twelve month columns of 16.8 mm gives 276.6 mm, which is why the page
    // is turned to landscape first.
    QList<BandReport::Column> columns{numberColumn(QStringLiteral("Kód"), QStringLiteral("REF"), 12),
                                      textColumn(QStringLiteral("Názov tovaru"), QStringLiteral("FULLNAME"), 45),
                                      costColumn(QStringLiteral("Výr.náklady"), QStringLiteral("PRICE"), 18)};
    // Month index m from 0 to 11 reads field PRICE1 to PRICE12, so January is PRICE1.
    for (int m = 0; m < 12; ++m)
        columns << costColumn(QString::fromUtf8(months[m]), QStringLiteral("PRICE%1").arg(m + 1), 16.8);
    m_report.setColumns(columns);
}
