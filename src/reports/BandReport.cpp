/*
 * Lays a BandReport out on a paged device in device pixels. render resets the totals, keeps the
 * data set's current row, and drives a BandPainter through the first page start, one detail line
 * per row, a page break whenever the next line would reach the footer area, then the summary and
 * the last footer. Sizes given in millimetres are converted with the device's logical DPI.
 * writePdf renders into a QPdfWriter on a QSaveFile and commits the file only after painting has
 * ended. print and preview hand the report to ReportOutput.
 */
#include "BandReport.h"

#include "ReportOutput.h"
#include "app/Progress.h"
#include "app/RowKeeper.h"
#include "controls/DisplayFormat.h"
#include "engine/DataSet.h"
#include "engine/SaveFileCommit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// The blank gap kept inside each side of a cell before its text.
constexpr double kPadMm = 1.0;

// Millimetres to the device's pixels.
struct Scale
{
    double dpiX;
    double dpiY;
    // At 300 dpi, 10 mm becomes 10 × 300 / 25.4 ≈ 118.1 pixels.
    double x(double mm) const { return mm * dpiX / 25.4; }
    double y(double mm) const { return mm * dpiY / 25.4; }
};

} // namespace

void BandReport::setMarginsMm(double left, double top, double right, double bottom)
{
    m_margins[0] = left;
    m_margins[1] = top;
    m_margins[2] = right;
    m_margins[3] = bottom;
}

double BandReport::tableWidthMm() const
{
    double width = 0;
    for (const Column& c : m_columns)
        width += c.widthMm;
    return width;
}

double BandReport::printableWidthMm() const
{
    const QSizeF page = m_pageSize.size(QPageSize::Millimeter);
    // In landscape the long side is the paper width: A4 with 10 mm margins gives 297 − 20 = 277
    // mm, against 190 mm in portrait.
    const double paper = m_orientation == QPageLayout::Landscape ? page.height() : page.width();
    return paper - m_margins[0] - m_margins[2];
}

