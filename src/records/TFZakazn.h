#pragma once

#include "CustomerCards.h"
#include "TFNavsteva.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class BandReport;
class BottomPanel;
class ChoiceBox;
class DataGrid;
class DataSet;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class TRukApplication;

// "Zákaznícke karty": the tracked customers on the left; on the right, for the current one, the
// header with the firm's data, the save, cancel, card and chart buttons and four pages: the
// card, the visits, the monthly turnover and the groups with the link to the accounting
// program's firm. "Detailné informácie" shows or hides the right-hand side. Visits open in the
// visit window (TFNavsteva). Layouts are kept under "Zakaznici".
//
// The main window opens it as an MDI child: new TFZakazn(app, mdiArea). Closing it deletes it.
class TFZakazn : public QWidget
{
    Q_OBJECT

public:
    enum Page { CardPage, VisitsPage, TurnoverPage, GroupsPage };

    // Opens the data (raises EngineError when a table cannot be opened). Visit windows go into
    // `mdi`; without one they are windows of their own.
    TFZakazn(TRukApplication& app, QMdiArea* mdi = nullptr, QWidget* parent = nullptr);
    ~TFZakazn() override;

    CustomerCards& data() { return *m_data; }
    DataGrid* customerGrid() const { return m_customerGrid; }
    DataGrid* visitGrid() const { return m_visitGrid; }
    DataGrid* monthGrid() const { return m_monthGrid; }
    DataGrid* groupGrid() const { return m_groupGrid; }
    QTabWidget* pages() const { return m_pages; }
    QWidget* detailArea() const { return m_detail; }
    QToolButton* detailButton() const { return m_detailButton; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* cardButton() const { return m_cardButton; }
    QPushButton* chartButton() const { return m_chartButton; }
    QPushButton* printCardButton() const { return m_printCard; }
    QPushButton* printVisitsButton() const { return m_printVisits; }
    QPushButton* chooseFirmButton() const { return m_chooseFirm; }
    QPushButton* unlinkButton() const { return m_unlink; }
    QPushButton* addGroupButton() const { return m_addGroup; }
    QPushButton* removeGroupButton() const { return m_removeGroup; }
    ChoiceBox* groupChoice() const { return m_groupChoice; }
    QAction* newVisitAction() const { return m_newVisit; }
    QAction* openVisitAction() const { return m_openVisit; }
    QAction* deleteVisitAction() const { return m_deleteVisit; }
    QMenu* visitMenu() const { return m_visitMenu; }
    // The header's texts: the firm's name and the lines under it.
    QString headerText() const;
    bool isCardPageVisible() const;
    // The visit window, once opened.
    TFNavsteva* visitWindow() const { return m_visitWindow; }

    // The actions of the buttons and menus.
    void toggleCard();
    void toggleDetail();
    void openVisit();
    void newVisit();
    void deleteVisit();
    void addGroup();
    void chooseFirm();
    void unlinkFirm();
    void showChart();
    void printCard();
    void printVisits();
    void exportCustomers();

    // How printouts are shown: the preview window (default) or straight to a callback (tests,
    // PDF).
    void setReportSink(std::function<void(BandReport&, DataSet&)> sink) { m_sink = std::move(sink); }
    // The firm-selection dialog, replaceable for tests: it gets the firm list and returns the
    // chosen INTFIRMA, or a null string when cancelled.
    using FirmChooser = std::function<QString(Query& firms)>;
    void setFirmChooser(FirmChooser chooser) { m_firmChooser = std::move(chooser); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildCardPage();
    QWidget* buildVisitsPage();
    QWidget* buildTurnoverPage();
    QWidget* buildGroupsPage();
    void customerChanged();
    void updateCard();
    void updateVisitMenu();
    void updatePageButtons();
    void print(int kind);

    TRukApplication& m_app;
    QPointer<QMdiArea> m_mdi;
    std::unique_ptr<CustomerCards> m_data;
    DataGrid* m_customerGrid = nullptr;
    DataGrid* m_visitGrid = nullptr;
    DataGrid* m_monthGrid = nullptr;
    DataGrid* m_groupGrid = nullptr;
    BottomPanel* m_panel = nullptr;
    QWidget* m_detail = nullptr;
    QToolButton* m_detailButton = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_cardPage = nullptr;
    QWidget* m_firstCardField = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_dic = nullptr;
    QLabel* m_phone = nullptr;
    QLabel* m_fax = nullptr;
    QLabel* m_address = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_cardButton = nullptr;
    QPushButton* m_chartButton = nullptr;
    QPushButton* m_printCard = nullptr;
    QPushButton* m_printVisits = nullptr;
    QPushButton* m_chooseFirm = nullptr;
    QPushButton* m_unlink = nullptr;
    QPushButton* m_addGroup = nullptr;
    QPushButton* m_removeGroup = nullptr;
    ChoiceBox* m_groupChoice = nullptr;
    QWidget* m_groupPanel = nullptr;
    QMenu* m_visitMenu = nullptr;
    QAction* m_newVisit = nullptr;
    QAction* m_openVisit = nullptr;
    QAction* m_deleteVisit = nullptr;
    QPointer<TFNavsteva> m_visitWindow;
    std::function<void(BandReport&, DataSet&)> m_sink;
    FirmChooser m_firmChooser;
};
