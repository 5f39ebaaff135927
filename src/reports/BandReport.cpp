#include "BandReport.h"

#include "ReportPreview.h"
#include "app/Progress.h"
#include "app/RowKeeper.h"
#include "controls/DisplayFormat.h"
#include "controls/ReportPrinter.h"
#include "engine/DataSet.h"
#include "engine/SaveFileCommit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

constexpr double kPadMm = 1.0;

// Millimetres to the device's pixels.
struct Scale
{
    double dpiX;
    double dpiY;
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
    return m_allTitlesItalic ||
           (!m_orderField.isEmpty() && column.field.compare(m_orderField, Qt::CaseInsensitive) == 0);
}

QString BandReport::expand(const QString& text, int page) const
{
    static const QRegularExpression variable(QStringLiteral("\\[([A-Za-z_#]+)\\]"));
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
        out += value.isNull() ? match.captured(0) : value;
    }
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

void BandReport::render(DataSet& data, QPainter& painter, QPagedPaintDevice& device, Progress* progress)
{
    const Scale s{double(device.logicalDpiX()), double(device.logicalDpiY())};
    const double left = s.x(m_margins[0]);
    const double top = s.y(m_margins[1]);
    const double right = device.width() - s.x(m_margins[2]);
    const double bottom = device.height() - s.y(m_margins[3]);
    const double pad = s.x(kPadMm);

    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPointSizeF(8.5);
    painter.setFont(base);
    const double lineH = QFontMetricsF(base, &device).height() * 1.25;

    QList<double> xs{left};
    for (const Column& c : m_columns)
        xs << xs.last() + s.x(c.widthMm);
    const double tableRight = xs.last();

    const auto drawText = [&](const QRectF& r, const QString& text, Qt::Alignment align, const QFont& font) {
        painter.setFont(font);
        const QRectF inner = r.adjusted(pad, 0, -pad, 0);
        const QString shown = QFontMetricsF(font, &device).elidedText(text, Qt::ElideRight, inner.width());
        painter.drawText(inner, int(align | Qt::AlignVCenter), shown);
    };
    const auto drawTextLine = [&](double y, const TextLine& line, int page) {
        QFont f = base;
        f.setBold(line.bold);
        const QRectF r(left, y, right - left, lineH);
        if (!line.left.isEmpty())
            drawText(r, expand(line.left, page), Qt::AlignLeft, f);
        if (!line.centre.isEmpty())
            drawText(r, expand(line.centre, page), Qt::AlignHCenter, f);
        if (!line.right.isEmpty())
            drawText(r, expand(line.right, page), Qt::AlignRight, f);
    };
    const auto verticalLines = [&](double y1, double y2) {
        if (!m_verticalLines)
            return;
        painter.setPen(QPen(Qt::black, s.x(0.15)));
        for (double x : xs)
            painter.drawLine(QPointF(x, y1), QPointF(x, y2));
    };

    QFont titleFont = base;
    titleFont.setBold(true);
    titleFont.setPointSizeF(m_titlePointSize);
    const double titleH = QFontMetricsF(titleFont, &device).height() * 1.3;

    int titleLines = 1;
    for (const Column& c : m_columns)
        titleLines = std::max(titleLines, int(c.title.count(QLatin1Char('\n'))) + 1);
    const double columnTitleH = titleLines * lineH + s.y(1);
    const double footerH = m_footer.size() * lineH + s.y(2);

    int page = 1;
    double y = top;
    const auto startPage = [&] {
        y = top;
        if (page == 1 || m_titleOnEveryPage) {
            if (!m_title.isEmpty()) {
                drawText(QRectF(left, y, right - left, titleH), expand(m_title, page), Qt::AlignHCenter, titleFont);
                y += titleH;
            }
            if (!m_subtitle.isEmpty()) {
                drawText(QRectF(left, y, right - left, lineH), m_subtitle, Qt::AlignHCenter, base);
                y += lineH;
            }
        }
        for (const TextLine& line : m_header) {
            drawTextLine(y, line, page);
            y += lineH;
        }
        if (!m_header.isEmpty()) {
            painter.setPen(QPen(Qt::black, s.x(0.3)));
            painter.drawLine(QPointF(left, y + s.y(0.5)), QPointF(right, y + s.y(0.5)));
            y += s.y(2);
        }
        // Column titles.
        const QRectF band(left, y, tableRight - left, columnTitleH);
        if (m_titleBackground.isValid())
            painter.fillRect(band, m_titleBackground);
        for (int i = 0; i < m_columns.size(); ++i) {
            const Column& c = m_columns[i];
            if (!c.enabled)
                continue;
            QFont f = base;
            f.setItalic(titleItalic(c));
            f.setBold(!m_allTitlesItalic);
            painter.setFont(f);
            painter.setPen(Qt::black);
            const QRectF r(xs[i] + pad, y, xs[i + 1] - xs[i] - 2 * pad, columnTitleH);
            painter.drawText(r, int(c.alignment | Qt::AlignVCenter), c.title);
        }
        verticalLines(y, y + columnTitleH);
        painter.setPen(QPen(Qt::black, s.x(0.3)));
        painter.drawLine(QPointF(left, y + columnTitleH), QPointF(tableRight, y + columnTitleH));
        y += columnTitleH;
    };
    const auto finishPage = [&] {
        double fy = bottom - m_footer.size() * lineH;
        if (!m_footer.isEmpty()) {
            painter.setPen(QPen(Qt::black, s.x(0.2)));
            painter.drawLine(QPointF(left, fy - s.y(1)), QPointF(right, fy - s.y(1)));
        }
        painter.setPen(Qt::black);
        for (const TextLine& line : m_footer) {
            drawTextLine(fy, line, page);
            fy += lineH;
        }
    };
    const auto newPage = [&] {
        finishPage();
        device.newPage();
        ++page;
        startPage();
    };

    m_totals = ReportTotals();
    RowKeeper keeper(data);
    RenderProgress rowsDone(progress, m_jobName.isEmpty() ? m_title : m_jobName,
                            data.isActive() ? data.recordCount() : 0);
    QList<int> fieldIndexes;
    for (const Column& c : m_columns)
        fieldIndexes << data.fieldIndex(c.field);

    startPage();
    int line = 0;
    if (data.isActive()) {
        for (data.first(); !data.eof(); data.next()) {
            if (y + lineH > bottom - footerH) {
                newPage();
                rowsDone.page(page, line);
            }
            ++line;
            if (line % 2 == 0 && m_stripe.isValid())
                painter.fillRect(QRectF(left, y, tableRight - left, lineH), m_stripe);
            painter.setPen(line % 2 == 0 && m_stripeText.isValid() ? m_stripeText : QColor(Qt::black));
            for (int i = 0; i < m_columns.size(); ++i) {
                const Column& c = m_columns[i];
                const QVariant value = fieldIndexes[i] >= 0 ? data.fieldValue(fieldIndexes[i]) : QVariant();
                if (c.summed && !value.isNull())
                    m_totals.add(c.field, value.toDouble());
                if (!c.enabled)
                    continue;
                const QString text = c.format ? c.format(value) : value.toString();
                drawText(QRectF(xs[i], y, xs[i + 1] - xs[i], lineH), text, c.alignment, base);
            }
            verticalLines(y, y + lineH);
            m_totals.countRow();
            y += lineH;
        }
    }
    painter.setPen(QPen(Qt::black, s.x(0.3)));
    painter.drawLine(QPointF(left, y), QPointF(tableRight, y));

    // Summary band.
    const double summaryH = m_summary.size() * lineH + s.y(2);
    if (!m_summary.isEmpty() && y + summaryH > bottom - footerH)
        newPage();
    y += s.y(1);
    QFont summaryFont = base;
    summaryFont.setBold(true);
    painter.setPen(Qt::black);
    for (const SummaryLine& summaryLine : m_summary) {
        for (const SummaryCell& cell : summaryLine) {
            const QString text = cell.text ? cell.text(m_totals) : QString();
            if (cell.field.isEmpty()) {
                drawText(QRectF(left, y, tableRight - left, lineH), text, Qt::AlignLeft, summaryFont);
                continue;
            }
            for (int i = 0; i < m_columns.size(); ++i) {
                const Column& c = m_columns[i];
                if (c.field.compare(cell.field, Qt::CaseInsensitive) != 0)
                    continue;
                if (c.enabled)
                    drawText(QRectF(xs[i], y, xs[i + 1] - xs[i], lineH), text, c.alignment, summaryFont);
                break;
            }
        }
        y += lineH;
    }
    finishPage();
    m_pages = page;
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
        QPdfWriter writer(&file);
        writer.setPageSize(m_pageSize);
        writer.setPageOrientation(m_orientation);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(300);
        writer.setTitle(m_jobName.isEmpty() ? m_title : m_jobName);
        writer.setCreator(QStringLiteral("Vaxol"));
        QPainter painter(&writer);
        render(data, painter, writer);
    }
    const QString failure = commitSaveFile(file);
    if (error)
        *error = failure;
    return failure.isEmpty();
}

bool BandReport::print(DataSet& data, QPrinter& printer, Progress* progress)
{
    printer.setFullPage(true);
    printer.setPageSize(m_pageSize);
    printer.setPageOrientation(m_orientation);
    printer.setDocName(m_jobName);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    render(data, painter, printer, progress);
    return painter.end();
}

void BandReport::print(DataSet& data)
{
    ReportPrinter::current().print(*this, data);
}

void BandReport::preview(DataSet& data, QWidget* parent)
{
    ReportPreview dialog(*this, data, parent);
    dialog.exec();
}
