#pragma once

#include "GoodsData.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class BandReport;
class BottomPanel;
class DataGrid;
class DataSet;
class DateEdit;
class FieldLineEdit;
class GroupMembershipPage;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class TRukApplication;

// "Evidencia tovarov": the goods of the store and year with their weight and production costs
// on the left; on the right the detail area of the current item: a header, the monthly
// production costs and, by check box, its customer turnover, its movements or months and its
// goods groups. With the detail area hidden the costs can be edited in the list and a month
// filled for all items. Prints the goods list or the production costs; draws the item's months.
// Layouts are kept under "Tovary".
class TFTovary : public QWidget
{
    Q_OBJECT

public:
    // Opens the goods list; raises EngineError when it cannot be opened.
    explicit TFTovary(TRukApplication& app, QWidget* parent = nullptr);
    ~TFTovary() override;

    GoodsData& data() { return *m_data; }
    DataGrid* goodsGrid() const { return m_goodsGrid; }
    QToolButton* detailSwitch() const { return m_detailSwitch; }
    QToolButton* editSwitch() const { return m_editSwitch; }
    QPushButton* fillButton() const { return m_fillButton; }
    QWidget* detailArea() const { return m_detailArea; }
    QTabWidget* pages() const { return m_pages; }
    QCheckBox* pageBox(GoodsData::Page page) const { return m_boxes[page]; }
    QWidget* page(GoodsData::Page page) const { return m_pageWidgets[page]; }
    QWidget* costsPage() const { return m_costsPage; }
    DataGrid* customerGrid() const { return m_customerGrid; }
    DataGrid* turnoverGrid() const { return m_turnoverGrid; }
    GroupMembershipPage* groupsPage() const { return m_groupsPage; }
    DateEdit* fromDate() const { return m_from; }
    DateEdit* toDate() const { return m_to; }
    QPushButton* filterButton() const { return m_filterButton; }
    QPushButton* chartButton() const { return m_chartButton; }
    BottomPanel* toolRow() const { return m_tools; }
    // The totals of the monthly page by field (SOBRAT, SZISK, SHMOTNOST, MNSP).
    QLabel* totalLabel(const QString& field) const;

    // What the buttons do.
    void setDetailShown(bool shown);
    void setEditing(bool on);
    void fillCosts();
    void applyDateFilter();
    void showChart();
    // Asks for the printout and previews (or prints) it.
    void printReport(bool preview);
    void exportGoods();

    // Where a printout goes instead of the preview or the printer (tests, PDF).
    void setReportSink(std::function<void(BandReport&, DataSet&)> sink) { m_sink = std::move(sink); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildDetailArea();
    QWidget* buildCostsPage();
    QWidget* buildCustomerPage();
    QWidget* buildTurnoverPage();
    void pageBoxToggled(GoodsData::Page page, bool on);
    void orderGoods(const QString& field);
    void fillTotals();

    TRukApplication& m_app;
    std::unique_ptr<GoodsData> m_data;
    BottomPanel* m_tools = nullptr;
    QToolButton* m_detailSwitch = nullptr;
    QToolButton* m_editSwitch = nullptr;
    QPushButton* m_fillButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_previewButton = nullptr;
    DataGrid* m_goodsGrid = nullptr;
    QWidget* m_detailArea = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_costsPage = nullptr;
    std::array<QCheckBox*, GoodsData::PageCount> m_boxes{};
    std::array<QWidget*, GoodsData::PageCount> m_pageWidgets{};
    DataGrid* m_customerGrid = nullptr;
    DataGrid* m_turnoverGrid = nullptr;
    GroupMembershipPage* m_groupsPage = nullptr;
    DateEdit* m_from = nullptr;
    DateEdit* m_to = nullptr;
    QPushButton* m_filterButton = nullptr;
    QPushButton* m_chartButton = nullptr;
    QList<QLabel*> m_totals;
    std::function<void(BandReport&, DataSet&)> m_sink;
};
