/*
 * Drives the planning window over the fixture's data as a user would. Each test uses the choice
 * boxes, the period list, the comparison year spin box, the run button, the tabs and the grids,
 * then checks the plan's data sets, tab visibility, messages and rows stored in Plan.db. A
 * scripted file chooser answers the export's save request, so the export writes to a path the test
 * gives. The window is built after the fixture data exists, stays alive when closed so it can be
 * inspected, and is destroyed in TearDown. The last test opens the window through the main
 * window's menu action.
 */
#include "PlanFixture.h"

#include "app/FileChooser.h"
#include "app/Registry.h"
#include "controls/BottomPanel.h"
#include "controls/ChoiceBox.h"
#include "controls/DataGrid.h"
#include "controls/DateEdit.h"
#include "controls/RecordNavigator.h"
#include "engine/Query.h"
#include "plan/TFPlan.h"
#include "shell/TFMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using Page = TDPlan::Page;

class PlanWindow : public PlanFixture
{
protected:
    // The base SetUp must run first so that the 2023 application exists before the window is built
    // on it.
    void SetUp() override
    {
        PlanFixture::SetUp();
        window = std::make_unique<TFPlan>(*app);
        // With delete-on-close off, close() only hides the window, and the unique_ptr still owns
        // it when tests inspect it after closing.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1100, 600);
        window->show();
    }
    // Destroys the window before the fixture's application is destroyed.
    void TearDown() override { window.reset(); }

    // The user picks the entry of the key from the list ("-1": the blank entry).
    static void choose(ChoiceBox* box, const char* key)
    {
        // "-1" selects the blank entry. The ASSERT ends this helper, not the test, when the key is
        // missing.
        const int index = box->findData(s(key));
        ASSERT_GE(index, 0) << key;
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so the signal is raised by hand to get the
        // window's reaction to a user pick.
        Q_EMIT box->activated(index);
    }

    // "1" for each tab shown, in the tabs' order.
    QString shownTabs() const
    {
        QString out;
        // Pages are checked in tab order, so March by goods group reads "011011".
        for (int page = 0; page < TDPlan::PageCount; ++page)
            out += window->isPageShown(Page(page)) ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    }

    QString cell(Page page, int row, int column) const
    {
        const DataGrid* grid = window->grid(page);
        // Reads the text the grid's model shows for the cell.
        return grid->gridModel()->index(row, column).data().toString();
    }

    // Members are destroyed in reverse order, so the window goes before the guard and chooser it
    // may call.
    ScriptedFileChooser chooser;
    FileChooserGuard chooserGuard{chooser};
    std::unique_ptr<TFPlan> window;
};

TEST_F(PlanWindow, OpensWithTheDefaultsAndRunsWithoutAChoice)
{
    EXPECT_EQ(window->windowTitle(), s("Plánovanie predaja"));
    // Indexes 0–11 are the months, 12–15 the quarters, 16–17 the half-years and 18 the year; the
    // run's period is index+1.
    EXPECT_EQ(window->periodChoice()->count(), 19);
    EXPECT_EQ(window->periodChoice()->currentText(), s("Január"));
    EXPECT_EQ(window->periodChoice()->itemText(18), s("Celý rok"));
    EXPECT_FALSE(window->periodChoice()->isEditable());
    // The comparison year starts at the opened year, 2023.
    EXPECT_EQ(window->compareYearSpin()->value(), 2023);
    EXPECT_EQ(window->compareYearSpin()->minimum(), 1990);
    EXPECT_EQ(window->compareYearSpin()->maximum(), 2050);
    EXPECT_EQ(window->asOfEdit()->date(), QDate::currentDate());
    EXPECT_EQ(window->asOfEdit()->calendarTitle(), s("Od dátumu"));
    // The customers are the A customers by name, below the blank entry.
    QStringList customers;
    for (int i = 0; i < window->customerChoice()->count(); ++i)
        customers << window->customerChoice()->itemText(i);
    // Beta, marked "N", is missing; Alfa and Gama follow the blank entry.
    EXPECT_EQ(customers, QStringList({QString(), s("Alfa"), s("Gama")}));
    EXPECT_EQ(shownTabs(), s("000000"));
    EXPECT_EQ(window->tabs()->tabText(4), s("Plnenie - Zákazníci"));

    // Nothing chosen: every tab stays hidden, the navigator has no data and the export does
    // nothing.
    window->runButton()->click();
    EXPECT_EQ(shownTabs(), s("000000"));
    EXPECT_EQ(window->navigatorDataSet(), nullptr);
    EXPECT_FALSE(window->bottomPanel()->navigator()->nextButton()->isEnabled());
    window->bottomPanel()->exportButton()->click();
    EXPECT_TRUE(chooser.requests().isEmpty());
    // The run still shows the query caption, and the progress display is closed again afterwards.
    EXPECT_EQ(progress.captions.last(), s("Vykonávam zadaný dotaz"));
    EXPECT_FALSE(progress.isOpen());
}

