/*
 * Drives the TFCisel window the way a user does, through its tabs, grids, buttons, keys and mouse
 * clicks. The page buttons follow the data's state, and title clicks set the order in which
 * reports print. The window asks about unsaved kinds on close, and a stock-only mode keeps it on
 * the stock groups page. F3, double clicks and the marking buttons change the flags; the two-list
 * dialog assigns customers; export writes the current page; and the main window opens the code
 * lists. Report output, dialogs and file choices are caught by sinks and runners, so the tests can
 * check them without a user.
 */
#include "CodeListRows.h"
#include "ReportTestSupport.h"
#include "ShellFixture.h"

#include "controls/BottomPanel.h"
#include "controls/DataGrid.h"
#include "controls/DataSetModel.h"
#include "controls/TwoListDialog.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "records/TFCisel.h"
#include "reports/BandReport.h"
#include "shell/TFMain.h"

#include <QHeaderView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace codelistrows;
using Tracking = TDCisel::Tracking;

// The store "01" of 2024 and the code-lists window over it.
class CodeListsWindow : public ShellFixture
{
protected:
    // Each test gets a fresh application built from the fixture's options; the stock-only test
    // replaces it with one of its own.
    void SetUp() override { app = std::make_unique<TRukApplication>(options()); }

    QString db() const { return app->databasePath(); }
    QString stock() const { return app->getStockPath(); }

    // The window is shown, so mouse clicks land on laid-out widgets and visibility can be checked.
    TFCisel& open()
    {
        window = std::make_unique<TFCisel>(*app);
        window->resize(900, 600);
        window->show();
        return *window;
    }

    // Finds a column by its field name, returning -1 when the grid has no such field.
    static int column(DataGrid* grid, const char* field)
    {
        const GridColumns cols = grid->gridModel()->columns();
        for (int c = 0; c < cols.size(); ++c)
            if (cols[c].field == QLatin1String(field))
                return c;
        return -1;
    }
    // The display text of one field in every row, including the "√" or blank drawn for flags.
    static QStringList shown(DataGrid* grid, const char* field)
    {
        DataSetModel* m = grid->gridModel();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, column(grid, field))).toString();
        return out;
    }
    // Clicks 5 pixels into the column's header section, which lands inside that section whatever
    // its width.
    static void clickTitle(DataGrid* grid, int column)
    {
        QHeaderView* header = grid->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    }
    // Makes the row the grid's current row, which also moves the data set's current record.
    static void select(DataGrid* grid, int row, const char* field)
    {
        grid->setCurrentIndex(grid->gridModel()->index(row, column(grid, field)));
    }
    // Types a name into a new row of a group grid (the Insert key), like the user does.
    static void typeNewGroup(DataGrid* grid, const char* name)
    {
        // The key only reaches the grid while it has focus.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        DataSetModel* m = grid->gridModel();
        ASSERT_TRUE(m->setData(m->index(m->currentRow(), column(grid, "NAZOV")), s(name)));
    }

    std::unique_ptr<TRukApplication> app;
    std::unique_ptr<TFCisel> window;
};

