#pragma once

#include "MovementQuery.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class BandReport;
class BottomPanel;
class ChoiceBox;
class DataGrid;
class DataSet;
class DateEdit;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TDM;
class TRukApplication;

// "Sumarizácia obratov a ziskov": the turnover query screen over the movements of the daily
// mode. The parameter panel chooses a customer or customer group, a goods item or goods group,
// a first and a last date and the kind of the table of totals; "Vykonaj" runs the query. The tab
// "Všetky obraty" lists the matching movements, the tab "Podľa typu" the table of totals of the
// executed kind. Clickable titles re-order a grid (its title in italics). Prints the movement
// report or the report of the table of totals, and exports the navigator's result set. The
// layouts of the type grids are kept under "Summary".
//
// The main window opens it as an MDI child: new TFSuma(app, dm). Closing it deletes it.
class TFSuma : public QWidget
{
    Q_OBJECT

public:
    // Opens the movements of the year; raises TVaxolException or EngineError when they cannot be
    // opened. `dm` (the main data module) outlives the window.
    TFSuma(TRukApplication& app, TDM& dm, QWidget* parent = nullptr);
    ~TFSuma() override;

    MovementQuery& query() { return *m_query; }

    // The parameter panel.
    QCheckBox* customerCheck() const { return m_customerCheck; }
    QCheckBox* goodsCheck() const { return m_goodsCheck; }
    QCheckBox* fromCheck() const { return m_fromCheck; }
    QCheckBox* toCheck() const { return m_toCheck; }
    QRadioButton* customerGroupRadio() const { return m_customerGroup; }
    QRadioButton* customerRecordRadio() const { return m_customerRecord; }
    QRadioButton* goodsGroupRadio() const { return m_goodsGroup; }
    QRadioButton* goodsRecordRadio() const { return m_goodsRecord; }
    ChoiceBox* customerChoice() const { return m_customerChoice; }
    ChoiceBox* goodsChoice() const { return m_goodsChoice; }
    DateEdit* fromEdit() const { return m_fromEdit; }
    DateEdit* toEdit() const { return m_toEdit; }
    QRadioButton* tableRadio(MovementQuery::Kind kind) const { return m_tableRadios[int(kind)]; }
    QPushButton* executeButton() const { return m_execute; }
    // The values of "Obrat:", "Množstvo:", "Hmotnosť:" and "Zisk:".
    QLabel* totalLabel(int index) const { return m_totalValues[index]; }

    QTabWidget* tabs() const { return m_tabs; }
    DataGrid* grid(MovementQuery::Set which) const { return m_grids[which]; }
    BottomPanel* bottomPanel() const { return m_panel; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* previewButton() const { return m_preview; }
    // The result set the navigator and the export work on (null after "Bez tabuľky" on the tab
    // "Podľa typu").
    DataSet* navigatorDataSet() const { return m_navigatorSet; }

    // The choices as the panel shows them; a ticked date field with text that is no date holds an
    // invalid date.
    MovementQuery::Choices choices() const;
    // "Vykonaj": false when a date was refused or the query failed (the message was shown).
    bool execute();
    // The print and preview buttons.
    void printReport(bool preview);
    void exportCurrent();

    // How printouts are shown: the printer or the preview window (default), or a callback
    // (tests) that gets the report, its result set and whether it would have been previewed.
    using ReportSink = std::function<void(BandReport&, DataSet&, bool preview)>;
    void setReportSink(ReportSink sink) { m_sink = std::move(sink); }

private:
    QWidget* buildPanel();
    void buildGrids();
    void updateEnabled();
    void updateChoiceSource(bool customer);
    bool checkDate(QCheckBox* check, DateEdit* edit, const QString& title);
    void order(MovementQuery::Set which, const QString& field, bool descending);
    void bindNavigator();
    void showTotals();

    TRukApplication& m_app;
    TDM& m_dm;
    std::unique_ptr<MovementQuery> m_query;

    QCheckBox* m_customerCheck;
    QCheckBox* m_goodsCheck;
    QCheckBox* m_fromCheck;
    QCheckBox* m_toCheck;
    QLabel* m_customerLabel;
    QLabel* m_goodsLabel;
    QLabel* m_fromLabel;
    QLabel* m_toLabel;
    QGroupBox* m_customerBox;
    QGroupBox* m_goodsBox;
    QRadioButton* m_customerGroup;
    QRadioButton* m_customerRecord;
    QRadioButton* m_goodsGroup;
    QRadioButton* m_goodsRecord;
    ChoiceBox* m_customerChoice;
    ChoiceBox* m_goodsChoice;
    DateEdit* m_fromEdit;
    DateEdit* m_toEdit;
    std::array<QRadioButton*, 5> m_tableRadios{};
    QPushButton* m_execute;
    std::array<QLabel*, 4> m_totalValues{};

    QTabWidget* m_tabs;
    std::array<DataGrid*, MovementQuery::Totals> m_grids{};
    BottomPanel* m_panel;
    QPushButton* m_print;
    QPushButton* m_preview;
    DataSet* m_navigatorSet = nullptr;
    ReportSink m_sink;
};