BandReport::Column* BandReport::column(const QString& field)
{
    for (Column& c : m_columns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool BandReport::titleItalic(const Column& column) const
{
    // Without an order field, no title becomes italic through the ordering rule.
    return m_allTitlesItalic ||
           (!m_orderField.isEmpty() && column.field.compare(m_orderField, Qt::CaseInsensitive) == 0);
}

QString BandReport::expand(const QString& text, int page) const
{
    // Matches "[name]" where the name holds letters, digits, "_" or "#". The pattern is static, so
    // it is compiled only once.
    static const QRegularExpression variable(QStringLiteral("\\[([A-Za-z0-9_#]+)\\]"));
    // The time is taken once per call, so "[Date]" and "[Time]" in the same text agree.
    const QDateTime when = m_printTime.isValid() ? m_printTime : QDateTime::currentDateTime();
    const QLocale locale = DisplayFormat::locale();
    QString out;
    qsizetype last = 0;
    for (auto it = variable.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += text.mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const QString name = match.captured(1);
        QString value;
        if (name.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0)
            value = QString::number(page);
        else if (name.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
            value = locale.toString(when.date(), QLocale::ShortFormat);
        else if (name.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0)
            value = when.time().toString(QStringLiteral("HH:mm:ss"));
        else if (m_variables)
            value = m_variables(name);
        // A name no one answers (a null value, or no provider) keeps its bracketed text. An empty
        // but non-null answer removes it. On page 3, "Strana [Page#]" becomes "Strana 3".
        out += value.isNull() ? match.captured(0) : value;
    }
    // Appends the text after the last match, or the whole text when nothing matched.
    out += text.mid(last);
    return out;
}

namespace {

// Shows the rows done in the progress window while a report is drawn; closes it however the
// drawing ends.
class RenderProgress
{
public:
    RenderProgress(Progress* progress, const QString& name, int rows) : m_progress(progress)
    {
        if (m_progress)
            m_progress->start(QStringLiteral("Tlač zostavy"), name, 0, std::max(rows, 1));
    }
    ~RenderProgress()
    {
        // Closes a window left open when drawing stops early, for example when an exception leaves
        // render.
        if (m_progress && m_progress->isOpen())
            m_progress->closeUnfinished();
    }
    void page(int number, int rowsDone)
    {
        if (!m_progress)
            return;
        m_progress->setText(QStringLiteral("Strana %1").arg(number));
        m_progress->setPosition(rowsDone);
    }
    void finish()
    {
        if (m_progress)
            m_progress->finish();
    }

private:
    Progress* m_progress;
};

} // namespace

// Draws the bands of one report on a paged device: it knows the page's geometry in device pixels,
// where the next line goes, and when a page is full.
class BandPainter
{
public:
    // Right and bottom are the device's edges minus the margins, and top and left are the margins
    // themselves, all in device pixels.
    BandPainter(const BandReport& report, QPainter& painter, QPagedPaintDevice& device)
        : r(report), p(painter), d(device), s{double(device.logicalDpiX()), double(device.logicalDpiY())},
          left(s.x(report.m_margins[0])), top(s.y(report.m_margins[1])),
          right(device.width() - s.x(report.m_margins[2])), bottom(device.height() - s.y(report.m_margins[3])),
          pad(s.x(kPadMm)), base(QStringLiteral("DejaVu Sans"))
    {
        base.setPointSizeF(8.5);
        p.setFont(base);
        lineH = QFontMetricsF(base, &d).height() * 1.25;
        // xs holds n + 1 boundaries for n columns. With left at 118 px and columns of 20 and 30 mm
        // at 300 dpi, they are 118, 354 and 709.
        xs << left;
        for (const BandReport::Column& c : r.m_columns)
            xs << xs.last() + s.x(c.widthMm);
        tableRight = xs.last();
        titleFont = base;
        titleFont.setBold(true);
        titleFont.setPointSizeF(r.m_titlePointSize);
        titleH = QFontMetricsF(titleFont, &d).height() * 1.3;
        int titleLines = 1;
        for (const BandReport::Column& c : r.m_columns)
            titleLines = std::max(titleLines, int(c.title.count(QLatin1Char('\n'))) + 1);
        columnTitleH = titleLines * lineH + s.y(1);
        // Reserves the footer's lines plus 2 mm at the foot; lineFits keeps detail lines above it.
        footerH = r.m_footer.size() * lineH + s.y(2);
    }

    int page() const { return m_page; }
    bool lineFits() const { return y + lineH <= bottom - footerH; }

    // The title (on the first page, or on every page), the page header and the column titles.
    void startPage()
    {
        y = top;
        if (m_page == 1 || r.m_titleOnEveryPage) {
            if (!r.m_title.isEmpty()) {
                drawText(QRectF(left, y, right - left, titleH), r.expand(r.m_title, m_page), Qt::AlignHCenter,
                         titleFont);
                y += titleH;
            }
            if (!r.m_subtitle.isEmpty()) {
                drawText(QRectF(left, y, right - left, lineH), r.m_subtitle, Qt::AlignHCenter, base);
                y += lineH;
            }
        }
        for (const BandReport::TextLine& line : r.m_header) {
            drawTextLine(y, line);
            y += lineH;
        }
        if (!r.m_header.isEmpty()) {
            p.setPen(QPen(Qt::black, s.x(0.3)));
            p.drawLine(QPointF(left, y + s.y(0.5)), QPointF(right, y + s.y(0.5)));
            y += s.y(2);
        }
        columnTitles();
    }

    // The page footer at the foot of the page.
    void finishPage()
    {
        // The footer is drawn upward from the bottom margin, so its last line ends exactly at the
        // bottom.
        double fy = bottom - r.m_footer.size() * lineH;
        if (!r.m_footer.isEmpty()) {
            p.setPen(QPen(Qt::black, s.x(0.2)));
            p.drawLine(QPointF(left, fy - s.y(1)), QPointF(right, fy - s.y(1)));
        }
        p.setPen(Qt::black);
        for (const BandReport::TextLine& line : r.m_footer) {
            drawTextLine(fy, line);
            fy += lineH;
        }
    }

    void newPage()
    {
        finishPage();
        d.newPage();
        ++m_page;
        startPage();
    }

    // One detail line over the current row of `data`; `line` counts from 1 (even lines get the
    // stripe). Summed columns add to the totals.
    void detailLine(const DataSet& data, const QList<int>& fieldIndexes, int line, ReportTotals& totals)
    {
        if (line % 2 == 0 && r.m_stripe.isValid())
            p.fillRect(QRectF(left, y, tableRight - left, lineH), r.m_stripe);
        p.setPen(line % 2 == 0 && r.m_stripeText.isValid() ? r.m_stripeText : QColor(Qt::black));
        for (int i = 0; i < r.m_columns.size(); ++i) {
            const BandReport::Column& c = r.m_columns[i];
            // A field missing from the data set (index −1) gives a null value: the cell stays
            // blank and adds nothing to the sum.
            const QVariant value = fieldIndexes[i] >= 0 ? data.fieldValue(fieldIndexes[i]) : QVariant();
            // Sums are gathered before the enabled check, so a disabled column still adds to the
            // totals.
            if (c.summed && !value.isNull())
                totals.add(c.field, value.toDouble());
            if (!c.enabled)
                continue;
            const QString text = c.format ? c.format(value) : value.toString();
            drawText(cell(i), text, c.alignment, base);
        }
        verticalLines(y, y + lineH);
        // The row count is what averages divide by.
        totals.countRow();
        y += lineH;
    }

    // The line under the table, then the summary lines (on a new page when they do not fit).
    void summary(const ReportTotals& totals)
    {
        p.setPen(QPen(Qt::black, s.x(0.3)));
        p.drawLine(QPointF(left, y), QPointF(tableRight, y));
        const double summaryH = r.m_summary.size() * lineH + s.y(2);
        // Only the summary lines move to the next page; the closing line stays under the table on
        // the previous one.
        if (!r.m_summary.isEmpty() && y + summaryH > bottom - footerH)
            newPage();
        y += s.y(1);
        QFont summaryFont = base;
        summaryFont.setBold(true);
        p.setPen(Qt::black);
        for (const BandReport::SummaryLine& summaryLine : r.m_summary) {
            for (const BandReport::SummaryCell& summaryCell : summaryLine) {
                const QString text = summaryCell.text ? summaryCell.text(totals) : QString();
                // A cell without a field spans the whole table width, left-aligned.
                if (summaryCell.field.isEmpty()) {
                    drawText(QRectF(left, y, tableRight - left, lineH), text, Qt::AlignLeft, summaryFont);
                    continue;
                }
                // Only the first column with a matching field takes the text. A disabled column or
                // an unknown field draws nothing.
                for (int i = 0; i < r.m_columns.size(); ++i) {
                    const BandReport::Column& c = r.m_columns[i];
                    if (c.field.compare(summaryCell.field, Qt::CaseInsensitive) != 0)
                        continue;
                    if (c.enabled)
                        drawText(cell(i), text, c.alignment, summaryFont);
                    break;
                }
            }
            y += lineH;
        }
    }

private:
    QRectF cell(int column) const { return QRectF(xs[column], y, xs[column + 1] - xs[column], lineH); }

    void drawText(const QRectF& rect, const QString& text, Qt::Alignment align, const QFont& font)
    {
        p.setFont(font);
        const QRectF inner = rect.adjusted(pad, 0, -pad, 0);
        // Text too wide for the cell minus its padding is cut and ends with an ellipsis.
        const QString shown = QFontMetricsF(font, &d).elidedText(text, Qt::ElideRight, inner.width());
        p.drawText(inner, int(align | Qt::AlignVCenter), shown);
    }

    void drawTextLine(double lineY, const BandReport::TextLine& line)
    {
        QFont f = base;
        f.setBold(line.bold);
        const QRectF rect(left, lineY, right - left, lineH);
        if (!line.left.isEmpty())
            drawText(rect, r.expand(line.left, m_page), Qt::AlignLeft, f);
        if (!line.centre.isEmpty())
            drawText(rect, r.expand(line.centre, m_page), Qt::AlignHCenter, f);
        if (!line.right.isEmpty())
            drawText(rect, r.expand(line.right, m_page), Qt::AlignRight, f);
    }

    void verticalLines(double y1, double y2)
    {
        if (!r.m_verticalLines)
            return;
        p.setPen(QPen(Qt::black, s.x(0.15)));
        for (double x : xs)
            p.drawLine(QPointF(x, y1), QPointF(x, y2));
    }

    void columnTitles()
    {
        const QRectF band(left, y, tableRight - left, columnTitleH);
        if (r.m_titleBackground.isValid())
            p.fillRect(band, r.m_titleBackground);
        for (int i = 0; i < r.m_columns.size(); ++i) {
            const BandReport::Column& c = r.m_columns[i];
            if (!c.enabled)
                continue;
            QFont f = base;
            f.setItalic(r.titleItalic(c));
            // Titles are bold unless every title is italic.
            f.setBold(!r.m_allTitlesItalic);
            p.setFont(f);
            p.setPen(Qt::black);
            // Column titles are not shortened and may wrap over their "\n" lines.
            const QRectF rect(xs[i] + pad, y, xs[i + 1] - xs[i] - 2 * pad, columnTitleH);
            p.drawText(rect, int(c.alignment | Qt::AlignVCenter), c.title);
        }
        verticalLines(y, y + columnTitleH);
        p.setPen(QPen(Qt::black, s.x(0.3)));
        p.drawLine(QPointF(left, y + columnTitleH), QPointF(tableRight, y + columnTitleH));
        y += columnTitleH;
    }

    const BandReport& r;
    QPainter& p;
    QPagedPaintDevice& d;
    const Scale s;
    const double left;
    const double top;
    const double right;
    const double bottom;
    const double pad;
    QFont base;
    QFont titleFont;
    double lineH = 0;
    double titleH = 0;
    double columnTitleH = 0;
    double footerH = 0;
    QList<double> xs;
    double tableRight = 0;
    double y = 0;
    int m_page = 1;
};

void BandReport::render(DataSet& data, QPainter& painter, QPagedPaintDevice& device, Progress* progress)
{
    // Totals start empty each time, so totals() describes only the last rendering.
    m_totals = ReportTotals();
    RowKeeper keeper(data);
    RenderProgress rowsDone(progress, m_jobName.isEmpty() ? m_title : m_jobName,
                            data.isActive() ? data.recordCount() : 0);
    QList<int> fieldIndexes;
    for (const Column& c : m_columns)
        fieldIndexes << data.fieldIndex(c.field);

    BandPainter bands(*this, painter, device);
    bands.startPage();
    int line = 0;
    // An inactive data set still gets the title, headers, summary and footer on one page.
    if (data.isActive()) {
        for (data.first(); !data.eof(); data.next()) {
            // The fit is checked before each row is drawn, so a break happens only when another
            // row follows, and no empty page is added at the end.
            if (!bands.lineFits()) {
                bands.newPage();
                // The progress is updated once per new page, with the rows already drawn.
                rowsDone.page(bands.page(), line);
            }
            ++line;
            bands.detailLine(data, fieldIndexes, line, m_totals);
        }
    }
    bands.summary(m_totals);
    bands.finishPage();
    m_pages = bands.page();
    rowsDone.finish();
}

bool BandReport::writePdf(DataSet& data, const QString& fileName, QString* error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        // The writer and painter live in this block so painting ends before the file is committed.
        QPdfWriter writer(&file);
        writer.setPageSize(m_pageSize);
        writer.setPageOrientation(m_orientation);
        // Zero writer margins let the device cover the whole paper, so only the report's own
        // margins apply.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(300);
        writer.setTitle(m_jobName.isEmpty() ? m_title : m_jobName);
        writer.setCreator(QStringLiteral("Vaxol"));
        QPainter painter(&writer);
        render(data, painter, writer);
    }
    // An empty text means the file was committed; otherwise it holds the reason and the result is
    // false.
    const QString failure = commitSaveFile(file);
    if (error)
        *error = failure;
    return failure.isEmpty();
}

bool BandReport::print(DataSet& data)
{
    return ReportOutput::current().print(*this, data);
}

void BandReport::preview(DataSet& data, QWidget* parent)
{
    ReportOutput::current().preview(*this, data, parent);
}
