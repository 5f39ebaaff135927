/*
 * Builds the chart dialog: a line chart whose bottom value axis ticks at each month or week, a
 * value axis with hidden labels that a category axis beside it relabels in the locale's format,
 * and a column of buttons that zoom, scroll, reset, print and close. AddSeries sums a data set's
 * values into one slot per month or week, widens the shared data bounds and refits the axes.
 * SetMonthMode and SetWeekCount must be called before AddSeries, because the point count is read
 * there. Any change of the value axis's range or tick count relabels it. With a forms key, the
 * placement is restored on construction and saved in done.
 */
#include "TFChart.h"

#include "app/Prompter.h"
#include "controls/DisplayFormat.h"
#include "controls/FormPlacement.h"
#include "controls/ReportPrinter.h"
#include "engine/DataSet.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {
// Second part of the placement key, stored beside the forms key.
const QString kPlacement = QStringLiteral("Graf");
}

TFChart::TFChart(QWidget* parent, const QString& formsKey) : QDialog(parent), m_formsKey(formsKey)
{
    setWindowTitle(QStringLiteral("Graf"));
    m_chart = new QChart;
    m_chart->legend()->setVisible(true);
    m_chart->setBackgroundBrush(Qt::white);
    m_chart->setPlotAreaBackgroundVisible(false);
    // One label per month or week, standing on its point however the axis is zoomed or scrolled.
    m_axisX = new QValueAxis;
    m_axisX->setLabelFormat(QStringLiteral("%d"));
    m_axisX->setTickType(QValueAxis::TicksDynamic);
    m_axisX->setTickAnchor(1);
    m_axisX->setTickInterval(1);
    // The value axis keeps the range and the grid; its labels come from a category axis beside
    // it, because a value axis formats numbers only in the C locale.
    m_axisY = new QValueAxis;
    m_axisY->setLabelsVisible(false);
    m_valueLabels = new QCategoryAxis;
    m_valueLabels->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_valueLabels->setGridLineVisible(false);
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    m_chart->addAxis(m_valueLabels, Qt::AlignLeft);
    // Zooming, refitting and applyNiceNumbers all change the range or tick count, so the category
    // labels follow the grid after each of them.
    connect(m_axisY, &QValueAxis::rangeChanged, this, &TFChart::labelValues);
    connect(m_axisY, &QValueAxis::tickCountChanged, this, &TFChart::labelValues);
    m_view = new QChartView(m_chart);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumSize(640, 420);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_view);
    scroll->setWidgetResizable(true);

    auto* buttons = new QVBoxLayout;
    // Each button calls a member function through a pointer-to-member, which the slot lambda
    // captures by value.
    const auto add = [&](const QString& caption, auto action) {
        auto* b = new QPushButton(caption, this);
        connect(b, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        buttons->addWidget(b);
        m_buttons << b;
    };
    add(QStringLiteral("&Zavri"), &TFChart::close);
    add(QStringLiteral("^"), &TFChart::zoomIn);
    add(QStringLiteral("v"), &TFChart::zoomOut);
    add(QStringLiteral(">"), &TFChart::scrollRight);
    add(QStringLiteral("<"), &TFChart::scrollLeft);
    add(QStringLiteral("="), &TFChart::resetView);
    add(QStringLiteral("&Tlač"), &TFChart::printChart);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    // Fits the empty chart: x from 1 to 1, and y from 0 to 1 because both data bounds start at 0.
    fitAxes();

    // Most of the main window, unless the user gave the window another size before.
    if (const QWidget* main = parent ? parent->window() : nullptr; main && main->width() > 200)
        resize(main->size() * 0.85);
    else
        resize(1000, 650);
    // Runs after the default size, so a saved placement overrides it.
    if (!m_formsKey.isEmpty())
        FormPlacement(m_formsKey, kPlacement).restore(this);
}

void TFChart::done(int result)
{
    // Closing with "Zavri" or Escape also ends here, so the placement is saved on those too.
    if (!m_formsKey.isEmpty())
        FormPlacement(m_formsKey, kPlacement).save(this);
    QDialog::done(result);
}

QStringList TFChart::valueLabels() const
{
    return m_valueLabels->categoriesLabels();
}

// Labels the ticks of the value axis with whole numbers in the locale's format ("12 500").
void TFChart::labelValues()
{
    // QCategoryAxis only appends ascending end values, so the old labels are cleared before new
    // ones are added.
    for (const QString& label : m_valueLabels->categoriesLabels())
        m_valueLabels->remove(label);
    m_valueLabels->setRange(m_axisY->min(), m_axisY->max());
    // At least two ticks, so the step never divides by zero.
    const int ticks = std::max(2, m_axisY->tickCount());
    const double step = (m_axisY->max() - m_axisY->min()) / (ticks - 1);
    // Whole numbers for steps of 1 or more, otherwise enough decimals to tell the ticks apart: a
    // step of 0.1 gives 1 decimal, 0.25 gives ceil(0.60) = 1, and 0.02 gives 2.
    const int decimals = step >= 1 || step <= 0 ? 0 : int(std::ceil(-std::log10(step)));
    for (int i = 0; i < ticks; ++i) {
        double value = m_axisY->min() + i * step;
        // The threshold relative to the step catches rounding noise, e.g. -100 + 4 * 25 landing
        // near -1e-14.
        if (std::abs(value) < std::abs(step) * 1e-9)
            value = 0; // never "-0"
        m_valueLabels->append(DisplayFormat::locale().toString(value, 'f', decimals), value);
    }
}

