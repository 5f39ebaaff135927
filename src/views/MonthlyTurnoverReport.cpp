/*
 * Builds the printouts of the monthly turnover browser on one BandReport. The constructor sets the
 * page frame, the variable provider and the ordering field. It then hands off to setYearly for the
 * Months set or to setMonthly for the other sets, and these add the columns and the summary rows.
 * The column helpers fix the formatter and the alignment for each kind of value. The provider and
 * the summary cells capture pointers to the data and the application, so both must outlive the
 * report.
 */
#include "MonthlyTurnoverReport.h"

#include "app/TRukApplication.h"
#include "reports/ReportFormats.h"
#include "reports/ReportVariables.h"

namespace {

using Column = BandReport::Column;

// Money without decimals, used by the money columns and by the summary cells alike.
QString money0(const QVariant& v)
{
    return ReportFormats::money(v, 0);
}
// Two decimals, for the weight columns and their totals.
QString weight2(const QVariant& v)
{
    return ReportFormats::number(v, 2);
}

// Money columns align right and pass true as the last flag, as the weight and quantity columns do;
// percent and text columns pass false.
Column moneyColumn(const QString& title, const QString& field, double width)
{
    return {title, field, width, money0, Qt::AlignRight, true};
}
// Every weight column has the same title; only the field and the width change, 26 mm unless given.
Column weightColumn(const QString& field, double width = 26)
{
    return {QStringLiteral("Hmotnosť\n[kg]"), field, width, weight2, Qt::AlignRight, true};
}
Column percentColumn(const QString& title, const QString& field, double width = 20)
{
    return {title, field, width, ReportFormats::percent, Qt::AlignRight, false};
}
Column textColumn(const QString& title, const QString& field, double width)
{
    // Trims each value, so any padding around a name does not print.
    return {title, field, width, [](const QVariant& v) { return v.toString().trimmed(); }, Qt::AlignLeft, false};
}

} // namespace

