/*
 * Implements the common summary layout and its concrete printouts. The SummaryReport constructor
 * sets the title, the placeholder parameter line, the page header and footer, and the margins.
 * Subclasses then name their value fields with setValueFields, build columns with the static
 * helpers, and add the sum and average lines with addValueSummary. The data set is bound by
 * reference at construction; print, preview and writePdf all hand it to the BandReport.
 * GroupListReport reuses this machinery for plain code lists and drops the parameter line and the
 * year.
 */
#include "SummaryReports.h"

#include "ReportFormats.h"
#include "controls/DisplayFormat.h"

namespace {

// This text is shared by the summaries' page header and the group lists' header.
const QString kPrintedOn = QStringLiteral("Vytlačené dňa: [Date] [Time]");
const QString kSummaryJob = QStringLiteral("Týždenné obraty");

// Two-decimal formatters, shared by the weight columns and the summary lines.
QString money2(const QVariant& v)
{
    return ReportFormats::money(v, 2);
}
QString weight2(const QVariant& v)
{
    return ReportFormats::number(v, 2);
}

} // namespace

// The data set is held only by reference, so the caller must keep it alive as long as this report.
SummaryReport::SummaryReport(DataSet& data, const QString& title, const QString& jobName) : m_data(data)
{
    m_report.setTitle(title);
    // A placeholder until setTexts replaces it with the filter description.
    m_report.setSubtitle(QStringLiteral("Parametre"));
    m_report.setJobName(jobName);
    m_report.setAllTitlesItalic(true);
    m_report.setMarginsMm(10, 10, 10, 10);
    m_report.setPageFooter({{{}, {}, QStringLiteral("Strana [Page#]")}});
    // Until setTexts runs, the header reads "Sledovaný rok: " with nothing after it.
    setYearText({});
}

void SummaryReport::setYearText(const QString& year)
{
    // This replaces the whole page header, the print-date text included, each time the year
    // changes.
    m_report.setPageHeader({{kPrintedOn, {}, QStringLiteral("Sledovaný rok: ") + year}});
}

void SummaryReport::setTexts(const QString& description, const QString& year)
{
    m_report.setSubtitle(description);
    setYearText(year);
}

// This must run before the columns and the summary are built. The column helpers read these
// fields, and addValueSummary copies them into its lambdas, so a later change would not reach a
// summary that already exists.
void SummaryReport::setValueFields(const QString& turnover, const QString& profit, const QString& weight)
{
    m_turnover = turnover;
    m_profit = profit;
    m_weight = weight;
}

// Each value is looked up by its field name. A value with no such column is skipped. Only the
// column's enabled flag changes.
void SummaryReport::showColumns(bool turnover, bool profit, bool weight)
{
    const std::pair<const QString*, bool> values[] = {
        {&m_turnover, turnover}, {&m_profit, profit}, {&m_weight, weight}};
    for (const auto& [field, shown] : values)
        if (BandReport::Column* c = m_report.column(*field))
            c->enabled = shown;
}

void SummaryReport::addValueSummary(const QString& totalLabel, const QString& averageLabel)
{
    // Each line has an unnamed first cell for the label and one cell per value field. The weight
    // uses two decimals; the turnover and profit are money with two decimals.
    const auto sums = [this](const QString& label) {
        return BandReport::SummaryLine{
            {{}, [label](const ReportTotals&) { return label; }},
            {m_weight, [f = m_weight](const ReportTotals& t) { return weight2(t.sum(f)); }},
            {m_turnover, [f = m_turnover](const ReportTotals& t) { return money2(t.sum(f)); }},
            {m_profit, [f = m_profit](const ReportTotals& t) { return money2(t.sum(f)); }}};
    };
    // The sums line is always present. The averages line is added only when a label is given,
    // which the type tables never pass.
    QList<BandReport::SummaryLine> lines{sums(totalLabel)};
    if (!averageLabel.isEmpty())
        lines << BandReport::SummaryLine{
            {{}, [averageLabel](const ReportTotals&) { return averageLabel; }},
            {m_weight, [f = m_weight](const ReportTotals& t) { return weight2(t.average(f)); }},
            {m_turnover, [f = m_turnover](const ReportTotals& t) { return money2(t.average(f)); }},
            {m_profit, [f = m_profit](const ReportTotals& t) { return money2(t.average(f)); }}};
    m_report.setSummary(lines);
}

// Money columns go through the display format shared with the screens, not through ReportFormats.
BandReport::Column SummaryReport::moneyColumn(const QString& title, const QString& field, double widthMm)
{
    return {title,          field,
            widthMm,        [](const QVariant& v) { return DisplayFormat(DisplayFormat::Money).format(v); },
            Qt::AlignRight, true};
}

