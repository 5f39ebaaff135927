/*
 * Tests the TFObraty turnover browser over the DailyFixture data, with Slovak display formats. The
 * window has one tab per data set: the days tab is always shown, and each of the other four
 * appears only while its check box is ticked. The tests drive the check boxes, the tab switches,
 * header clicks, exports and closing the window. They then check which tabs are visible, which
 * data set the bottom navigator is bound to, the order clause, the formatted cells, the error
 * prompts and the column layout that is kept in the registry.
 */
#include "DailyFixture.h"
#include "ViewTestSupport.h"

#include "app/FileChooser.h"
#include "app/Registry.h"
#include "controls/BottomPanel.h"
#include "controls/DataGrid.h"
#include "controls/DataSetModel.h"
#include "controls/DisplayFormat.h"
#include "controls/RecordNavigator.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "views/TFObraty.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using Set = DailyTurnoverData::Set;
using testsupport::readFile;

namespace {

// Every test builds its own TFObraty from m_app, so each test starts with all boxes clear.
class DailyBrowser : public DailyFixture
{
protected:
    // The Slovak locale makes dates show as "1. 3. 2024" and uses the Slovak number forms in the
    // expected cell texts.
    void SetUp() override
    {
        DisplayFormat::setLocale(QLocale(QLocale::Slovak, QLocale::Slovakia));
        DailyFixture::SetUp();
    }
    // Puts the shared display locale back to C, so that later tests do not inherit the Slovak
    // formats.
    void TearDown() override { DisplayFormat::setLocale(QLocale::c()); }