TFChart::~TFChart() = default;

QPushButton* TFChart::button(const QString& caption) const
{
    for (QPushButton* b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void TFChart::SetTitle(const QString& line1, const QString& line2)
{
    m_title = {line1, line2};
    m_chart->setTitle(line1.toHtmlEscaped() + QStringLiteral("<br>") + line2.toHtmlEscaped());
    m_view->update();
}

QLineSeries* TFChart::AddSeries(const QString& name, DataSet& data, const QString& xField, const QString& valueField,
                                const QColor& colour)
{
    auto* series = new QLineSeries;
    series->setName(name);
    m_chart->addSeries(series);
    series->attachAxis(m_axisX);
    series->attachAxis(m_axisY);

    // One value per month or week; a row outside 1..maximum has no place on the axis.
    const int maximum = pointCount();
    // Pre-filled with zeros, so a month or week without rows becomes a zero point.
    QList<double> values(maximum, 0.0);
    // Controls stay disabled while the rows are walked, and the saved row is restored only when it
    // was valid.
    data.disableControls();
    const int row = data.recNo();
    if (data.isActive()) {
        const int x = data.fieldIndex(xField);
        const int v = data.fieldIndex(valueField);
        for (data.first(); !data.eof(); data.next()) {
            // Rows for the same slot add up: rows of 10 and 5 for week 3 give 15 at x = 3.
            const int at = int(data.fieldValue(x).toLongLong());
            if (at >= 1 && at <= maximum)
                values[at - 1] += data.fieldValue(v).toDouble();
        }
        if (row >= 0)
            data.moveTo(row);
    }
    data.enableControls();
    for (int i = 0; i < maximum; ++i)
        series->append(i + 1, values[i]);
    series->setColor(colour);
    series->setPointsVisible(true);
    connect(series, &QLineSeries::clicked, this, [this, series](const QPointF& p) { pointClicked(series, p); });

    // The bounds only grow across series. The minimum y starts at 0, so the axis always includes
    // zero.
    m_dataMaxX = std::max(m_dataMaxX, double(maximum));
    m_dataMinY = std::min(m_dataMinY, *std::min_element(values.begin(), values.end()));
    m_dataMaxY = std::max(m_dataMaxY, *std::max_element(values.begin(), values.end()));
    fitAxes();
    return series;
}

QString TFChart::pointMessage(const QString& seriesName, int index, double value)
{
    // The index counts from 0, so index 0 is shown as 1.
    return seriesName + QLatin1Char(' ') + QString::number(index + 1) + QStringLiteral(" - ") +
           DisplayFormat::locale().toString(value, 'f', 2);
}

void TFChart::pointClicked(QLineSeries* series, const QPointF& point)
{
    // The nearest point of the series to the click.
    const QList<QPointF> points = series->points();
    if (points.isEmpty())
        return;
    int nearest = 0;
    // Only the x distance counts; on a tie the earlier point is kept.
    for (int i = 1; i < points.size(); ++i)
        if (std::abs(points[i].x() - point.x()) < std::abs(points[nearest].x() - point.x()))
            nearest = i;
    Prompter::current().message(pointMessage(series->name(), nearest, points[nearest].y()));
}

void TFChart::fitAxes()
{
    m_axisX->setRange(m_dataMinX, m_dataMaxX);
    // Flat data (all zeros) gives a range of 0 to 1 instead of an empty range.
    const double top = m_dataMaxY > m_dataMinY ? m_dataMaxY : m_dataMinY + 1;
    m_axisY->setRange(m_dataMinY, top);
    // May widen the range and change the tick count, which relabels the value axis through the
    // connected signals.
    m_axisY->applyNiceNumbers();
}

void TFChart::zoom(double fraction)
{
    // Negative fractions shrink the view. Zooming in on 1..12 removes 0.55 from each end and gives
    // 1.55..11.45.
    for (QValueAxis* axis : {m_axisX, m_axisY}) {
        const double range = axis->max() - axis->min();
        axis->setRange(axis->min() - fraction * range, axis->max() + fraction * range);
    }
}

void TFChart::scrollRight()
{
    // Moves five points only while data lies beyond the right edge; the last step can pass the
    // data by up to five.
    if (m_dataMaxX > m_axisX->max())
        m_axisX->setRange(m_axisX->min() + 5, m_axisX->max() + 5);
}

void TFChart::scrollLeft()
{
    if (m_dataMinX < m_axisX->min())
        m_axisX->setRange(m_axisX->min() - 5, m_axisX->max() - 5);
}

void TFChart::resetView()
{
    fitAxes();
}

void TFChart::printChart()
{
    // On the program's printer, in its page set-up; the chart fills the printable area.
    QPrinter& printer = ReportPrinter::current().printer();
    printer.setDocName(windowTitle());
    QPainter painter;
    if (!painter.begin(&printer)) {
        Prompter::current().error(QStringLiteral("Tlačiareň %1 nemôže začať tlač.").arg(printer.printerName()));
        return;
    }
    // The painter starts at the paper's corner on a full-page printer, else at the printable area's.
    QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    // Without full page, the painter's origin is already the printable area's corner, so the
    // rectangle is moved to 0,0.
    if (!printer.fullPage())
        area.moveTopLeft(QPoint(0, 0));
    // The painter is ended when it goes out of scope, which finishes the print job.
    m_view->render(&painter, QRectF(area));
}