TEST_F(PlanWindow, ChoicesEmptyEachOther)
{
    ChoiceBox* customer = window->customerChoice();
    ChoiceBox* customerGroup = window->customerGroupChoice();
    ChoiceBox* goods = window->goodsGroupChoice();
    // The order is goods group, customer, customer group, matching the expected lists below.
    const auto keys = [&] { return QStringList{goods->key(), customer->key(), customerGroup->key()}; };

    choose(goods, "1");
    choose(customer, "10"); // empties the goods group: the run is by customer
    EXPECT_EQ(keys(), QStringList({s("-1"), s("10"), s("-1")}));
    // The period is still index 0, January, so the run is for period 1.
    window->runButton()->click();
    EXPECT_EQ(window->plan().mode(), TDPlan::Mode::Customer);
    // The fulfilment by goods group opens first for a customer run.
    EXPECT_EQ(window->tabs()->currentIndex(), int(TDPlan::PlnenieTovSk));
    EXPECT_EQ(window->navigatorDataSet(), &window->plan().plnenieTovSk());
    EXPECT_EQ(shownTabs(), s("100100")); // January: the plan by goods group too

    choose(customerGroup, "7"); // empties the customer and the goods group
    EXPECT_EQ(keys(), QStringList({s("-1"), s("-1"), s("7")}));
    choose(goods, "2");
    EXPECT_EQ(keys(), QStringList({s("2"), s("-1"), s("-1")}));
    choose(customerGroup, "-1"); // the blank still empties the goods group
    EXPECT_EQ(keys(), QStringList({s("-1"), s("-1"), s("-1")}));

    // A click on the goods group list that chooses nothing empties the customer group but keeps
    // the customer.
    customer->setKey(10);
    // setKey does not emit activated, so both keys stay set until the next user pick.
    customerGroup->setKey(7);
    choose(goods, "-1");
    EXPECT_EQ(keys(), QStringList({s("-1"), s("10"), s("-1")}));
}