    // Lists the titles of the visible tabs in tab order, so one list shows which sets are ticked
    // together with the days tab.
    static QStringList visibleTabs(const TFObraty& w)
    {
        QStringList out;
        for (int i = 0; i < w.tabs()->count(); ++i)
            if (w.tabs()->isTabVisible(i))
                out << w.tabs()->tabText(i);
        return out;
    }
    // Export file dialogs are answered by this scripted chooser. The guard is declared after it,
    // so the guard is built after the chooser and destroyed before it.
    ScriptedFileChooser chooser;
    FileChooserGuard chooserGuard{chooser};
};

TEST_F(DailyBrowser, OpensOnTheDaysWithTheOtherTabsHidden)
{
    TFObraty w(*m_app);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Evidencia obratov"));
    QStringList boxes;
    // Set::Days also serves as the count of optional sets: indexes 0 to Days-1 are the four sets
    // that have check boxes, in this order.
    for (int i = 0; i < Set::Days; ++i) {
        boxes << w.checkBox(Set(i))->text();
        EXPECT_FALSE(w.checkBox(Set(i))->isChecked());
        EXPECT_FALSE(w.data().set(Set(i)).isActive());
    }
    EXPECT_EQ(boxes, (QStringList{"Zákazníci", "Tovary", "Zákaznícke skupiny", "Tovarové skupiny"}));
    EXPECT_EQ(visibleTabs(w), QStringList{QStringLiteral("Denné obraty")});
    EXPECT_EQ(w.tabs()->currentIndex(), int(Set::Days));
    EXPECT_EQ(w.navigatorDataSet(), &w.data().set(Set::Days));
    EXPECT_EQ(shownColumn(w.grid(Set::Days), QStringLiteral("DATUM")),
              (QStringList{QStringLiteral("1. 3. 2024"), QStringLiteral("5. 3. 2024")}));
    EXPECT_EQ(shownColumn(w.grid(Set::Days), QStringLiteral("CENASP")),
              (QStringList{DisplayFormat(DisplayFormat::Money).format(150.0),
                           DisplayFormat(DisplayFormat::Money).format(30.5)}));
    // An italic title marks the ordering column, and at the start the days are ordered by column
    // 0, DATUM.
    EXPECT_TRUE(italicTitle(w.grid(Set::Days), 0));
    EXPECT_EQ(w.bottomPanel()->closeButton()->toolTip(), QStringLiteral("Zavri obraty"));
    EXPECT_EQ(w.bottomPanel()->navigator()->firstButton()->toolTip(), QStringLiteral("Prvý riadok"));
}

TEST_F(DailyBrowser, CheckBoxesShowAndHideTheirTabs)
{
    TFObraty w(*m_app);
    w.checkBox(Set::Goods)->setChecked(true);
    EXPECT_TRUE(w.data().set(Set::Goods).isActive());
    // Ticking a box also makes its tab current and binds the navigator to that set.
    EXPECT_EQ(w.tabs()->currentIndex(), int(Set::Goods));
    EXPECT_EQ(w.navigatorDataSet(), &w.data().set(Set::Goods));
    w.checkBox(Set::Customers)->setChecked(true);
    // The visible tabs follow the Set order, not the order in which the boxes were ticked.
    EXPECT_EQ(visibleTabs(w), (QStringList{"Zákazníci", "Tovary", "Denné obraty"}));
    EXPECT_EQ(w.tabs()->currentIndex(), int(Set::Customers));
    EXPECT_EQ(shownColumn(w.grid(Set::Customers), QStringLiteral("FIRMA")), (QStringList{"Alfa", "Beta"}));

    // Clearing another tab's box leaves the active page alone.
    w.checkBox(Set::Goods)->setChecked(false);
    EXPECT_FALSE(w.data().set(Set::Goods).isActive());
    EXPECT_EQ(visibleTabs(w), (QStringList{"Zákazníci", "Denné obraty"}));
    EXPECT_EQ(w.tabs()->currentIndex(), int(Set::Customers));
    EXPECT_EQ(w.navigatorDataSet(), &w.data().set(Set::Customers));

    // Changing the page binds the navigator; clearing the active tab's box goes to the days.
    w.tabs()->setCurrentIndex(Set::Days);
    EXPECT_EQ(w.navigatorDataSet(), &w.data().set(Set::Days));
    w.tabs()->setCurrentIndex(Set::Customers);
    EXPECT_EQ(w.navigatorDataSet(), &w.data().set(Set::Customers));
    w.checkBox(Set::Customers)->setChecked(false);
    EXPECT_EQ(visibleTabs(w), QStringList{QStringLiteral("Denné obraty")});
    EXPECT_EQ(w.tabs()->currentIndex(), int(Set::Days));
    EXPECT_EQ(w.navigatorDataSet(), &w.data().set(Set::Days));
    EXPECT_FALSE(w.data().set(Set::Customers).isActive());
}

TEST_F(DailyBrowser, TitlesOrderAsAllowed)
{
    // A third day, 9 March, is added. It comes first once the days are ordered by turnover.
    movement("2024-03-09", 2, 20, 1, 500);
    TFObraty w(*m_app);
    w.checkBox(Set::Goods)->setChecked(true);
    DataGrid* goods = w.grid(Set::Goods);
    // The SQL is saved here to prove that clicking a title that does not order leaves the query
    // text unchanged.
    const QStringList before = w.data().set(Set::Goods).sqlLines();
    // "Množstvo" (column 2) does nothing.
    emit goods->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(w.data().set(Set::Goods).sqlLines(), before);
    EXPECT_FALSE(italicTitle(goods, 2));
    // "Tovar" orders the names descending.
    emit goods->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(w.data().set(Set::Goods).sqlLines().last(), QStringLiteral("order by FULLNAME desc"));
    EXPECT_EQ(shownColumn(goods, QStringLiteral("FULLNAME")), (QStringList{"Voda", "Džús"}));
    EXPECT_TRUE(italicTitle(goods, 1));
    // Column 0 also orders. With this data the names keep the same order, so only the italic title
    // shows the change.
    emit goods->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(shownColumn(goods, QStringLiteral("FULLNAME")), (QStringList{"Voda", "Džús"}));
    EXPECT_FALSE(italicTitle(goods, 1));
    EXPECT_TRUE(italicTitle(goods, 0));
    // The days by turnover, highest first.
    emit w.grid(Set::Days)->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(shownColumn(w.grid(Set::Days), QStringLiteral("DATUM")),
              (QStringList{"9. 3. 2024", "1. 3. 2024", "5. 3. 2024"}));
    EXPECT_TRUE(italicTitle(w.grid(Set::Days), 1));
    EXPECT_FALSE(italicTitle(w.grid(Set::Days), 0));
    // A goods item without a unit weight weighs 0.
    EXPECT_EQ(shownColumn(goods, QStringLiteral("HMOTNOST")),
              (QStringList{DisplayFormat(DisplayFormat::Quantity).format(3.0),
                           DisplayFormat(DisplayFormat::Quantity).format(0.0)}));
    EXPECT_EQ(shownColumn(goods, QStringLiteral("JEDN")), (QStringList{"l", "ks"}));
}

TEST_F(DailyBrowser, EmptyYearShowsEmptyGrids)
{
    // Emptying the movements table before the window opens leaves every query with no rows. The
    // test then checks that no set raised a prompt.
    Table(stock(), QStringLiteral("Pohyby.db")).emptyTable();
    TFObraty w(*m_app);
    EXPECT_EQ(w.grid(Set::Days)->gridModel()->rowCount(), 0);
    for (int i = 0; i < Set::Days; ++i) {
        w.checkBox(Set(i))->setChecked(true);
        EXPECT_EQ(w.grid(Set(i))->gridModel()->rowCount(), 0) << i;
    }
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(DailyBrowser, ExportWritesTheActiveTabsResultSet)
{
    TFObraty w(*m_app);
    const QString days = path(QStringLiteral("dni.csv"));
    // The queued name answers the file dialog that the next export opens.
    chooser.answerNext(days);
    w.bottomPanel()->exportButton()->click();
    // The first CSV line is the header: each field name followed by ';'. Lines end in CRLF, so
    // splitting on '\n' leaves the '\r'. Three newlines are the header plus the two days.
    EXPECT_EQ(readFile(days).split('\n').value(0), QByteArray("DATUM;CENASP;\r"));
    EXPECT_EQ(readFile(days).count('\n'), 3);

    w.checkBox(Set::Goods)->setChecked(true);
    const QString goods = path(QStringLiteral("tovary.csv"));
    chooser.answerNext(goods);
    // exportCurrent writes the current tab. Ticking Goods made that tab current, so the goods
    // fields are written.
    w.exportCurrent();
    EXPECT_EQ(readFile(goods).split('\n').value(0),
              QByteArray("INTTOVAR;FULLNAME;OBRATSP;MNSP;JEDN;HMOTN;HMOTNOST;\r"));
    EXPECT_EQ(chooser.requests().size(), 2);
}

TEST_F(DailyBrowser, FailingQueryIsShownAndTheTabStaysHidden)
{
    TFObraty w(*m_app);
    // Removing the goods groups table file makes that set's query fail when its box is ticked. The
    // window then shows one error, clears the box again and keeps the tab hidden.
    QFile::remove(TableFile::resolve(stock(), QStringLiteral("Tovskup.db")));
    w.checkBox(Set::GoodsGroups)->setChecked(true);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().icon, Prompter::Icon::Error);
    EXPECT_FALSE(w.checkBox(Set::GoodsGroups)->isChecked());
    EXPECT_FALSE(w.data().set(Set::GoodsGroups).isActive());
    EXPECT_EQ(visibleTabs(w), QStringList{QStringLiteral("Denné obraty")});
}

TEST_F(DailyBrowser, LayoutsKeptUnderObraty)
{
    // The window is kept through a QPointer because closing it must delete it. processEvents
    // delivers the deferred deletion, and after it the "TovaryColumns" value under the "Obraty"
    // forms key must be filled.
    QPointer<TFObraty> first = new TFObraty(*m_app);
    first->resize(1000, 600);
    first->show();
    first->grid(Set::Goods)->setColumnWidth(1, 333);
    // Section 5 is moved to visual position 0.
    first->grid(Set::Goods)->horizontalHeader()->moveSection(5, 0); // "Obrat" to the front
    first->grid(Set::Days)->setColumnWidth(0, 144);
    first->close();
    QApplication::processEvents();
    ASSERT_TRUE(first.isNull());
    EXPECT_FALSE(
        Registry::readString(m_app->getFormsKey(QStringLiteral("Obraty")), QStringLiteral("TovaryColumns")).isEmpty());

    // A new window restores the kept widths and the moved section, so logical column 5 is shown
    // first again.
    TFObraty second(*m_app);
    EXPECT_EQ(second.grid(Set::Goods)->columnWidth(1), 333);
    EXPECT_EQ(second.grid(Set::Goods)->horizontalHeader()->logicalIndex(0), 5);
    EXPECT_EQ(second.grid(Set::Days)->columnWidth(0), 144);
    // The boxes start clear again.
    EXPECT_FALSE(second.checkBox(Set::Goods)->isChecked());
}

} // namespace