BandReport::Column SummaryReport::weightColumn(const QString& title, const QString& field, double widthMm)
{
    return {title, field, widthMm, weight2, Qt::AlignRight, true};
}

// Trimming drops the padding that fixed-width name fields may carry.
BandReport::Column SummaryReport::textColumn(const QString& title, const QString& field, double widthMm)
{
    return {title, field, widthMm, [](const QVariant& v) { return v.toString().trimmed(); }, Qt::AlignLeft, false};
}

// Codes and sequence numbers use the Code display format and are right-aligned.
BandReport::Column SummaryReport::numberColumn(const QString& title, const QString& field, double widthMm)
{
    return {title,          field,
            widthMm,        [](const QVariant& v) { return DisplayFormat(DisplayFormat::Code).format(v); },
            Qt::AlignRight, false};
}

void SummaryReport::print()
{
    m_report.print(m_data);
}

void SummaryReport::preview(QWidget* parent)
{
    m_report.preview(m_data, parent);
}

bool SummaryReport::writePdf(const QString& fileName, QString* error)
{
    return m_report.writePdf(m_data, fileName, error);
}

// This is the only printout with no value fields, so its summary is written out by hand rather
// than through addValueSummary.
TrptTovDet::TrptTovDet(DataSet& data) : SummaryReport(data, QStringLiteral("Podrobný prehľad obratov"), kSummaryJob)
{
    // The title is set again here to give it size 16.
    m_report.setTitle(QStringLiteral("Podrobný prehľad obratov"), 16);
    // Only one margin differs from the constructor's 10 mm, narrowed to 7 mm.
    m_report.setMarginsMm(10, 10, 7, 10);
    // Quantity and weight here use three decimals, unlike the two of the other summaries.
    const auto three = [](const QVariant& v) { return ReportFormats::number(v, 3); };
    m_report.setColumns(
        {textColumn(QStringLiteral("Tovar"), QStringLiteral("TOVAR"), 42),
         // Wide enough for the year's total below it.
         moneyColumn(QStringLiteral("Obrat"), QStringLiteral("CENA"), 30),
         {QStringLiteral("Dátum"), QStringLiteral("DATUM"), 16, ReportFormats::shortDate, Qt::AlignLeft},
         textColumn(QStringLiteral("Odberateľ"), QStringLiteral("FIRMA"), 38),
         {QStringLiteral("Množstvo"), QStringLiteral("MNOZSTVO"), 20, three, Qt::AlignRight, true},
         weightColumn(QStringLiteral("Váha(kg)"), QStringLiteral("VAHA"), 20),
         moneyColumn(QStringLiteral("Zisk"), QStringLiteral("ZISK"), 24)});
    // Two summary lines follow. "Spolu" places the turnover and profit sums under their columns.
    // The second line packs all four totals into one text cell.
    m_report.setSummary(
        {{{{}, [](const ReportTotals&) { return QStringLiteral("Spolu"); }},
          {QStringLiteral("CENA"), [](const ReportTotals& t) { return money2(t.sum(QStringLiteral("CENA"))); }},
          {QStringLiteral("ZISK"), [](const ReportTotals& t) { return money2(t.sum(QStringLiteral("ZISK"))); }}},
         {{{}, [three](const ReportTotals& t) {
               return QStringLiteral("= Obrat %1    = Zisk %2    Množstvo: %3    Váha (kg): %4")
                   .arg(money2(t.sum(QStringLiteral("CENA"))), money2(t.sum(QStringLiteral("ZISK"))),
                        three(t.sum(QStringLiteral("MNOZSTVO"))), three(t.sum(QStringLiteral("VAHA"))));
           }}}});
}

TrptMntSum::TrptMntSum(DataSet& data) : SummaryReport(data, QStringLiteral("Mesačný prehľad obratov"), kSummaryJob)
{
    // The value fields are set first, because the weight, turnover and profit columns below read
    // m_weight, m_turnover and m_profit.
    setValueFields(QStringLiteral("OBRAT"), QStringLiteral("ZISK"), QStringLiteral("HMOTNOST"));
    // The month number (MESIAC) is followed by the month name (NMESIAC).
    m_report.setColumns({numberColumn(QStringLiteral("No."), QStringLiteral("MESIAC")),
                         textColumn(QStringLiteral("Mesiac"), QStringLiteral("NMESIAC"), 30),
                         weightColumn(QStringLiteral("Hmotnosť (kg)"), m_weight),
                         moneyColumn(QStringLiteral("Obrat"), m_turnover),
                         moneyColumn(QStringLiteral("Zisk"), m_profit)});
    addValueSummary(QStringLiteral("Spolu:"), QStringLiteral("Priemerné mesačné hodnoty:"));
}