TEST_F(PlanWindow, QuarterOfAGoodsGroupShowsTheTwoFulfilmentTabs)
{
    choose(window->goodsGroupChoice(), "1");
    // Index 12 is period 13, the first quarter.
    window->periodChoice()->setCurrentIndex(12);
    ASSERT_EQ(window->periodChoice()->currentText(), s("1. štvrťrok"));
    window->runButton()->click();
    EXPECT_EQ(shownTabs(), s("000011"));
    EXPECT_EQ(window->tabs()->currentIndex(), int(TDPlan::PlnenieZakaz));
    // Longer periods have no editable plan rows.
    EXPECT_FALSE(window->plan().planZakaznici().isActive());
    // Months 1 to 3: the April plan of Alfa does not count.
    Query& byCustomer = window->plan().plnenieZakaz();
    ASSERT_TRUE(byCustomer.locate(s("INTFIRMA"), 10));
    EXPECT_DOUBLE_EQ(byCustomer.value(s("PLANOBRAT")).toDouble(), 1000);
    EXPECT_EQ(window->grid(Page::PlnenieZakaz)->gridModel()->rowCount(), 2);
    EXPECT_EQ(cell(Page::PlnenieZakaz, 0, 1), s("Alfa"));
    const auto title = [&](Page page, int column) {
        return window->grid(page)->gridModel()->headerData(column, Qt::Horizontal).toString();
    };
    // The two fulfilment grids title this column with different spacing, and each is pinned
    // exactly.
    EXPECT_EQ(title(Page::PlnenieZakaz, 5), s("Rel.Pln. -  Hmotnosť"));
    EXPECT_EQ(title(Page::PlnenieZakSk, 5), s("Rel.Pln. - Hmotnosť"));
    EXPECT_EQ(title(Page::PlnenieZakSk, 1), s("Zákaznícka skupina"));
    // Fulfilment grids are read only.
    EXPECT_TRUE(window->grid(Page::PlnenieZakaz)->isReadOnly());

    // The navigator follows the tab; the export writes the tab's result set.
    window->tabs()->setCurrentIndex(Page::PlnenieZakSk);
    EXPECT_EQ(window->navigatorDataSet(), &window->plan().plnenieZakSk());
    const QString file = path(s("zakskup.csv"));
    // The scripted chooser answers the export's next save request with this path.
    chooser.answerNext(file);
    window->bottomPanel()->exportButton()->click();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    // The export writes semicolon-separated values with the field names as the first line.
    EXPECT_TRUE(text.startsWith(s("PLANOBRAT;"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("Veľkoobchod"))) << text.toStdString();
}

TEST_F(PlanWindow, NewPlanRowOfACustomer)
{
    choose(window->goodsGroupChoice(), "1");
    window->periodChoice()->setCurrentIndex(2); // March
    // With 2022 as the comparison year, the plan rows show that year's values.
    window->compareYearSpin()->setValue(2022);
    window->runButton()->click();
    EXPECT_EQ(shownTabs(), s("011011"));
    window->tabs()->setCurrentIndex(Page::PlanZakaznici);
    Table& plans = window->plan().planZakaznici();
    EXPECT_EQ(window->navigatorDataSet(), &plans);

    // The rows name their customers, also Beta who is no longer an A customer, and show the
    // comparison year's plan.
    DataGrid* grid = window->grid(Page::PlanZakaznici);
    ASSERT_EQ(grid->gridModel()->rowCount(), 2);
    EXPECT_EQ(cell(Page::PlanZakaznici, 0, 0), s("marec"));
    EXPECT_EQ(cell(Page::PlanZakaznici, 0, 1), s("Alfa"));
    EXPECT_EQ(cell(Page::PlanZakaznici, 1, 1), s("Beta"));
    // Column 5 holds a comparison value for Alfa, which has a 2022 plan row, and is empty for
    // Beta, which has none.
    EXPECT_FALSE(cell(Page::PlanZakaznici, 0, 5).isEmpty());
    EXPECT_TRUE(cell(Page::PlanZakaznici, 1, 5).isEmpty());

    // Insert starts a row; its customer comes from the list of A customers.
    grid->setFocus();
    grid->setCurrentIndex(grid->gridModel()->index(1, 1));
    // Insert on the grid starts a new record, putting the table into Insert state.
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(plans.state(), DataSet::State::Insert);
    // recNo gives the grid row of the record being inserted.
    const QModelIndex nameCell = grid->gridModel()->index(plans.recNo(), 1);
    grid->setCurrentIndex(nameCell);
    grid->edit(nameCell);
    // The customer column edits through a combo box found by this object name.
    auto* editor = grid->findChild<QComboBox*>(s("lookupEditor"));
    ASSERT_NE(editor, nullptr);
    QStringList offered;
    for (int i = 0; i < editor->count(); ++i)
        offered << editor->itemText(i);
    EXPECT_EQ(offered, QStringList({s("Alfa"), s("Gama")}));
    editor->setCurrentIndex(editor->findText(s("Gama")));
    // As in choose, activated is emitted by hand to apply the pick.
    Q_EMIT editor->activated(editor->currentIndex());
    // Column 3 is the turnover stored as OBRAT below.
    ASSERT_TRUE(grid->gridModel()->setData(grid->gridModel()->index(plans.recNo(), 3), 1500, Qt::EditRole));
    EXPECT_EQ(cell(Page::PlanZakaznici, plans.recNo(), 1), s("Gama"));
    // Leaving the row stores it with the month, the goods group and no customer group.
    grid->setCurrentIndex(grid->gridModel()->index(0, 3));
    EXPECT_EQ(plans.state(), DataSet::State::Browse);

    // A separate Table on Plan.db reads what was posted, apart from the window's data sets, and is
    // closed again.
    Table stored(app->getStockPath(), s("Plan.db"));
    stored.open();
    ASSERT_TRUE(stored.locate(s("INTFIRMA"), 30));
    EXPECT_EQ(stored.value(s("MESIAC")).toInt(), 3);
    EXPECT_EQ(stored.value(s("INTTOVSK")).toInt(), 1);
    EXPECT_EQ(stored.value(s("INTZAKSK")).toInt(), 0);
    EXPECT_DOUBLE_EQ(stored.value(s("OBRAT")).toDouble(), 1500);
    stored.close();

    // The next run shows it in the fulfilment.
    window->runButton()->click();
    EXPECT_TRUE(window->plan().plnenieZakaz().locate(s("INTFIRMA"), 30));
}

TEST_F(PlanWindow, MissingComparisonYearAndARowThatCannotBeStored)
{
    choose(window->goodsGroupChoice(), "1");
    window->periodChoice()->setCurrentIndex(2);
    // No data exists for 2019, so the run reports it and the comparison columns stay empty.
    window->compareYearSpin()->setValue(2019);
    window->runButton()->click();
    EXPECT_EQ(prompter.texts(), QStringList{s("Údaje pre rok 2019 a sklad 1 neexistujú.")});
    EXPECT_EQ(shownTabs(), s("011011"));
    EXPECT_TRUE(cell(Page::PlanZakaznici, 0, 5).isEmpty());

    // A row typed without its customer: neither a run nor closing loses it.
    prompter.clear();
    Table& plans = window->plan().planZakaznici();
    plans.append();
    plans.setValue(s("OBRAT"), 10);
    // The pending row stops the run with a prompt, and the table stays in editing.
    window->runButton()->click();
    EXPECT_EQ(prompter.texts(), QStringList{s("Vyberte zákazníka plánu.")});
    EXPECT_TRUE(plans.isEditing());
    // Closing is refused while the row is pending; after cancel the window closes.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    plans.cancel();
    EXPECT_TRUE(window->close());
}

TEST_F(PlanWindow, LayoutsAreKeptUnderPlan)
{
    // Closing and destroying the window stores the grid layout under the window's forms key, and a
    // new window reads it back.
    window->grid(Page::PlanZakaznici)->setColumnWidth(1, 333);
    window->close();
    window.reset();
    EXPECT_FALSE(Registry::value(app->getFormsKey(s("Plan")), s("PlanZakazniciColumns")).toString().isEmpty());
    TFPlan again(*app);
    EXPECT_EQ(again.grid(Page::PlanZakaznici)->columnWidth(1), 333);
}

TEST_F(PlanWindow, MainWindowOpensItOnce)
{
    // Drops the fixture's window so that only the main window's child is counted.
    window.reset();
    TRukApplication::Options options;
    options.iniFileName = iniFile();
    options.aliasFileName = aliasFile();
    TFMain main(options);
    QAction* planning = main.findChild<QAction*>(s("MM_Planovanie"));
    ASSERT_NE(planning, nullptr);
    EXPECT_TRUE(planning->isEnabled());
    // Triggering twice must still leave one subwindow.
    planning->trigger();
    planning->trigger();
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* child = main.mdiArea()->subWindowList().first();
    EXPECT_NE(qobject_cast<TFPlan*>(child->widget()), nullptr);
    EXPECT_TRUE(child->isMaximized());
    EXPECT_TRUE(main.app().isWindowOpen(TRukApplication::Window::Planning));
    child->close();
    // The closed child is deleted only when deferred deletes are processed; the open-window check
    // after it depends on that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main.app().isWindowOpen(TRukApplication::Window::Planning));
}

} // namespace
