#pragma once

#include "MonthlyTurnoverData.h"

#include <QWidget>
#include <array>
#include <memory>

class BottomPanel;
class DataGrid;
class DataSet;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class TRukApplication;

// "Mesačné obraty": the turnover browser of the monthly mode. The months of the chosen store and
// year on the left with the year's totals and monthly averages below them; on the right the
// customers, goods, customer groups and goods groups of the current month. Clickable titles
// re-order a grid (its title in italics); the details follow the current month. Prints the
// yearly report and the monthly report of the active tab, draws the chart of the months and
// exports the navigator's result set. Layouts are kept under "SumObraty".
//
// The main window opens it as an MDI child: new TFSObraty(app). Closing it deletes it.
class TFSObraty : public QWidget
{
    Q_OBJECT

public:
    // Opens the result sets; raises TVaxolException or EngineError when they cannot be opened.
    explicit TFSObraty(TRukApplication& app, QWidget* parent = nullptr);
    ~TFSObraty() override;

    MonthlyTurnoverData& data() { return *m_data; }
    DataGrid* grid(MonthlyTurnoverData::Set which) const { return m_grids[which]; }
    QTabWidget* tabs() const { return m_tabs; }
    // Months and year panel on the left, the tabs on the right.
    QSplitter* splitter() const { return m_splitter; }
    BottomPanel* bottomPanel() const { return m_panel; }
    // The result set the navigator and the export work on.
    DataSet* navigatorDataSet() const { return m_navigatorSet; }
    QLineEdit* yearEdit(const QString& field) const;
    QPushButton* chartButton() const { return m_chartButton; }
    QPushButton* yearlyButton() const { return m_yearlyButton; }
    QPushButton* monthlyButton() const { return m_monthlyButton; }

    // The yearly report and the monthly report of the active tab; the result set returns to its
    // current row.
    void printYearly();
    void printMonthly();
    // Asks which series to draw and shows the chart of the months.
    void showChart();
    void exportCurrent();

    // How printouts are shown: the preview window (default) or straight to a callback (tests,
    // PDF).
    void setReportSink(std::function<void(class BandReport&, DataSet&)> sink) { m_sink = std::move(sink); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGrids();
    void order(MonthlyTurnoverData::Set which, const QString& field, bool descending);
    void bindNavigator(DataSet* dataSet);
    void fillYearPanel();
    void saveLayout();

    TRukApplication& m_app;
    std::unique_ptr<MonthlyTurnoverData> m_data;
    std::array<DataGrid*, MonthlyTurnoverData::SetCount> m_grids{};
    QSplitter* m_splitter;
    QTabWidget* m_tabs;
    BottomPanel* m_panel;
    QPushButton* m_chartButton;
    QPushButton* m_yearlyButton;
    QPushButton* m_monthlyButton;
    QList<QLineEdit*> m_yearEdits;
    DataSet* m_navigatorSet = nullptr;
    std::function<void(BandReport&, DataSet&)> m_sink;
    bool m_layoutSaved = false;
};