TrptWklSum::TrptWklSum(DataSet& data) : SummaryReport(data, QStringLiteral("Týždenný prehľad obratov"), kSummaryJob)
{
    // The weekly table uses the same value fields as the monthly one. Only the period columns
    // differ.
    setValueFields(QStringLiteral("OBRAT"), QStringLiteral("ZISK"), QStringLiteral("HMOTNOST"));
    m_report.setColumns(
        {numberColumn(QStringLiteral("Týždeň"), QStringLiteral("WEEK")),
         {QStringLiteral("Začiatok týždňa"), QStringLiteral("WEEKSTART"), 30,
          [](const QVariant& v) { return DisplayFormat(DisplayFormat::Date).format(v); }, Qt::AlignLeft},
         weightColumn(QStringLiteral("Hmotnosť (kg)"), m_weight),
         moneyColumn(QStringLiteral("Obrat"), m_turnover),
         moneyColumn(QStringLiteral("Zisk"), m_profit)});
    addValueSummary(QStringLiteral("Spolu:"), QStringLiteral("Priemerné týždenné hodnoty:"));
}

// Shared by the four type tables, whose value fields (OBRATSP, ZISKSP, HMSP) differ from the
// period tables'. Only the number field, the name title and the name field vary between them.
void SummaryReport::setTypeColumns(const QString& numberField, const QString& nameTitle, const QString& nameField)
{
    setValueFields(QStringLiteral("OBRATSP"), QStringLiteral("ZISKSP"), QStringLiteral("HMSP"));
    m_report.setColumns({numberColumn(QStringLiteral("No."), numberField, 16), textColumn(nameTitle, nameField, 62),
                         weightColumn(QStringLiteral("Hmotnosť (kg)"), m_weight),
                         moneyColumn(QStringLiteral("Obrat"), m_turnover),
                         moneyColumn(QStringLiteral("Zisk"), m_profit)});
    // Only the sums are printed; the type tables have no averages line.
    addValueSummary(QStringLiteral("Spolu"));
}

TrptTovSum::TrptTovSum(DataSet& data) : SummaryReport(data, QStringLiteral("Prehľad obratov - Tovary"), kSummaryJob)
{
    setTypeColumns(QStringLiteral("INTTOVAR"), QStringLiteral("Tovar"), QStringLiteral("FULLNAME"));
}

TrptTskSum::TrptTskSum(DataSet& data)
    : SummaryReport(data, QStringLiteral("Prehľad obratov - Tovarové skupiny"), kSummaryJob)
{
    setTypeColumns(QStringLiteral("SKUPINA"), QStringLiteral("Tovarová skupina"), QStringLiteral("NAZOV"));
}

TrptZakSum::TrptZakSum(DataSet& data) : SummaryReport(data, QStringLiteral("Prehľad obratov - Zákazníci"), kSummaryJob)
{
    setTypeColumns(QStringLiteral("INTFIRMA"), QStringLiteral("Zákazník"), QStringLiteral("NAME"));
}

TrptZskSum::TrptZskSum(DataSet& data)
    : SummaryReport(data, QStringLiteral("Prehľad obratov - Zákaznícke skupiny"), kSummaryJob)
{
    setTypeColumns(QStringLiteral("SKUPINA"), QStringLiteral("Zákaznícka skupina"), QStringLiteral("NAZOV"));
}

// The parameter line is cleared. The page header shows the print date and the title but no year
// text.
GroupListReport::GroupListReport(DataSet& data, const QString& title, const QString& nameTitle, const QString& jobName)
    : SummaryReport(data, title, jobName)
{
    m_report.setSubtitle({});
    m_report.setPageHeader({{kPrintedOn, title, {}}});
    m_report.setColumns({numberColumn(QStringLiteral("Kód"), QStringLiteral("KOD"), 16),
                         textColumn(nameTitle, QStringLiteral("NAZOV"), 80)});
}

// Empty, so any caller that passes texts cannot replace the header set in the constructor or bring
// back a parameter line.
void GroupListReport::setTexts(const QString& description, const QString& year)
{
    Q_UNUSED(description);
    Q_UNUSED(year);
}

TrptSkTov::TrptSkTov(DataSet& data)
    : GroupListReport(data, QStringLiteral("Zoznam skupín tovarov"), QStringLiteral("Názov skupiny tovarov"),
                      QStringLiteral("Skupiny tovarov"))
{
}

TrptSkZak::TrptSkZak(DataSet& data)
    : GroupListReport(data, QStringLiteral("Zoznam skupín zákazníkov"), QStringLiteral("Názov skupiny zákazníkov"),
                      QStringLiteral("Skupiny zákazníkov"))
{
}

TrptSkZas::TrptSkZas(DataSet& data)
    : GroupListReport(data, QStringLiteral("Zoznam skupín zásob"), QStringLiteral("Názov skupiny zásob"),
                      QStringLiteral("Skupiny zásob"))
{
}