MonthlyTurnoverReport::MonthlyTurnoverReport(MonthlyTurnoverData::Set which, MonthlyTurnoverData& data,
                                             const TRukApplication& app)
    : m_which(which), m_data(data)
{
    m_report.setMarginsMm(10, 10, 10, 10);
    m_report.setTitleOnEveryPage(true);
    // An empty title for now; setYearly or setMonthly sets the real one with the same size.
    m_report.setTitle({}, 13);
    // Two header lines, each with a left, a centre and a right part; the centre parts stay empty.
    m_report.setPageHeader({{QStringLiteral("[sProgram]"), {}, QStringLiteral("strana [Page#]")},
                            {QStringLiteral("[sYear]"), {}, QStringLiteral("[Date] [Time]")}});
    m_report.setPageFooter({{{}, app.appTitle(), {}}});
    m_report.setTitleBackground(QColor(247, 240, 192));
    m_report.setStripeColour(QColor(238, 238, 238));
    m_report.setVerticalLines(true);
    m_report.setJobName(QStringLiteral("Mesačné obraty"));
    // The provider is stored in the report and called when printing, so it holds pointers; the
    // data and the application must still exist at that time.
    MonthlyTurnoverData* d = &m_data;
    const TRukApplication* a = &app;
    m_report.setVariableProvider([d, a](const QString& name) {
        // sMonth, matched without regard to case, becomes the name of the month whose details are
        // shown, as the monthly titles use it; every other name goes to the application's report
        // variables.
        if (name.compare(QLatin1String("sMonth"), Qt::CaseInsensitive) == 0)
            return MonthlyTurnoverData::monthName(d->detailMonth());
        return GetReportVariable(*a, name);
    });
    // The month column shows the name but is ordered by the number.
    const QString sort = data.sortField(which);
    // Any other sort field, and every sort field of the monthly sets, is passed on unchanged.
    m_report.setOrderField(which == MonthlyTurnoverData::Months &&
                                   sort.compare(QLatin1String("MESIAC"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("NMESIAC")
                               : sort);
    if (which == MonthlyTurnoverData::Months)
        setYearly();
    else
        setMonthly();
}

void MonthlyTurnoverReport::setYearly()
{
    m_report.setTitle(QStringLiteral("Ročný prehľad mesačných obratov"), 13);
    // The columns fill the 190 mm between the margins.
    m_report.setColumns({textColumn(QStringLiteral("Mesiac"), QStringLiteral("NMESIAC"), 34),
                         moneyColumn(QStringLiteral("Obrat"), QStringLiteral("SOBRAT"), 38),
                         moneyColumn(QStringLiteral("Zisk"), QStringLiteral("SZISK"), 36),
                         percentColumn(QStringLiteral("Zisk\nz obratu"), QStringLiteral("ZISKZOBRATU"), 22),
                         percentColumn(QStringLiteral("Z roč.zisku"), QStringLiteral("PODIELZISKU"), 24),
                         weightColumn(QStringLiteral("SHMOTNOST"), 36)});
    MonthlyTurnoverData* d = &m_data;
    // Builds a summary cell that ignores the totals of the printed rows and reads a field of the
    // year record instead; while that set is closed, the cell stays empty.
    const auto yearValue = [d](const char* field, BandReport::Formatter format) {
        return [d, field, format](const ReportTotals&) {
            return d->year().isActive() ? format(d->year().value(QString::fromLatin1(field))) : QString();
        };
    };
    // A cell with fixed text, used for the labels of the two rows.
    const auto label = [](const char* text) { return [text](const ReportTotals&) { return QString::fromUtf8(text); }; };
    // Two summary rows: the year's totals and the monthly averages. The share of the year's profit
    // has no cell in either row, and the averages row also leaves out the margin.
    m_report.setSummary({{{{}, label("Ročne")},
                          {QStringLiteral("SOBRAT"), yearValue("SOBRAT", money0)},
                          {QStringLiteral("SZISK"), yearValue("SZISK", money0)},
                          {QStringLiteral("ZISKZOBRATU"), yearValue("SZISKZOBRATU", ReportFormats::percent)},
                          {QStringLiteral("SHMOTNOST"), yearValue("SHMOTNOST", weight2)}},
                         {{{}, label("Mesačne")},
                          {QStringLiteral("SOBRAT"), yearValue("AVGOBRAT", money0)},
                          {QStringLiteral("SZISK"), yearValue("AVGZISK", money0)},
                          {QStringLiteral("SHMOTNOST"), yearValue("AVGHMOTNOST", weight2)}}});
}

void MonthlyTurnoverReport::setMonthly()
{
    // The texts and field names of one tab: the title, the title and field of the name column, and
    // the turnover, profit and weight fields, whose names differ between the sets.
    struct Layout
    {
        const char* title;
        const char* nameTitle;
        const char* nameField;
        const char* turnover;
        const char* profit;
        const char* weight;
    };
    // Indexed by m_which; the empty first entry holds no texts.
    static const Layout layouts[] = {
        {},
        {"Zákaznícke obraty za [sMonth]", "Zákazník", "NAME", "OBRAT", "ZISK", "HMOTNOST"},
        {"Tovarové obraty za [sMonth]", "Názov tovaru", "FULLNAME", "OBRAT", "ZISK", "HMOTNOST"},
        {"Skupiny zákazníkov za [sMonth]", "Skupina zákazníkov", "NAZOV", "CENASP", "ZISKSP", "HMOTNSP"},
        {"Skupiny tovarov za [sMonth]", "Názov skupiny", "NAZOV", "OBRATSP", "ZISKSP", "HMSP"},
    };
    const Layout& l = layouts[m_which];
    const QString turnover = QString::fromLatin1(l.turnover);
    const QString profit = QString::fromLatin1(l.profit);
    const QString weight = QString::fromLatin1(l.weight);
    // Only the goods tab adds the quantity and unit columns.
    const bool goods = m_which == MonthlyTurnoverData::Goods;

    m_report.setTitle(QString::fromUtf8(l.title), 13);
    // The columns fill the 190 mm between the margins; the goods report makes room for the
    // quantity and the unit by narrower names and margins.
    QList<Column> columns{
        textColumn(QString::fromUtf8(l.nameTitle), QString::fromLatin1(l.nameField), goods ? 50 : 64)};
    if (goods)
        columns << Column{QStringLiteral("Množstvo"),
                          QStringLiteral("MNOZSTVO"),
                          18,
                          ReportFormats::wholeWithBlanks,
                          Qt::AlignRight,
                          true}
                << textColumn(QStringLiteral("M.j."), QStringLiteral("UNIT"), 10);
    columns << moneyColumn(QStringLiteral("Obrat"), turnover, goods ? 26 : 30)
            << moneyColumn(QStringLiteral("Zisk"), profit, goods ? 24 : 28)
            << percentColumn(QStringLiteral("Zisk\nz obratu"), QStringLiteral("ZISKZOBRATU"), goods ? 18 : 20)
            << percentColumn(QStringLiteral("Podiel na\nmes.zisku"), QStringLiteral("PODIELMESZISKU"))
            << weightColumn(weight, goods ? 24 : 28);
    m_report.setColumns(columns);

    MonthlyTurnoverData* d = &m_data;
    // One label row and one row of sums over the printed rows; each sum captures the field name of
    // the layout, so the same code serves every tab.
    m_report.setSummary(
        {{{{},
           [d](const ReportTotals&) {
               // The label uses the same month as the sMonth variable in the title.
               return QStringLiteral("Spolu za %1:").arg(MonthlyTurnoverData::monthName(d->detailMonth()));
           }}},
         {{turnover, [turnover](const ReportTotals& t) { return money0(t.sum(turnover)); }},
          {profit, [profit](const ReportTotals& t) { return money0(t.sum(profit)); }},
          {QStringLiteral("ZISKZOBRATU"),
           [turnover, profit](const ReportTotals& t) {
               // The margin is recomputed from the summed profit and turnover instead of adding up
               // the percentages of the rows: a profit of 250 over a turnover of 1000 gives 25,
               // and a zero turnover gives 0. The share of the month's profit gets no total.
               return ReportFormats::percent(margin(t.sum(profit), t.sum(turnover)));
           }},
          {weight, [weight](const ReportTotals& t) { return weight2(t.sum(weight)); }}}});
}
