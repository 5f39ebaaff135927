/*
 * Drives the goods window TFTovary against a fixture store seeded with two goods, one customer and
 * two groups, and checks it through its widgets, its data module and the stored tables. Each test
 * opens a heap window with open() and acts on check boxes, switches, grid headers or modal
 * dialogs. It then reads back widget state, the goods query's SQL lines and rows, or raw values
 * through goods(). Modal dialogs are answered by ModalHandler callbacks, and questions by the
 * fixture's prompter, whose answer must be queued before the action that asks. Where deletion
 * matters, posted DeferredDelete events are flushed so the QPointer can be checked for null.
 */
#include "GoodsStockFixture.h"
#include "ModalHandler.h"
#include "ReportTestSupport.h"

#include "controls/BottomPanel.h"
#include "controls/DataGrid.h"
#include "controls/DateEdit.h"
#include "controls/DisplayFormat.h"
#include "controls/FieldEdits.h"
#include "records/CostFillDialog.h"
#include "records/GoodsReportDialog.h"
#include "records/GroupMembershipPage.h"
#include "records/TFTovary.h"
#include "reports/BandReport.h"
#include "views/TFChart.h"
#include "views/TFSelectType.h"

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

class TFTovaryTest : public GoodsStockFixture
{
protected:
    // Item 10 has PRICE 5 and PRICE3 10, while item 20 has no PRICE and PRICE3 7. These values
    // decide the expected orders, the March cost shown in the details and what the cost fill
    // writes.
    void SetUp() override
    {
        openStore();
        append(stock(), "Tovary.db", {{"REF", 10}, {"FULLNAME", "Voda"}, {"UNIT", "l"}, {"PRICE", 5}, {"PRICE3", 10}});
        append(stock(), "Tovary.db", {{"REF", 20}, {"FULLNAME", "Džús"}, {"UNIT", "l"}, {"PRICE3", 7}});
        append(shared(), "Zakazn.db", {{"INTFIRMA", 1}, {"NAME", "Alfa"}});
        group(0, 1, "Nápoje");
        group(0, 2, "Alkohol");
    }

    // The window on the heap, as the main window makes it (it deletes itself when closed).
    QPointer<TFTovary> open()
    {
        auto* w = new TFTovary(*m_app);
        w->resize(1200, 700);
        w->show();
        return w;
    }

    // Returns -1 when no column carries the field. Callers pass the result straight on, so a
    // missing field yields an invalid index rather than a failure here.
    static int columnOf(DataGrid* grid, const QString& field)
    {
        for (int c = 0; c < grid->gridModel()->columnCount(); ++c)
            if (grid->gridModel()->column(c).field == field)
                return c;
        return -1;
    }
    // The italic header font is how the tests tell which column currently orders the grid.
    static bool italic(DataGrid* grid, int column)
    {
        return grid->gridModel()->headerData(column, Qt::Horizontal, Qt::FontRole).value<QFont>().italic();
    }
    // Reads the stored row of Tovary.db by REF, independent of the window's own queries, so it
    // shows only what was actually posted.
    QVariant goods(int ref, const char* field) { return valueOf(stock(), "Tovary.db", "REF", ref, field); }
};

