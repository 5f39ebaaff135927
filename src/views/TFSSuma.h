#pragma once

#include "SummaryQuery.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class BottomPanel;
class ChoiceBox;
class DataGrid;
class DataSet;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class SummaryReport;
class TFChart;
class TRukApplication;

// "Sumarizácia obratov a ziskov": the query screen of the monthly mode over the monthly and
// weekly summaries. The parameter panel chooses a customer or customer group, a goods item or
// goods group, a period or a week and the result table; "Vykonaj" fills the weeks and months of
// the whole year, the totals of the period and the chosen table. Prints the active tab's report
// (after the choice "Zobraz"), draws the chart of the months or the weeks, exports the
// navigator's result set. Layouts are kept under "SumSummary".
//
// The main window opens it as an MDI child: new TFSSuma(app). Closing it deletes it.
class TFSSuma : public QWidget
{
    Q_OBJECT

public:
    enum Tab { WeeksTab, MonthsTab, TypeTab };

    // Opens the weeks and months; raises TVaxolException or EngineError when they cannot be
    // opened.
    explicit TFSSuma(TRukApplication& app, QWidget* parent = nullptr);
    ~TFSSuma() override;

    SummaryQuery& query() { return *m_query; }
    ChoiceBox* filterBox(SummaryQuery::Filter which) const { return m_filters[which]; }
    QComboBox* periodBox() const { return m_period; }
    QComboBox* weekBox() const { return m_week; }
    // The radio item of a result table.
    QButtonGroup* kindGroup() const { return m_kinds; }
    void setKind(SummaryChoices::Kind kind);
    QPushButton* executeButton() const { return m_execute; }
    QLineEdit* turnoverEdit() const { return m_turnover; }
    QLineEdit* weightEdit() const { return m_weight; }
    QLineEdit* profitEdit() const { return m_profit; }
    QLabel* parameterLine() const { return m_parameters; }
    QTabWidget* tabs() const { return m_tabs; }
    DataGrid* grid(SummaryQuery::Set which) const { return m_grids[which]; }
    BottomPanel* bottomPanel() const { return m_panel; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* previewButton() const { return m_preview; }
    QPushButton* chartButton() const { return m_chart; }
    // The result set the navigator and the export work on (null: none).
    DataSet* navigatorDataSet() const { return m_navigatorSet; }

    // The choices as the panel shows them.
    SummaryChoices choices() const;
    // "Vykonaj": runs the query; an error is shown and leaves the type table hidden.
    void execute();
    // "Tlač" and "Ukáž": asks "Zobraz", then prints or previews the active tab's report.
    void printReport(bool preview);
    // "   Graf  ": asks "Zobraz", then shows the chart of the months (months tab active) or of
    // the weeks.
    void showChart();
    void exportCurrent();

    // Where printouts and charts go instead of the printer, the preview and the modal chart
    // window (tests).
    void setReportSink(std::function<void(SummaryReport&, bool preview)> sink) { m_reportSink = std::move(sink); }
    void setChartSink(std::function<void(TFChart&)> sink) { m_chartSink = std::move(sink); }

private:
    QWidget* buildParameterPanel();
    void buildGrids();
    void tabChanged(int index);
    void showTypeTable();
    void order(SummaryQuery::Set which, const QString& field, bool descending);
    void bindNavigator(DataSet* dataSet);

    TRukApplication& m_app;
    std::unique_ptr<SummaryQuery> m_query;
    std::array<ChoiceBox*, SummaryQuery::FilterCount> m_filters{};
    QComboBox* m_period = nullptr;
    QComboBox* m_week = nullptr;
    QButtonGroup* m_kinds = nullptr;
    QPushButton* m_execute = nullptr;
    QLineEdit* m_turnover = nullptr;
    QLineEdit* m_weight = nullptr;
    QLineEdit* m_profit = nullptr;
    QLabel* m_parameters = nullptr;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_typePage = nullptr;
    std::array<DataGrid*, SummaryQuery::SetCount> m_grids{};
    BottomPanel* m_panel = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_chart = nullptr;
    DataSet* m_navigatorSet = nullptr;
    std::function<void(SummaryReport&, bool)> m_reportSink;
    std::function<void(TFChart&)> m_chartSink;
};
