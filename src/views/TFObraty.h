#pragma once

#include "DailyTurnoverData.h"

#include <QWidget>
#include <array>
#include <memory>

class BottomPanel;
class DataGrid;
class DataSet;
class QCheckBox;
class QTabWidget;
class TDM;
class TRukApplication;

// "Evidencia obratov": the turnover browser of the daily mode, over the movements of the chosen
// store and year. The turnover of every day always shows; four check boxes add the tabs of the
// year's turnover by customer, goods item, customer group and goods group (each runs while its
// box is ticked). Clickable titles re-order a grid; the navigator and the export follow the
// active tab. Layouts are kept under "Obraty".
//
// The main window opens it as an MDI child: new TFObraty(app, dataModule). Closing it deletes it.
class TFObraty : public QWidget
{
    Q_OBJECT

public:
    using Set = DailyTurnoverData::Set;

    // Opens the days; raises TVaxolException or EngineError when they cannot be opened. Lookups
    // go through `lookups` (the main data module) when given.
    explicit TFObraty(TRukApplication& app, TDM* lookups = nullptr, QWidget* parent = nullptr);
    ~TFObraty() override;

    DailyTurnoverData& data() { return *m_data; }
    // By set; the set's index is also its tab's page index.
    DataGrid* grid(Set which) const { return m_grids[which]; }
    QCheckBox* checkBox(Set which) const { return m_checks[which]; }
    QTabWidget* tabs() const { return m_tabs; }
    BottomPanel* bottomPanel() const { return m_panel; }
    // The result set the navigator and the export work on.
    DataSet* navigatorDataSet() const { return &m_data->set(m_navigatorSet); }

    void exportCurrent();

private:
    void buildGrids();
    void showSet(Set which, bool shown);
    void order(Set which, const QString& field);
    void bindNavigator(Set which);

    TRukApplication& m_app;
    std::unique_ptr<DailyTurnoverData> m_data;
    std::array<DataGrid*, DailyTurnoverData::SetCount> m_grids{};
    std::array<QCheckBox*, DailyTurnoverData::SetCount> m_checks{};
    QTabWidget* m_tabs;
    BottomPanel* m_panel;
    Set m_navigatorSet = Set::Days;
};