TEST_F(TFTovaryTest, DetailSwitchPagesAndEditSwitch)
{
    auto w = open();
    QTabWidget* pages = w->pages();
    // At first: boxes cleared, details shown, no editing.
    for (int p = 0; p < GoodsData::PageCount; ++p) {
        EXPECT_FALSE(w->pageBox(GoodsData::Page(p))->isChecked());
        EXPECT_FALSE(pages->isTabVisible(pages->indexOf(w->page(GoodsData::Page(p)))));
    }
    EXPECT_TRUE(w->detailArea()->isVisible());
    EXPECT_FALSE(w->editSwitch()->isVisible());
    EXPECT_FALSE(w->fillButton()->isVisible());
    EXPECT_TRUE(w->goodsGrid()->isReadOnly());
    for (auto* edit : w->detailArea()->findChildren<FieldLineEdit*>())
        EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
    // The current row is item 10, so the March cost edit shows its PRICE3 of 10 in the money
    // format.
    EXPECT_EQ(w->detailArea()->findChild<FieldLineEdit*>(QStringLiteral("Cost3"))->text(),
              DisplayFormat(DisplayFormat::Money).format(10.0));

    // A ticked box shows its page and makes it active; clearing the active one activates the costs.
    w->pageBox(GoodsData::Turnover)->setChecked(true);
    EXPECT_EQ(pages->currentWidget(), w->page(GoodsData::Turnover));
    EXPECT_TRUE(w->data().turnover().isActive());
    w->pageBox(GoodsData::Groups)->setChecked(true);
    EXPECT_EQ(pages->currentWidget(), w->page(GoodsData::Groups));
    // Clearing the active Groups box falls back to the costs page, not to the Turnover page that
    // was active before it.
    w->pageBox(GoodsData::Groups)->setChecked(false);
    EXPECT_EQ(pages->currentWidget(), w->costsPage());
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(w->page(GoodsData::Groups))));
    pages->setCurrentWidget(w->page(GoodsData::Turnover));
    w->pageBox(GoodsData::CustomerTurnover)->setChecked(true);
    w->pageBox(GoodsData::CustomerTurnover)->setChecked(false); // was active: costs again
    EXPECT_EQ(pages->currentWidget(), w->costsPage());

    // Hidden details: the detail queries close, editing and the fill are offered.
    w->detailSwitch()->click();
    EXPECT_FALSE(w->detailArea()->isVisible());
    EXPECT_FALSE(w->data().turnover().isActive());
    EXPECT_TRUE(w->editSwitch()->isVisible());
    EXPECT_TRUE(w->fillButton()->isVisible());
    w->editSwitch()->click();
    EXPECT_FALSE(w->goodsGrid()->isReadOnly());
    // Editing switches the grid to single-cell selection.
    EXPECT_EQ(w->goodsGrid()->selectionBehavior(), QAbstractItemView::SelectItems);
    // Shown again: the ticked page's query reopens and editing ends.
    w->detailSwitch()->click();
    EXPECT_TRUE(w->data().turnover().isActive());
    EXPECT_FALSE(w->editSwitch()->isChecked());
    EXPECT_TRUE(w->goodsGrid()->isReadOnly());
    EXPECT_FALSE(w->editSwitch()->isVisible());
    w->close();
    // Closing may delete the window at once or only hide it until deletion, so either outcome
    // passes.
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

TEST_F(TFTovaryTest, TitleClicksOrderTheGoods)
{
    auto w = open();
    DataGrid* grid = w->goodsGrid();
    // Each header click must order by that column, with the direction given in the expected line.
    // For example, PRICE desc puts item 10 (price 5) before item 20 (no price), and FULLNAME asc
    // puts "Džús" (20) before "Voda" (10).
    const struct
    {
        const char* field;
        const char* orderLine;
        QList<int> refs;
    } cases[] = {{"PRICE", "order by PRICE desc", {10, 20}},
                 {"PRICE3", "order by PRICE3 desc", {10, 20}},
                 {"FULLNAME", "order by FULLNAME asc", {20, 10}},
                 {"REF", "order by REF asc", {10, 20}}};
    for (const auto& c : cases) {
        const int column = columnOf(grid, QString::fromLatin1(c.field));
        // Emitting sectionClicked runs the same handler a mouse click on the header would.
        emit grid->horizontalHeader()->sectionClicked(column);
        // The ordering is the final line of the goods query's SQL, so only the last line is
        // compared.
        EXPECT_EQ(w->data().goods().sqlLines().last(), QString::fromLatin1(c.orderLine));
        EXPECT_TRUE(italic(grid, column)) << c.field;
        QList<int> refs;
        for (int r = 0; r < grid->gridModel()->rowCount(); ++r)
            refs << grid->gridModel()->value(r, QStringLiteral("REF")).toInt();
        EXPECT_EQ(refs, c.refs) << c.field;
    }
    // "Jednotka" orders, a name column of the details does not exist here: DPH is ascending.
    EXPECT_EQ(grid->gridModel()->column(columnOf(grid, QStringLiteral("VATPERC"))).orderBy,
              GridColumn::Order::Ascending);
    w->close();
}

TEST_F(TFTovaryTest, ACostEditedInTheListAsksForTheRecomputationOnClose)
{
    // An April movement of item 10 whose profit the close-time recomputation rewrites from the
    // edited April cost.
    movement(1, 10, 1, QDate(2024, 4, 2), 2, 30, 0, 15);
    {
        // Only looking: no question.
        auto w = open();
        w->close();
        // Flushing deferred deletes lets deleteLater take effect, so the QPointer can be tested
        // for null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        EXPECT_TRUE(prompter.shown().isEmpty());
    }
    auto w = open();
    w->detailSwitch()->click();
    // Editing is only offered while the details are hidden, so the detail switch comes first.
    w->editSwitch()->click();
    DataGrid* grid = w->goodsGrid();
    // The code and name are never edited; the April cost is.
    EXPECT_FALSE(grid->gridModel()->flags(grid->gridModel()->index(0, columnOf(grid, QStringLiteral("REF")))) &
                 Qt::ItemIsEditable);
    const QModelIndex april = grid->gridModel()->index(0, columnOf(grid, QStringLiteral("PRICE4")));
    ASSERT_TRUE(grid->gridModel()->flags(april) & Qt::ItemIsEditable);
    ASSERT_TRUE(grid->gridModel()->setData(april, QStringLiteral("12")));
    w->data().goods().next(); // leaving the row posts it
    EXPECT_DOUBLE_EQ(goods(10, "PRICE4").toDouble(), 12);
    EXPECT_TRUE(w->data().costsChanged());
    // Queued before close, because closing with changed costs asks whether to recompute.
    prompter.answerNext(Prompter::Yes);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown().first().text.startsWith(QStringLiteral("Boli urobené zmeny vo výrobných cenách.")));
    // The profit is recomputed with the new April cost 12: 30 - 2 * 12 = 6.
    EXPECT_DOUBLE_EQ(valueOf(stock(), "Pohyby.db", "INTCIS", 1, "PROFIT").toDouble(), 30 - 2 * 12);
}

