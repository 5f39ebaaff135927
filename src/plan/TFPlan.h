#pragma once

#include "TDPlan.h"

#include <QWidget>
#include <array>
#include <memory>

class BottomPanel;
class ChoiceBox;
class DataGrid;
class DataSet;
class DateEdit;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TRukApplication;

// "Plánovanie predaja": the user picks a goods group, a customer or a customer group, a period,
// an as-of date and a comparison year and runs the query ("Vykonaj"); the window then shows the
// editable plan rows of the chosen month (a new row's customer or group picked from a list in its
// name column) and the fulfilment of the period, each in its own tab, shown only where the
// choices give it data. The record navigator and the export follow the active tab. Layouts are
// kept under "Plan".
//
// The main window opens it as an MDI child: new TFPlan(app). Closing it stores a plan row being
// typed and deletes it.
class TFPlan : public QWidget
{
    Q_OBJECT

public:
    explicit TFPlan(TRukApplication& app, QWidget* parent = nullptr);
    ~TFPlan() override;

    TDPlan& plan() { return *m_plan; }
    ChoiceBox* customerChoice() const { return m_customer; }
    ChoiceBox* customerGroupChoice() const { return m_customerGroup; }
    ChoiceBox* goodsGroupChoice() const { return m_goodsGroup; }
    QComboBox* periodChoice() const { return m_period; }
    DateEdit* asOfEdit() const { return m_asOf; }
    QSpinBox* compareYearSpin() const { return m_compareYear; }
    QPushButton* runButton() const { return m_run; }
    QTabWidget* tabs() const { return m_tabs; }
    DataGrid* grid(TDPlan::Page page) const { return m_grids[page]; }
    BottomPanel* bottomPanel() const { return m_panel; }
    // The data set the navigator and the export work on; null before a run with a choice.
    DataSet* navigatorDataSet() const { return m_navigatorSet; }
    // Whether a tab is shown (all are hidden at opening).
    bool isPageShown(TDPlan::Page page) const;

    // "Vykonaj".
    void runQuery();
    void exportCurrent();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildChoices();
    void buildGrids();
    void pageChanged(int index);

    TRukApplication& m_app;
    std::unique_ptr<TDPlan> m_plan;
    ChoiceBox* m_customer;
    ChoiceBox* m_customerGroup;
    ChoiceBox* m_goodsGroup;
    QComboBox* m_period;
    DateEdit* m_asOf;
    QSpinBox* m_compareYear;
    QPushButton* m_run;
    QTabWidget* m_tabs;
    std::array<DataGrid*, TDPlan::PageCount> m_grids{};
    BottomPanel* m_panel;
    DataSet* m_navigatorSet = nullptr;
};