// A group typed into an empty page gets code 1; "Vymaž" and "Zostava" follow whether the kind
// has groups, "Uložiť zmeny"/"Zrušiť zmeny" whether the page is being edited.
TEST_F(CodeListsWindow, GroupsAreTypedIntoTheGridAndTheButtonsFollow)
{
    TFCisel& w = open();
    EXPECT_EQ(w.pages()->currentIndex(), TFCisel::GoodsGroupsPage);
    QStringList captions;
    for (int i = 0; i < w.pages()->count(); ++i)
        captions << w.pages()->tabText(i);
    EXPECT_EQ(captions, (QStringList{s("Skupiny tovarov"), s("Skupiny zákazníkov"), s("Skupiny zásob"),
                                     s("Skladové položky"), s("Firmy")}));
    // With no groups yet, every group page has its delete, report and save buttons disabled.
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_FALSE(w.deleteButton(kind)->isEnabled()) << kind;
        EXPECT_FALSE(w.reportButton(kind)->isEnabled()) << kind;
        EXPECT_FALSE(w.saveButton(kind)->isEnabled()) << kind;
    }
    // "Zákaznici" needs a customer group to exist.
    EXPECT_FALSE(w.customersButton()->isEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(w.markButton(i)->isEnabled()) << "no goods items in the store";

    DataGrid* grid = w.grid(TFCisel::CustomerGroupsPage);
    w.pages()->setCurrentIndex(TFCisel::CustomerGroupsPage);
    typeNewGroup(grid, "Veľkoobchod");
    EXPECT_TRUE(w.saveButton(1)->isEnabled());
    EXPECT_TRUE(w.cancelButton(1)->isEnabled());
    EXPECT_FALSE(w.saveButton(0)->isEnabled()) << "each page has its own buttons";
    // The new row's code shows before it is saved.
    EXPECT_EQ(shown(grid, "KOD"), QStringList{s("1")}) << "the code is there at once";
    w.saveButton(1)->click();
    EXPECT_FALSE(w.saveButton(1)->isEnabled());
    EXPECT_TRUE(w.deleteButton(1)->isEnabled());
    EXPECT_TRUE(w.reportButton(1)->isEnabled());
    EXPECT_TRUE(w.customersButton()->isEnabled());
    EXPECT_FALSE(w.deleteButton(0)->isEnabled());

    // Cancel drops the typed "Maloobchod", so it never takes a code and "Sever" gets 2.
    typeNewGroup(grid, "Maloobchod");
    w.cancelButton(1)->click();
    QTest::keyClick(grid, Qt::Key_Down); // moving down past the last row enters a new one
    ASSERT_EQ(w.data().groups(1).state(), DataSet::State::Insert);
    // Column 1 of the group grid is the name that the new row is given.
    grid->gridModel()->setData(grid->gridModel()->index(grid->gridModel()->currentRow(), 1), s("Sever"));
    w.saveButton(1)->click();
    EXPECT_EQ(rows(db(), s("select KOD, NAZOV from cisel where DRUH = 1 order by KOD")),
              (QStringList{s("1|Veľkoobchod"), s("2|Sever")}));

    // Each delete is preceded by its own Yes. The first removes the located code 1; the second
    // removes "Sever", which becomes current after it.
    prompter.answerNext(Prompter::Yes);
    w.data().groups(1).locate(s("KOD"), 1);
    w.deleteButton(1)->click();
    prompter.answerNext(Prompter::Yes);
    w.deleteButton(1)->click();
    EXPECT_FALSE(w.deleteButton(1)->isEnabled()) << "the last group went";
    EXPECT_FALSE(w.reportButton(1)->isEnabled());
    EXPECT_EQ(prompter.texts(),
              (QStringList{s("Vymazať skupinu zákazníkov: Veľkoobchod ?"), s("Vymazať skupinu zákazníkov: Sever ?")}));
}

