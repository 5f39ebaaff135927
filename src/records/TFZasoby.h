#pragma once

#include "StockData.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class BandReport;
class BottomPanel;
class DataGrid;
class DataSet;
class FieldLineEdit;
class GroupMembershipPage;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QToolButton;
class TRukApplication;

// "Evidencia zásob": the stock items of the store and year on the left; on the right the
// current item's month-end stock from the warehouse beside the inventory entered here, its
// stock groups, and the warehouse and inventory values summed per stock group and month. The
// charts and printouts show the twelve months of the item or of the current group. Layouts are
// kept under "Retainer".
class TFZasoby : public QWidget
{
    Q_OBJECT

public:
    enum PageIndex { InventoryPage, GroupsPage, TotalsPage };

    // Opens the stock list; raises EngineError when it cannot be opened.
    explicit TFZasoby(TRukApplication& app, QWidget* parent = nullptr);
    ~TFZasoby() override;

    StockData& data() { return *m_data; }
    DataGrid* stockGrid() const { return m_stockGrid; }
    DataGrid* totalsGrid() const { return m_totalsGrid; }
    QToolButton* detailSwitch() const { return m_detailSwitch; }
    QWidget* detailArea() const { return m_detailArea; }
    QTabWidget* pages() const { return m_pages; }
    GroupMembershipPage* groupsPage() const { return m_groupsPage; }
    BottomPanel* toolRow() const { return m_tools; }
    // The inventory's field editor of a field ("IPRICE3", "WEIGHT12", ...).
    FieldLineEdit* inventoryEdit(const QString& field) const;
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    // "   Graf  ", "  Náhľad" and "      Tlač" of the inventory page (0) and of the totals (1).
    QPushButton* chartButton(int page) const { return m_chart[page]; }
    QPushButton* previewButton(int page) const { return m_preview[page]; }
    QPushButton* printButton(int page) const { return m_print[page]; }

    // What the buttons do; `totals` picks the group totals instead of the item.
    void setDetailShown(bool shown);
    void showChart(bool totals);
    void printMonths(bool totals, bool preview);
    void exportStock();

    // Where a printout goes instead of the preview or the printer (tests, PDF).
    void setReportSink(std::function<void(BandReport&, DataSet&)> sink) { m_sink = std::move(sink); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildDetailArea();
    QWidget* buildInventoryPage();
    QWidget* buildTotalsPage();
    // "   Graf  ", "  Náhľad" and "      Tlač" of the item's (or the totals') months.
    void addMonthButtons(QWidget* page, QHBoxLayout* row, bool totals);
    void focusMoved(QWidget* from, QWidget* to);
    // Posts a pending inventory edit before the months are read; false when refused.
    bool savedForMonths();

    TRukApplication& m_app;
    std::unique_ptr<StockData> m_data;
    BottomPanel* m_tools = nullptr;
    QToolButton* m_detailSwitch = nullptr;
    DataGrid* m_stockGrid = nullptr;
    DataGrid* m_totalsGrid = nullptr;
    QWidget* m_detailArea = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_inventoryPage = nullptr;
    GroupMembershipPage* m_groupsPage = nullptr;
    QList<FieldLineEdit*> m_inventoryEdits;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_chart[2] = {};
    QPushButton* m_preview[2] = {};
    QPushButton* m_print[2] = {};
    bool m_asking = false;
    std::function<void(BandReport&, DataSet&)> m_sink;
};
