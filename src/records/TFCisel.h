#pragma once

#include "TDCisel.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class BandReport;
class BottomPanel;
class DataGrid;
class DataSet;
class QPushButton;
class QTabWidget;
class TRukApplication;
class TwoListDialog;

// "Číselníky": the code-lists window over TDCisel. Five pages: the goods, customer and stock
// groups (edited in their grids, with "Uložiť zmeny", "Zrušiť zmeny", "Vymaž", "Zostava" and on
// the customer groups "Zákaznici"), the goods items of the store and the firms with their tracked
// flags. The tool row holds the navigator of the current page, "Export do súboru" and "Zavri".
// In a stocks-only installation only the stock groups can be reached. Closing asks about every
// kind with unsaved changes (goods, customers, stocks); Cancel keeps the window open. Layouts are
// kept under "Ciselniky".
//
// The main window opens it as an MDI child: new TFCisel(app). Closing it deletes it.
class TFCisel : public QWidget
{
    Q_OBJECT

public:
    enum Page { GoodsGroupsPage = 0, CustomerGroupsPage = 1, StockGroupsPage = 2, ItemsPage = 3, FirmsPage = 4 };

    // Opens the data sets; raises EngineError when they cannot be opened.
    explicit TFCisel(TRukApplication& app, QWidget* parent = nullptr);
    ~TFCisel() override;

    TDCisel& data() { return *m_data; }
    QTabWidget* pages() const { return m_pages; }
    DataGrid* grid(int page) const { return m_grids[page]; }
    BottomPanel* toolRow() const { return m_toolRow; }
    // The data set of a page (the navigator and the export follow the current page's).
    DataSet* dataSet(int page) const;

    // The buttons of a group page (kind = page).
    QPushButton* saveButton(int kind) const { return m_groupButtons[kind].save; }
    QPushButton* cancelButton(int kind) const { return m_groupButtons[kind].cancel; }
    QPushButton* deleteButton(int kind) const { return m_groupButtons[kind].remove; }
    QPushButton* reportButton(int kind) const { return m_groupButtons[kind].report; }
    QPushButton* customersButton() const { return m_customersButton; }
    // The marking buttons of the goods items: "Označ", "Vymaž", "Označ všetky", "Vymaž všetky".
    QPushButton* markButton(int which) const { return m_markButtons[which]; }

    // Brings the window to its first page again (the stock groups in a stocks-only
    // installation); the main window calls it whenever the command opens the window.
    Q_INVOKABLE void reopened();

    void deleteGroup(int kind);
    void printGroups(int kind);
    void assignCustomers();
    void exportCurrent();

    // How printouts are shown: the preview window (default) or a callback (tests, PDF).
    void setReportSink(std::function<void(BandReport&, DataSet&)> sink) { m_sink = std::move(sink); }
    // How the customer assignment dialog is run: true for OK (default: exec()).
    void setDialogRunner(std::function<bool(TwoListDialog&)> runner) { m_dialogRunner = std::move(runner); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct GroupButtons
    {
        QPushButton* save = nullptr;
        QPushButton* cancel = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* report = nullptr;
    };

    QWidget* buildGroupPage(int kind);
    QWidget* buildItemsPage();
    QWidget* buildFirmsPage();
    void updateGroupButtons(int kind);
    void orderGroups(int kind, const QString& field);
    void orderItems(const QString& field);
    void firmClicked(const QModelIndex& index);
    // Runs an action; an engine error is shown with its message.
    void guarded(const std::function<void()>& action);

    TRukApplication& m_app;
    std::unique_ptr<TDCisel> m_data;
    QTabWidget* m_pages;
    BottomPanel* m_toolRow;
    std::array<DataGrid*, 5> m_grids{};
    std::array<GroupButtons, TDCisel::KindCount> m_groupButtons{};
    QPushButton* m_customersButton = nullptr;
    std::array<QPushButton*, 4> m_markButtons{};
    std::function<void(BandReport&, DataSet&)> m_sink;
    std::function<bool(TwoListDialog&)> m_dialogRunner;
};