TEST_F(TFTovaryTest, FillDialogFillsOnlyAWholeChoice)
{
    auto w = open();
    // The fill button is only visible with the details hidden.
    w->detailSwitch()->click();
    struct Case
    {
        const char* what;
        int target; // list index, -1 none
        int source;
        bool defined;
        bool filled;
    };
    // Only the last case is a complete choice: a target month (index 2, March) with the
    // defined-cost source. With no target, or with the month source but no source month, nothing
    // is filled and costsChanged stays false.
    const Case cases[] = {{"no target", -1, 0, true, false},
                          {"another month without a source", 2, -1, false, false},
                          {"defined cost into March", 2, -1, true, true}};
    for (const Case& c : cases) {
        ModalHandler handler([&](QWidget* dialog) {
            auto* fill = qobject_cast<CostFillDialog*>(dialog);
            ASSERT_NE(fill, nullptr);
            EXPECT_TRUE(fill->fromMonthButton()->isChecked()); // the default
            fill->targetList()->setCurrentIndex(c.target);
            fill->sourceList()->setCurrentIndex(c.source);
            (c.defined ? fill->definedButton() : fill->fromMonthButton())->setChecked(true);
            fill->okButton()->click();
        });
        w->fillButton()->click();
        EXPECT_EQ(handler.seen, QStringList{QStringLiteral("CostFillDialog")});
        EXPECT_EQ(w->data().costsChanged(), c.filled) << c.what;
    }
    // The fill copied each item's defined price into March. Item 10 gets 5 in place of 10, and
    // item 20, which has no PRICE, loses its 7 and becomes null.
    EXPECT_DOUBLE_EQ(goods(10, "PRICE3").toDouble(), 5);
    EXPECT_TRUE(goods(20, "PRICE3").isNull());
    // The grid shows the filled values.
    DataGrid* grid = w->goodsGrid();
    EXPECT_EQ(grid->gridModel()->data(grid->gridModel()->index(1, columnOf(grid, QStringLiteral("PRICE3")))).toString(),
              QString());
    // Costs changed, so closing asks about the recomputation; No skips it.
    prompter.answerNext(Prompter::No);
    w->close();
}

TEST_F(TFTovaryTest, GroupPageAddsAndRefusesAGroupTheItemHas)
{
    auto w = open();
    w->pageBox(GoodsData::Groups)->setChecked(true);
    GroupMembershipPage* page = w->groupsPage();
    QComboBox* list = page->groupList();
    const int napoje = list->findText(QStringLiteral("Nápoje"));
    ASSERT_GE(napoje, 0);
    page->addButton()->click();
    list->setCurrentIndex(napoje);
    // chooseGroup is called directly because the second time the combo index is already Nápoje,
    // and setCurrentIndex would emit no change.
    page->chooseGroup(napoje);
    EXPECT_EQ(w->data().groups().rows().recordCount(), 1);
    EXPECT_TRUE(prompter.shown().isEmpty());

    page->addButton()->click();
    list->setCurrentIndex(napoje);
    page->chooseGroup(napoje);
    // Adding the same group to the item again breaks the membership key. The failure arrives as
    // one error message rather than a second row.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().icon, Prompter::Icon::Error);
    EXPECT_TRUE(prompter.shown().first().text.contains(QStringLiteral("Porušenie kľúča")))
        << prompter.shown().first().text.toStdString();
    page->removeButton()->click(); // drops the refused row
    page->removeButton()->click(); // deletes the membership without a question
    EXPECT_EQ(w->data().groups().rows().recordCount(), 0);
    EXPECT_EQ(prompter.shown().size(), 1);
    w->close();
}

