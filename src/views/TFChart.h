#pragma once

#include <QColor>
#include <QDialog>
#include <QStringList>

class DataSet;
class QCategoryAxis;
class QChart;
class QChartView;
class QLineSeries;
class QPushButton;
class QValueAxis;

// The chart window "Graf": one line series per chosen value over the months (12 points) or the
// weeks (52 or 53 points) of the year, with buttons to zoom, scroll, undo both, print and close.
// A click on a point shows the series name, the point's number and its value. The bottom axis
// has one label per month or week, on its point; the values are labelled in the locale's number
// format. The window opens over most of the main window, or at the size it had when last closed
// (kept under `formsKey` + "Graf" when a forms key is given).
class TFChart : public QDialog
{
    Q_OBJECT

public:
    explicit TFChart(QWidget* parent = nullptr, const QString& formsKey = {});
    ~TFChart() override;

    // Month mode (12 points) or week mode (52 points by default, 53 in years that have week 53).
    void SetMonthMode(bool monthMode) { m_monthMode = monthMode; }
    void SetWeekCount(int weeks) { m_weekCount = weeks; }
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
    // The labels of the value axis, as shown.
    QStringList valueLabels() const;
    QPushButton* button(const QString& caption) const;

    void zoomIn() { zoom(-0.05); }
    void zoomOut() { zoom(0.05); }
    void scrollRight();
    void scrollLeft();
    void resetView();
    void printChart();

protected:
    void done(int result) override;

private:
    void zoom(double fraction);
    void labelValues();
    int pointCount() const { return m_monthMode ? 12 : m_weekCount; }
    void fitAxes();
    void pointClicked(QLineSeries* series, const QPointF& point);

    QChart* m_chart;
    QChartView* m_view;
    QValueAxis* m_axisX;
    QValueAxis* m_axisY;
    QCategoryAxis* m_valueLabels;
    QString m_formsKey;
    QList<QPushButton*> m_buttons;
    QStringList m_title;
    bool m_monthMode = false;
    int m_weekCount = 52;
    double m_dataMinX = 1;
    double m_dataMaxX = 1;
    double m_dataMinY = 0;
    double m_dataMaxY = 0;
};