// A title click orders the page; "Zostava" prints the groups of its page in that order.
TEST_F(CodeListsWindow, EachGroupPagePrintsItsListInThePagesOrder)
{
    // By name "Nápoje" comes first; ordering by code puts "Sladkosti" (code 1) first.
    group(db(), 0, 2, "Nápoje");
    group(db(), 0, 1, "Sladkosti");
    group(db(), 1, 1, "Veľkoobchod");
    group(db(), 2, 1, "Hlavný sklad");
    TFCisel& w = open();
    DataGrid* goods = w.grid(TFCisel::GoodsGroupsPage);
    EXPECT_EQ(shown(goods, "NAZOV"), (QStringList{s("Nápoje"), s("Sladkosti")}));
    clickTitle(goods, 0);
    EXPECT_EQ(shown(goods, "NAZOV"), (QStringList{s("Sladkosti"), s("Nápoje")}));

    QStringList titles, jobs, texts;
    // The sink replaces printing: it records the title and job name, writes each report to a PDF
    // and extracts the PDF's text.
    w.setReportSink([&](BandReport& report, DataSet& data) {
        titles << report.title();
        jobs << report.jobName();
        const QString pdf = path(s("skupiny%1.pdf").arg(titles.size()));
        ASSERT_TRUE(report.writePdf(data, pdf));
        texts << pdfText(pdf);
    });
    for (int kind = 0; kind < 3; ++kind)
        w.reportButton(kind)->click();
    EXPECT_EQ(titles,
              (QStringList{s("Zoznam skupín tovarov"), s("Zoznam skupín zákazníkov"), s("Zoznam skupín zásob")}));
    EXPECT_EQ(jobs, (QStringList{s("Skupiny tovarov"), s("Skupiny zákazníkov"), s("Skupiny zásob")}));
    // pdfText gives a null string when the text cannot be extracted, so the content checks are
    // skipped.
    if (texts.value(0).isNull())
        GTEST_SKIP() << "pdftotext is missing";
    const QString& goodsList = texts[0];
    EXPECT_LT(goodsList.indexOf(s("Sladkosti")), goodsList.indexOf(s("Nápoje"))) << "in the page's order";
    for (const char* text : {"Vytlačené dňa:", "Kód", "Názov skupiny tovarov", "Strana 1"})
        EXPECT_TRUE(goodsList.contains(s(text))) << text;
    EXPECT_FALSE(goodsList.contains(s("Sledovaný rok"))) << "the list has no year";
    EXPECT_TRUE(texts.value(1).contains(s("Názov skupiny zákazníkov")));
    EXPECT_TRUE(texts.value(1).contains(s("Veľkoobchod")));
    EXPECT_TRUE(texts.value(2).contains(s("Názov skupiny zásob")));
    EXPECT_TRUE(texts.value(2).contains(s("Hlavný sklad")));
}

// Closing asks about the goods groups first and shows their page; Cancel keeps both edits and
// the window.
TEST_F(CodeListsWindow, ClosingWithTwoUnsavedKindsAsksTwiceAndCancelKeepsTheWindow)
{
    group(db(), 0, 1, "Nápoje");
    group(db(), 2, 1, "Sklad");
    TFCisel& w = open();
    // The new stock group is typed on its own page; the goods edit is made through the table, and
    // then the firms page is shown.
    w.pages()->setCurrentIndex(TFCisel::StockGroupsPage);
    typeNewGroup(w.grid(TFCisel::StockGroupsPage), "Sklad 2");
    Table& goods = w.data().groups(0);
    goods.edit();
    goods.setValue(s("NAZOV"), s("Nápoje 2"));
    w.pages()->setCurrentIndex(TFCisel::FirmsPage);

    // Cancel on the first question, which is about the goods groups, keeps the window open and
    // brings up that page.
    prompter.answerNext(Prompter::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.pages()->currentIndex(), TFCisel::GoodsGroupsPage);
    EXPECT_EQ(prompter.texts(), QStringList{s("Uložiť vykonané zmeny v číselníku skupín tovarov?")});
    EXPECT_TRUE(w.data().editState().isPending(0));
    EXPECT_TRUE(w.data().editState().isPending(2));

    prompter.clear();
    // Yes saves the goods edit; Cancel on the stock question keeps the window and brings up the
    // stock page.
    prompter.answerNext(Prompter::Yes);
    prompter.answerNext(Prompter::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_EQ(w.pages()->currentIndex(), TFCisel::StockGroupsPage);
    EXPECT_EQ(prompter.texts().size(), 2);

    prompter.clear();
    // Only the stock question is left, and No drops the typed "Sklad 2".
    prompter.answerNext(Prompter::No);
    window.release(); // deletes itself on close
    EXPECT_TRUE(w.close());
    EXPECT_EQ(rows(db(), s("select DRUH, KOD, NAZOV from cisel order by DRUH, KOD")),
              (QStringList{s("0|1|Nápoje 2"), s("2|1|Sklad")}));
}

TEST_F(CodeListsWindow, StocksOnlyShowsTheStockGroupsAndKeepsThere)
{
    // LenZasoby=1 puts the application in stock-only mode.
    writeIni(s("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=01\nObchodnik=0\nLenZasoby=1\n"));
    app = std::make_unique<TRukApplication>(options());
    ASSERT_TRUE(app->stockOnly());
    TFCisel& w = open();
    EXPECT_EQ(w.pages()->currentIndex(), TFCisel::StockGroupsPage);
    QTabBar* tabs = w.pages()->tabBar();
    // Clicks on every other tab leave the stock groups page current.
    for (int i : {0, 1, 3, 4}) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        EXPECT_EQ(w.pages()->currentIndex(), TFCisel::StockGroupsPage) << i;
    }
    // Reopening the window also lands on the stock groups page.
    w.reopened();
    EXPECT_EQ(w.pages()->currentIndex(), TFCisel::StockGroupsPage);
}