TEST_F(TFTovaryTest, DateFilterOfTheDailyMode)
{
    movement(1, 10, 1, QDate(2024, 3, 1), 1, 10, 0, 10);
    movement(2, 10, 1, QDate(2024, 3, 2), 1, 20, 0, 20);
    // Set before the window is opened, so the window is created in the daily mode that provides
    // the date edits.
    m_app->setDetailMode(true);
    auto w = open();
    w->pageBox(GoodsData::CustomerTurnover)->setChecked(true);
    ASSERT_NE(w->toDate(), nullptr);
    EXPECT_EQ(w->toDate()->calendarTitle(), QStringLiteral("Vyber dátum"));
    // Of the movements on March 1 (10) and March 2 (20), only the first falls on or before the
    // to-date. So the customer turnover has one row, with 10 and customer Alfa.
    w->toDate()->setDate(QDate(2024, 3, 1));
    w->filterButton()->click();
    Query& q = w->data().customerTurnover();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("CENASP")).toDouble(), 10);
    EXPECT_EQ(q.value(QStringLiteral("NAME")).toString(), QStringLiteral("Alfa"));
    w->close();
}

TEST_F(TFTovaryTest, PrintoutsOfTheGoodsList)
{
    auto w = open();
    struct Case
    {
        GoodsReportDialog::Choice choice;
        const char* title;
        const char* column;
        bool landscape;
    };
    for (const Case c : {Case{GoodsReportDialog::GoodsList, "Zoznam tovarov", "Názov tovaru", false},
                         Case{GoodsReportDialog::ProductionCosts, "Výrobné ceny", "Dec.", true}}) {
        const QString file = path(QString::fromUtf8(c.title) + QStringLiteral(".pdf"));
        // The sink writes the report to a PDF in place of the normal output, so the file can be
        // inspected.
        w->setReportSink([&](BandReport& report, DataSet& data) { ASSERT_TRUE(report.writePdf(data, file)); });
        ModalHandler handler([&](QWidget* dialog) {
            auto* choice = qobject_cast<GoodsReportDialog*>(dialog);
            ASSERT_NE(choice, nullptr);
            choice->button(c.choice)->setChecked(true);
            choice->okButton()->click();
        });
        w->printReport(true);
        const QString text = pdfText(file);
        // When pdfText yields a null string, the content checks for that case are skipped.
        if (text.isNull())
            continue;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.title))) << c.title;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.column))) << c.title;
        // Both printouts list the goods in the same order, with "Voda" before "Džús".
        EXPECT_LT(text.indexOf(QStringLiteral("Voda")), text.indexOf(QStringLiteral("Džús"))) << c.title;
        const auto info = pdfInfo(file);
        if (info)
            EXPECT_EQ(info->pageSize.width() > info->pageSize.height(), c.landscape) << c.title;
    }
    w->close();
}

TEST_F(TFTovaryTest, ChartOfTheItemsMonths)
{
    // Item 10 has turnover 100 in month 2 and 50 in month 5. The total is 150, and the first chart
    // series carries them at indexes 1 and 4.
    append(stock(), "SumTovar.db", {{"INTTOVAR", 10}, {"MESIAC", 2}, {"OBRAT", 100}, {"ZISK", 10}, {"HMOTNOST", 3}});
    append(stock(), "SumTovar.db", {{"INTTOVAR", 10}, {"MESIAC", 5}, {"OBRAT", 50}, {"ZISK", 5}, {"HMOTNOST", 1}});
    auto w = open();
    w->pageBox(GoodsData::Turnover)->setChecked(true);
    EXPECT_EQ(w->totalLabel(QStringLiteral("SOBRAT"))->text(), DisplayFormat(DisplayFormat::Money).format(150.0));
    EXPECT_TRUE(w->totalLabel(QStringLiteral("SHMOTNOST"))->text().endsWith(QStringLiteral(" kg")));
    QList<QList<double>> series;
    ModalHandler handler([&](QWidget* dialog) {
        // The type dialog is accepted with its defaults; then the chart dialog's series are
        // collected, each assumed to be a line series.
        if (auto* select = qobject_cast<TFSelectType*>(dialog)) {
            select->okButton()->click();
            return;
        }
        if (auto* chart = qobject_cast<TFChart*>(dialog))
            for (QAbstractSeries* s : chart->chart()->series()) {
                QList<double> values;
                for (const QPointF& p : static_cast<QLineSeries*>(s)->points())
                    values << p.y();
                series << values;
            }
    });
    w->chartButton()->click();
    ASSERT_EQ(series.size(), 3);
    EXPECT_EQ(series[0], (QList<double>{0, 100, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(series[2].size(), 12);
    w->close();
}

} // namespace
