#pragma once

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class DataSet;
class Progress;
class QPagedPaintDevice;
class QPainter;
class QWidget;

// The totals a report gathers over the rows it printed: the sum of every numeric column and the
// number of rows. Averages divide by that number and are empty when nothing was printed.
class ReportTotals
{
public:
    int rows() const { return m_rows; }
    double sum(const QString& field) const { return m_sums.value(field.toUpper()); }
    QVariant average(const QString& field) const { return m_rows > 0 ? QVariant(sum(field) / m_rows) : QVariant(); }
    void add(const QString& field, double value) { m_sums[field.toUpper()] += value; }
    void countRow() { ++m_rows; }

private:
    int m_rows = 0;
    QHash<QString, double> m_sums;
};

// A band report drawn with QPainter on a page (A4 portrait unless the page set-up changes it): a title band (first
// page, or inside the page header on every page), the page header, the column titles, one detail line per row of a data
// set in its current order (stripes behind even lines, vertical lines between columns), the summary band after the last
// row and the page footer. Sizes are millimetres. Texts of the header and footer may hold "[Page#]", "[Date]", "[Time]"
// and "[name]" for a report variable, answered by the variable provider. The same layout goes to a PDF file, a printer
// or the preview window.
class BandReport
{
public:
    using Formatter = std::function<QString(const QVariant&)>;
    using VariableProvider = std::function<QString(const QString& name)>;

    struct Column
    {
        QString title; // "\n" breaks the title into lines
        QString field;
        double widthMm = 25;
        Formatter format;
        Qt::Alignment alignment = Qt::AlignLeft;
        bool summed = false; // gathers a sum over the printed rows
        bool enabled = true; // a disabled column keeps its place blank
    };

    // One cell of a summary line, placed under the column of `field`; its text comes from the
    // totals. An empty field puts the text under the first column (the line's label).
    struct SummaryCell
    {
        QString field;
        std::function<QString(const ReportTotals&)> text;
    };
    using SummaryLine = QList<SummaryCell>;

    // Three texts of one header or footer line: left, centred, right.
    struct TextLine
    {
        QString left;
        QString centre;
        QString right;
        bool bold = false;
    };

    void setTitle(const QString& title, double pointSize = 14) { m_title = title, m_titlePointSize = pointSize; }
    const QString& title() const { return m_title; }
    // A line under the title (the parameter line); empty: none.
    void setSubtitle(const QString& subtitle) { m_subtitle = subtitle; }
    const QString& subtitle() const { return m_subtitle; }
    // The title printed once on the first page, or at the top of every page.
    void setTitleOnEveryPage(bool everyPage) { m_titleOnEveryPage = everyPage; }
    void setPageHeader(const QList<TextLine>& lines) { m_header = lines; }
    void setPageFooter(const QList<TextLine>& lines) { m_footer = lines; }
    void setMarginsMm(double left, double top, double right, double bottom);
    void setColumns(const QList<Column>& columns) { m_columns = columns; }
    // The width of the table (all columns) and the width between the left and right margins of
    // the report's page; a table wider than that runs over the right margin.
    double tableWidthMm() const;
    double printableWidthMm() const;
    QList<Column>& columns() { return m_columns; }
    const QList<Column>& columns() const { return m_columns; }
    Column* column(const QString& field);
    // Every title italic (true), or only the ordering column's (false).
    void setAllTitlesItalic(bool italic) { m_allTitlesItalic = italic; }
    // The ordering field: its column title is printed in italics (compared without case).
    void setOrderField(const QString& field) { m_orderField = field; }
    const QString& orderField() const { return m_orderField; }
    // Whether a column's title is printed in italics.
    bool titleItalic(const Column& column) const;
    void setTitleBackground(const QColor& colour) { m_titleBackground = colour; }
    void setStripeColour(const QColor& colour) { m_stripe = colour; }
    // The text colour of every second detail line (with the stripe behind it, e.g. 64,0,64 on
    // grey 244); invalid: black like the other lines.
    void setStripeTextColour(const QColor& colour) { m_stripeText = colour; }
    void setVerticalLines(bool lines) { m_verticalLines = lines; }
    void setSummary(const QList<SummaryLine>& lines) { m_summary = lines; }
    const QList<SummaryLine>& summary() const { return m_summary; }
    void setVariableProvider(VariableProvider provider) { m_variables = std::move(provider); }
    // The paper and its orientation (A4 portrait at first) for the PDF, the printer and the
    // preview; the page set-up of the preview window changes them.
    void setPage(const QPageSize& size, QPageLayout::Orientation orientation)
    {
        m_pageSize = size, m_orientation = orientation;
    }
    const QPageSize& pageSize() const { return m_pageSize; }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    // The name of the print job and of the preview window.
    void setJobName(const QString& name) { m_jobName = name; }
    const QString& jobName() const { return m_jobName; }

    // The totals of the last rendering.
    const ReportTotals& totals() const { return m_totals; }
    int pageCount() const { return m_pages; }
    // Fixed values for "[Date]" and "[Time]" (tests); empty: now.
    void setPrintTime(const QDateTime& when) { m_printTime = when; }

    // Draws the report over the rows of `data` (returned to its current row afterwards) onto a
    // paged device already set to the report's page. The painter must be active on the device.
    // With a progress, its window shows the rows done, page by page.
    void render(DataSet& data, QPainter& painter, QPagedPaintDevice& device, Progress* progress = nullptr);
    // Writes the report to a PDF file; false and the reason in `error` when the file cannot be
    // written.
    bool writePdf(DataSet& data, const QString& fileName, QString* error = nullptr);
    // Prints through the program's report output (the window program's printer, in its page
    // set-up, with the progress window); false when nothing was printed.
    bool print(DataSet& data);
    // The preview window of the program's report output, with printing, zoom, page set-up and
    // export to PDF.
    void preview(DataSet& data, QWidget* parent = nullptr);

    // Text of a header or footer template.
    QString expand(const QString& text, int page) const;

private:
    friend class BandPainter;

    QString m_title;
    double m_titlePointSize = 14;
    QString m_subtitle;
    bool m_titleOnEveryPage = false;
    QList<TextLine> m_header;
    QList<TextLine> m_footer;
    double m_margins[4] = {10, 10, 10, 10};
    QList<Column> m_columns;
    bool m_allTitlesItalic = false;
    QString m_orderField;
    QColor m_titleBackground;
    QColor m_stripe;
    QColor m_stripeText;
    bool m_verticalLines = true;
    QList<SummaryLine> m_summary;
    VariableProvider m_variables;
    QString m_jobName;
    QPageSize m_pageSize{QPageSize::A4};
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QDateTime m_printTime;
    ReportTotals m_totals;
    int m_pages = 0;
};
