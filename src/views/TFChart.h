#pragma once

#include <QColor>
#include <QDialog>
#include <QStringList>

class DataSet;
class QChart;
class QChartView;
class QLineSeries;
class QPushButton;
class QValueAxis;

// The chart window "Graf": one line series per chosen value over the months (12 points) or the
// weeks (52 points) of the year, with buttons to zoom, scroll, undo both, print and close. A
// click on a point shows the series name, the point's number and its value.
class TFChart : public QDialog
{
    Q_OBJECT

public:
    explicit TFChart(QWidget* parent = nullptr);
    ~TFChart() override;

    // Month mode (12 points) or week mode (52 points, the default).
    void SetMonthMode(bool monthMode) { m_monthMode = monthMode; }
    bool monthMode() const { return m_monthMode; }
    // Replaces the chart title by exactly these two lines.
    void SetTitle(const QString& line1, const QString& line2);
    QStringList titleLines() const { return m_title; }
    // Adds a line series of `valueField` over `xField` of the data set in its current order;
    // months or weeks without a row are zero points and the series always reaches the maximum.
    // The data set returns to its current row.
    QLineSeries* AddSeries(const QString& name, DataSet& data, const QString& xField, const QString& valueField,
                           const QColor& colour);

    // The text shown for a click on a point (index counted from 0).
    static QString pointMessage(const QString& seriesName, int index, double value);

    QChart* chart() const { return m_chart; }
    QValueAxis* axisX() const { return m_axisX; }
    QValueAxis* axisY() const { return m_axisY; }
    QPushButton* button(const QString& caption) const;

    void zoomIn() { zoom(-0.05); }
    void zoomOut() { zoom(0.05); }
    void scrollRight();
    void scrollLeft();
    void resetView();
    void printChart();

private:
    void zoom(double fraction);
    void fitAxes();
    void pointClicked(QLineSeries* series, const QPointF& point);

    QChart* m_chart;
    QChartView* m_view;
    QValueAxis* m_axisX;
    QValueAxis* m_axisY;
    QList<QPushButton*> m_buttons;
    QStringList m_title;
    bool m_monthMode = false;
    double m_dataMinX = 1;
    double m_dataMaxX = 1;
    double m_dataMinY = 0;
    double m_dataMaxY = 0;
};