// F3 and the marking buttons on the goods items; the rows' colours by the flag.
TEST_F(CodeListsWindow, GoodsItemsAreMarkedWithF3AndTheButtons)
{
    // Items 10, 20 and 30 are tracked (Y), not tracked (N) and undecided (E).
    item(stock(), 10, "Voda", "Y");
    item(stock(), 20, "Džús", "N");
    item(stock(), 30, "Pivo", "E");
    TFCisel& w = open();
    w.pages()->setCurrentIndex(TFCisel::ItemsPage);
    DataGrid* grid = w.grid(TFCisel::ItemsPage);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(w.markButton(i)->isEnabled());
    // Ordering by the first column lists the items as 10, 20, 30.
    clickTitle(grid, 0);
    EXPECT_EQ(shown(grid, "BZaujem"), (QStringList{s("√"), s(" "), s(" ")}));

    DataSetModel* m = grid->gridModel();
    // The untracked row and the undecided row are each drawn in their own colours, and the tracked
    // row has no background of its own.
    EXPECT_EQ(m->data(m->index(1, 2), Qt::ForegroundRole).value<QColor>(), QColor(192, 192, 192));
    EXPECT_EQ(m->data(m->index(2, 2), Qt::BackgroundRole).value<QColor>(), QColor(254, 190, 192));
    EXPECT_EQ(m->colours(m->index(2, 2), true).text, QColor(128, 0, 0));
    EXPECT_FALSE(m->data(m->index(0, 2), Qt::BackgroundRole).isValid());

    select(grid, 2, "NAZOV");
    grid->setFocus();
    // F3 on the undecided item 30 makes it tracked, and a second F3 clears it: YNN.
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(shown(grid, "BZaujem").value(2), s("√"));
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(rows(stock(), s("select ZAUJEM from skladpol order by IDCIS")).join(QString()), s("YNN"));
    select(grid, 1, "NAZOV");
    // Button 0 marks only the current item, 20: YYN.
    w.markButton(0)->click();
    EXPECT_EQ(rows(stock(), s("select ZAUJEM from skladpol order by IDCIS")).join(QString()), s("YYN"));
    // Button 2 marks all items after a Yes, and the current row stays on item 20.
    prompter.answerNext(Prompter::Yes);
    w.markButton(2)->click();
    EXPECT_EQ(rows(stock(), s("select ZAUJEM from skladpol order by IDCIS")).join(QString()), s("YYY"));
    EXPECT_EQ(shown(grid, "BZaujem"), (QStringList{s("√"), s("√"), s("√")}));
    EXPECT_EQ(grid->currentIndex().row(), 1);
    // Button 1 unmarks item 20 without a question. Button 3 asks, and the No leaves the rest: YNY.
    w.markButton(1)->click();
    prompter.answerNext(Prompter::No);
    w.markButton(3)->click();
    EXPECT_EQ(rows(stock(), s("select ZAUJEM from skladpol order by IDCIS")).join(QString()), s("YNY"));
}

