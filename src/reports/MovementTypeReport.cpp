/*
 * Builds the by-type summary report, whose titles, name-column heading and name and quantity field
 * names come from a variable map given at construction. The constructor reads those variables once
 * for the subtitle, heading and fields. It also installs variable() as the report's variable
 * provider, so bracketed names such as the title resolve from the same map at print time. The
 * column formatters are reused for the totals line.
 */
#include "MovementTypeReport.h"

#include "ReportFormats.h"

MovementTypeReport::MovementTypeReport(DataSet& data, const QHash<QString, QString>& variables)
    : SummaryReport(data, QStringLiteral("[strPageTitle1]"), QStringLiteral("Sumarizácia obratov a ziskov")),
      m_variables(variables)
{
    // The title is the bracketed variable, resolved through the provider, and it repeats on every
    // page.
    m_report.setTitle(QStringLiteral("[strPageTitle1]"), 13);
    m_report.setTitleOnEveryPage(true);
    m_report.setSubtitle(variable(QStringLiteral("strPageTitle2")));
    m_report.setPageHeader({});
    // The provider captures this, so the band report must not be used after this object is gone.
    m_report.setVariableProvider([this](const QString& name) { return variable(name); });
    m_report.setStripeColour(QColor(244, 244, 244));
    m_report.setStripeTextColour(QColor(64, 0, 64));

    const QString name = variable(QStringLiteral("strTypeVar"));
    const QString quantity = variable(QStringLiteral("dblQtyVar"));
    const QString weight = QStringLiteral("VAHA");
    const QString turnover = QStringLiteral("OBRATSP");
    const QString profit = QStringLiteral("PROFIT");
    const auto two = [](const QVariant& v) { return ReportFormats::number(v, 2); };
    const auto money = [](const QVariant& v) { return ReportFormats::money(v, 2); };
    m_report.setColumns({textColumn(variable(QStringLiteral("strTypeColHeading")), name, 66),
                         {QStringLiteral("Množstvo"), quantity, 28, two, Qt::AlignRight, true},
                         {QStringLiteral("Hmotnosť (kg)"), weight, 28, two, Qt::AlignRight, true},
                         {QStringLiteral("Obrat"), turnover, 34, money, Qt::AlignRight, true},
                         {QStringLiteral("Zisk"), profit, 34, money, Qt::AlignRight, true}});
    // sum builds a summary cell that formats the total of a field with that column's formatter;
    // the cells follow the column order, with "SPOLU:" under the name column.
    const auto sum = [](const QString& field, BandReport::Formatter format) {
        return BandReport::SummaryCell{field, [field, format](const ReportTotals& t) { return format(t.sum(field)); }};
    };
    m_report.setSummary({{{{}, [](const ReportTotals&) { return QStringLiteral("SPOLU:"); }},
                          sum(quantity, two),
                          sum(weight, two),
                          sum(turnover, money),
                          sum(profit, money)}});
}

// A linear scan with a case-insensitive compare, because QHash lookups are case-sensitive; if two
// keys differ only in case, the one met first in the hash's unspecified order wins.
QString MovementTypeReport::variable(const QString& name) const
{
    for (auto it = m_variables.begin(); it != m_variables.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}