// F3 and double clicks on the firms: the "A Zákazník" column toggles the A flag, any other
// column (a double click only "Sledovať") the tracked flag, clearing the A flag with it.
TEST_F(CodeListsWindow, FirmFlagsFollowF3AndDoubleClicksByColumn)
{
    firm(db(), 1, "Alfa", "Y", "Y");
    firm(db(), 2, "Beta", "N");
    TFCisel& w = open();
    w.pages()->setCurrentIndex(TFCisel::FirmsPage);
    DataGrid* grid = w.grid(TFCisel::FirmsPage);
    grid->setFocus();
    const auto flags = [&] { return rows(db(), s("select ZAUJEM, AFIRMA from firmy order by IDCIS")); };

    // F3 in any column other than "A Zákazník" toggles the tracked flag; clearing it also clears
    // Alfa's A flag.
    select(grid, 0, "NAME");
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(flags(), (QStringList{s("N|N"), s("N|N")})) << "clearing the tracked flag clears the A flag";
    EXPECT_EQ(shown(grid, "AZAKAZ").value(0), s(" "));
    // F3 in the A column sets only the A flag, so Alfa ends up an A customer that is not tracked.
    select(grid, 0, "AZAKAZ");
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(flags(), (QStringList{s("N|Y"), s("N|N")})) << "an A flag does not track";

    // A single click comes before the double click, as in a real click sequence.
    const auto doubleClick = [&](int row, const char* field) {
        const QRect cell = grid->visualRect(grid->gridModel()->index(row, column(grid, field)));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    // Beta's tracked flag goes from N to Y.
    doubleClick(1, "BZAUJEM");
    EXPECT_EQ(flags(), (QStringList{s("N|Y"), s("Y|N")}));
    doubleClick(1, "AZAKAZ");
    EXPECT_EQ(flags(), (QStringList{s("N|Y"), s("Y|Y")}));
    doubleClick(1, "NAME");
    EXPECT_EQ(flags(), (QStringList{s("N|Y"), s("Y|Y")})) << "other columns do nothing on a double click";
    EXPECT_EQ(shown(grid, "BZAUJEM"), (QStringList{s(" "), s("√")}));
}

// "Zákaznici": the tracked customers of the group on the left, the others on the right; OK
// saves by key, "&Zruš" writes nothing.
TEST_F(CodeListsWindow, CustomersAreAssignedInTheTwoListDialog)
{
    // Group 4 holds the tracked Alfa 11 and the untracked Gama 13. The tracked Alfa 10 and Beta
    // are outside it.
    group(db(), 1, 4, "Sever");
    firm(db(), 10, "Alfa", "Y");
    firm(db(), 11, "Alfa", "Y");
    firm(db(), 12, "Beta", "Y");
    firm(db(), 13, "Gama", "N");
    insert(db(), s("Zakskup.db"), {{s("INTFIRMA"), 11}, {s("SKUPINA"), 4}});
    insert(db(), s("Zakskup.db"), {{s("INTFIRMA"), 13}, {s("SKUPINA"), 4}});
    TFCisel& w = open();
    w.pages()->setCurrentIndex(TFCisel::CustomerGroupsPage);

    QStringList seen;
    // The runner stands in for showing the dialog; returning false answers "&Zruš".
    w.setDialogRunner([&](TwoListDialog& d) {
        seen << d.windowTitle() << d.leftCaption() << d.rightCaption() << d.cancelButton()->text();
        const auto items = [](QListWidget* list) {
            QStringList out;
            for (int i = 0; i < list->count(); ++i)
                out << list->item(i)->text();
            return out;
        };
        EXPECT_EQ(items(d.membersList()), QStringList{s("Alfa (11)")});
        EXPECT_EQ(items(d.othersList()), (QStringList{s("Alfa (10)"), s("Beta")}));
        return false;
    });
    w.customersButton()->click();
    EXPECT_EQ(seen, (QStringList{s("Zákaznícka skupina Sever"), s("Zákaznici v skupine"), s("Ostatní zákaznici"),
                                 s("&Zruš")}));
    // Taken after the cancelled dialog, so it checks that nothing was written.
    const QStringList before = rows(db(), s("select INTFIRMA from zakskup order by INTFIRMA"));

    // All the others are moved in, then Alfa 11 is taken out, and true accepts the dialog.
    w.setDialogRunner([](TwoListDialog& d) {
        d.addAllMembers();
        d.membersList()->findItems(s("Alfa (11)"), Qt::MatchExactly).value(0)->setSelected(true);
        d.removeSelectedMembers();
        return true;
    });
    w.customersButton()->click();
    EXPECT_EQ(before, (QStringList{s("11"), s("13")}));
    EXPECT_EQ(rows(db(), s("select INTFIRMA from zakskup where SKUPINA = 4 order by INTFIRMA")),
              (QStringList{s("10"), s("12"), s("13")}))
        << "Alfa 10 and Beta joined, Alfa 11 left, the untracked Gama stays";
}

// The export writes the current page's table, check marks included.
TEST_F(CodeListsWindow, ExportWritesTheCurrentPage)
{
    firm(db(), 1, "Alfa", "Y", "Y");
    group(db(), 0, 1, "Nápoje");
    TFCisel& w = open();
    // Each export click takes its file name from the chooser's next answer.
    const QString groupsFile = path(s("skupiny.csv"));
    const QString firmsFile = path(s("firmy.csv"));
    chooser.answerNext(groupsFile);
    w.toolRow()->exportButton()->click();
    // The second export comes after switching to the firms page, so it writes the firms table.
    w.pages()->setCurrentIndex(TFCisel::FirmsPage);
    chooser.answerNext(firmsFile);
    w.toolRow()->exportButton()->click();
    // The files are read back in the local 8-bit encoding.
    const QString groups = QString::fromLocal8Bit(testsupport::readFile(groupsFile));
    const QString firms = QString::fromLocal8Bit(testsupport::readFile(firmsFile));
    EXPECT_TRUE(groups.startsWith(s("DRUH;KOD;NAZOV;\r\n"))) << groups.toStdString();
    EXPECT_TRUE(groups.contains(s("\"Nápoje\""))) << groups.toStdString();
    EXPECT_TRUE(firms.contains(s("BZAUJEM;AZAKAZ;"))) << firms.toStdString();
    EXPECT_TRUE(firms.contains(s("\"Alfa\""))) << firms.toStdString();
}

// The main window's "Číselníky" opens one window, and again on the first page.
TEST_F(CodeListsWindow, TheMainWindowOpensItOnceAndOnTheFirstPage)
{
    TFMain main(options());
    QAction* command = main.findChild<QAction*>(s("MM_Ciselniky"));
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    // The first trigger opens the code-list window inside the MDI area.
    command->trigger();
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);
    auto* view = qobject_cast<TFCisel*>(main.mdiArea()->subWindowList()[0]->widget());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(main.app().isWindowOpen(TRukApplication::Window::CodeLists));
    view->pages()->setCurrentIndex(TFCisel::FirmsPage);
    // A second trigger adds no window and brings the open one back to the goods groups page.
    command->trigger();
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(view->pages()->currentIndex(), TFCisel::GoodsGroupsPage);
    main.mdiArea()->subWindowList()[0]->close();
    // The closed window is removed through a deferred delete, which is processed here before the
    // open flag is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main.app().isWindowOpen(TRukApplication::Window::CodeLists));
}

} // namespace
