/*
 * Exercises the data-bound Qt controls against tables that EngineFixture opens from its directory:
 * display formatting, the DataSetModel that turns a dataset into an item model, DataGrid, the
 * navigator and bottom panel, DateEdit, the TFReindex progress window, field editors,
 * TwoListDialog, file-filter conversion and FormPlacement. Most cases bind a control to a Table or
 * Query, drive it through clicks, key events or directly emitted signals, and then check both the
 * widget and the dataset's state, record number and values. The Controls fixture sets
 * DisplayFormat's shared locale to Slovak before each case and restores the C locale afterwards,
 * so expected texts use a decimal comma and the Slovak group separator. FormPlacement's case
 * points QSettings at a temporary directory before any layout is stored.
 */
#include "EngineFixture.h"

#include "app/Prompter.h"
#include "controls/BottomPanel.h"
#include "controls/DataGrid.h"
#include "controls/DataSetModel.h"
#include "controls/DateEdit.h"
#include "controls/DisplayFormat.h"
#include "controls/FieldEdits.h"
#include "controls/FormPlacement.h"
#include "controls/QtFileChooser.h"
#include "controls/RecordNavigator.h"
#include "controls/TFReindex.h"
#include "controls/TwoListDialog.h"
#include "engine/Query.h"
#include "engine/Table.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCalendarWidget>
#include <QFont>
#include <QHeaderView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Column set for Cisel.db used throughout: DRUH and KOD are read-only integers, NAZOV is editable
// plain text. The fifth value is the read-only flag, as the flags checks below show; the last
// value is the column's order setting, and KOD's Order::None is the column whose header click may
// not request ordering.
GridColumns cislaColumns()
{
    return {{QStringLiteral("Druh"), QStringLiteral("DRUH"), 40, DisplayFormat::Integer, true,
             GridColumn::Order::Ascending},
            {QStringLiteral("Kód"), QStringLiteral("KOD"), 40, DisplayFormat::Integer, true, GridColumn::Order::None},
            {QStringLiteral("Názov"), QStringLiteral("NAZOV"), 150, DisplayFormat::Plain, false,
             GridColumn::Order::Ascending}};
}

// DisplayFormat keeps its locale in shared state, so TearDown puts the C locale back to keep it
// from leaking into other suites.
class Controls : public ::testing::Test
{
protected:
    void SetUp() override { DisplayFormat::setLocale(QLocale(QLocale::Slovak, QLocale::Slovakia)); }
    void TearDown() override { DisplayFormat::setLocale(QLocale::c()); }
};

TEST_F(Controls, DisplayFormats)
{
    // Taken from the locale rather than typed, because the Slovak group separator is a no-break
    // space that a literal space would not match.
    const QString nbsp = QLocale(QLocale::Slovak, QLocale::Slovakia).groupSeparator();
    // Worked expectations: Quantity shows two decimals with grouping, Percent one decimal with a
    // plain space and a trailing space, Date and Money follow the locale's own short date and
    // currency text, and a null QVariant gives an empty string.
    const struct
    {
        DisplayFormat::Kind kind;
        QVariant value;
        QString text;
    } cases[] = {
        {DisplayFormat::Quantity, 1234.5, QStringLiteral("1") + nbsp + QStringLiteral("234,50")},
        {DisplayFormat::Percent, 12345.67, QStringLiteral("12 345,7 % ")},
        {DisplayFormat::Percent, -3.04, QStringLiteral("-3,0 % ")},
        {DisplayFormat::Date, QDate(2024, 3, 5),
         QLocale(QLocale::Slovak, QLocale::Slovakia).toString(QDate(2024, 3, 5), QLocale::ShortFormat)},
        {DisplayFormat::Money, 10.5, QLocale(QLocale::Slovak, QLocale::Slovakia).toCurrencyString(10.5)},
        {DisplayFormat::Quantity, QVariant(), QString()},
    };
    // The text is streamed into the failure message so a failing case can be told apart within the
    // loop.
    for (const auto& c : cases)
        EXPECT_EQ(DisplayFormat(c.kind).format(c.value), c.text) << c.text.toStdString();
    // Checks only the digits, independent of where the locale puts the currency symbol.
    EXPECT_TRUE(DisplayFormat(DisplayFormat::Money).format(10.5).contains(QStringLiteral("10,50")));
}

TEST_F(Controls, ModelShowsTableRowsAndWritesEdits)
{
    EngineFixture fx;
    Table t(fx.dir(), QStringLiteral("Cisel.db"));
    // Ordering by DRUH then KOD fixes the row order that the row numbers below rely on.
    t.setIndexFieldNames(QStringLiteral("DRUH;KOD"));
    t.open();
    DataSetModel model;
    // A fault of the model aborts the test program, so that it cannot pass unnoticed.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDataSet(&t);
    model.setColumns(cislaColumns());
    // The fixture's Cisel.db holds six rows; row 4, column 2 is the NAZOV of the fifth record in
    // DRUH;KOD order.
    ASSERT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.data(model.index(4, 2)).toString(), QStringLiteral("Veľkoodber"));
    // Column 0 (DRUH) is read-only and column 2 (NAZOV) is not, so only the latter carries
    // ItemIsEditable.
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);

    // Given in lower case: the match against NAZOV ignores case. Only the ordered column's header
    // gets a font, an italic one; the other headers return no font at all.
    model.setOrderField(QStringLiteral("nazov"));
    EXPECT_TRUE(model.headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::FontRole).isValid());

    // setData on row 1 moves the table to record 1 and puts it into Edit; nothing reaches the
    // table's stored data until post.
    ASSERT_TRUE(model.setData(model.index(1, 2), QStringLiteral("Cukor trstinový")));
    EXPECT_EQ(t.state(), DataSet::State::Edit);
    EXPECT_EQ(t.recNo(), 1);
    t.post();
    // Row 1 in DRUH;KOD order is the record with key (0, 2), so the lookup finds the posted name
    // there.
    EXPECT_EQ(t.lookup({"DRUH", "KOD"}, {0, 2}, QStringLiteral("NAZOV")).toString(), QStringLiteral("Cukor trstinový"));

    // A value the field refuses leaves the record as it was and keeps the message.
    GridColumns columns = cislaColumns();
    // KOD is made editable only here, so that setData reaches the field with a value it refuses.
    columns[1].readOnly = false;
    model.setColumns(columns);
    EXPECT_FALSE(model.setData(model.index(0, 1), 99999));
    // The refusal's text is kept in lastError and names the field, KOD.
    EXPECT_TRUE(model.lastError().contains(QLatin1String("KOD")));
    t.cancel();
}

TEST_F(Controls, ModelFetchesQueryRowsAsNeeded)
{
    EngineFixture fx;
    // With this query the model first exposes one row; fetchMore pulls the other three, after
    // which canFetchMore is false.
    Query q(fx.dir(), QStringLiteral("select * from Pohyby.db order by INTCIS"));
    q.open();
    DataSetModel model;
    model.setDataSet(&q);
    model.setColumns({{QStringLiteral("Cena"), QStringLiteral("CENA"), 60, DisplayFormat::Quantity}});
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_FALSE(model.canFetchMore({}));
    // Row 3 is the last record by INTCIS; CENA 12 is shown in Quantity format as 12,00.
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), QStringLiteral("12,00"));
}

TEST_F(Controls, ModelFollowsSingleRowsOfALiveQueryWithoutReset)
{
    EngineFixture fx;
    Query q(fx.dir(), QStringLiteral("select * from Cisel.db where (DRUH=:DRUH) order by KOD"));
    // A live query with DRUH = 0 yields the four records of that kind, and it can be edited,
    // inserted into and deleted from through the model.
    q.setRequestLive(true);
    q.setParam(QStringLiteral("DRUH"), 0, Query::ParamType::Short);
    q.open();
    DataSetModel model;
    model.setDataSet(&q);
    model.setColumns(cislaColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The spies show that single-row changes arrive as row inserts, removals and dataChanged, with
    // no reset until refresh.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_EQ(model.rowCount(), 4);
    auto name = [&](int row) { return model.data(model.index(row, 2)).toString(); };
    // Collects argument 1 of each rowsInserted or rowsRemoved emission, that is, the first row of
    // the changed range.
    auto rows = [](const QSignalSpy& spy) {
        QList<int> first;
        for (const QList<QVariant>& args : spy)
            first << args.at(1).toInt();
        return first;
    };

    // An edit through the grid, posted when the cursor leaves the row.
    ASSERT_TRUE(model.setData(model.index(1, 2), QStringLiteral("Cukor trstinový")));
    // Cleared so that only the signals caused by leaving the edited row are looked at.
    changed.clear();
    // Moving to row 2 posts the edit made on row 1, and row 1 must then be reported as changed.
    q.next();
    QList<int> changedRows;
    for (const QList<QVariant>& args : changed)
        changedRows << args.at(0).toModelIndex().row();
    EXPECT_TRUE(changedRows.contains(1)) << changedRows.size();
    EXPECT_EQ(name(1), QStringLiteral("Cukor trstinový"));

    // A record inserted before the current row shows there, the rows below move down.
    q.insert();
    // The cursor was on row 2 after next, so the blank record takes row 2 and the former row 2,
    // Chlieb, moves to row 3.
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(name(2), QString());
    EXPECT_EQ(name(3), QStringLiteral("Chlieb"));
    // DRUH 0 matches the query's parameter and KOD 7 gives the new record its key before it is
    // posted.
    q.setValue(QStringLiteral("DRUH"), 0);
    q.setValue(QStringLiteral("KOD"), 7);
    ASSERT_TRUE(model.setData(model.index(2, 2), QStringLiteral("Ryža")));
    q.post();
    EXPECT_EQ(name(2), QStringLiteral("Ryža"));

    // Append adds a row at the end, row 5 of six; cancel removes it again, and removing the first
    // record removes row 0, leaving four rows.
    q.append();
    EXPECT_EQ(model.rowCount(), 6);
    q.cancel();
    q.first();
    q.remove();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(name(0), QStringLiteral("Cukor trstinový"));

    // Trace: insert at 2, append at 5; removals: the cancelled append at 5, then the deleted first
    // row 0.
    EXPECT_EQ(rows(inserted), (QList<int>{2, 5}));
    EXPECT_EQ(rows(removed), (QList<int>{5, 0}));
    EXPECT_EQ(resets.count(), 0);

    // Re-opening reads everything again.
    q.refresh();
    // refresh reopens the query, which the model answers with one full reset.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 4);
}

TEST_F(Controls, CheckColumnWritesYAndN)
{
    EngineFixture fx;
    Table t(fx.dir(), QStringLiteral("Cisel.db"));
    t.open();
    DataSetModel model;
    model.setDataSet(&t);
    // A check column bound to the text field NAZOV stores a checked box as the text Y.
    GridColumn check{QStringLiteral("Sledovať"), QStringLiteral("NAZOV"), 30, DisplayFormat::Plain, false};
    check.check = true;
    model.setColumns({check});
    ASSERT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    ASSERT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(t.value(QStringLiteral("NAZOV")).toString(), QStringLiteral("Y"));
    // Reading the check state back from the stored Y gives Qt::Checked.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST_F(Controls, GridFollowsTheDataSetAndAsksForOrder)
{
    EngineFixture fx;
    Table t(fx.dir(), QStringLiteral("Cisel.db"));
    t.setIndexFieldNames(QStringLiteral("DRUH;KOD"));
    t.open();
    DataGrid grid;
    grid.resize(400, 300);
    grid.setDataSet(&t);
    grid.setColumns(cislaColumns());
    // Keeps column 0 (DRUH) fixed while the other columns scroll.
    grid.setFrozenColumns(1);
    grid.show();
    // The current record is selected from the start, also after the columns were set.
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(0, {}));
    // Moving the table moves the grid's current row, and setting the grid's current index moves
    // the table: the two follow each other both ways.
    t.moveTo(3);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    grid.setCurrentIndex(grid.model()->index(5, 2));
    EXPECT_EQ(t.recNo(), 5);

    // The signal carries the column's field name and a flag; the click on NAZOV sends NAZOV with
    // the flag false.
    QSignalSpy spy(&grid, &DataGrid::orderRequested);
    // Emitted directly on the header so no mouse position is involved; KOD's Order::None lets no
    // request through.
    Q_EMIT grid.horizontalHeader()->sectionClicked(1); // not permitted
    EXPECT_EQ(spy.count(), 0);
    Q_EMIT grid.horizontalHeader()->sectionClicked(2);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("NAZOV"));
    EXPECT_FALSE(spy.at(0).at(1).toBool());

    grid.setColumnWidth(2, 123);
    // columnLayout gives a string that restoreColumnLayout reads back; the width 123 survives the
    // change to 50 in between.
    const QString layout = grid.columnLayout();
    grid.setColumnWidth(2, 50);
    grid.restoreColumnLayout(layout);
    EXPECT_EQ(grid.columnWidth(2), 123);
}

TEST_F(Controls, NavigatorAndBottomPanel)
{
    EngineFixture fx;
    Table t(fx.dir(), QStringLiteral("Cisel.db"));
    t.open();
    QWidget frame;
    // Parented to the frame, which deletes it when the frame goes out of scope.
    auto& panel = *new BottomPanel(&frame);
    panel.setDataSet(&t);
    RecordNavigator* nav = panel.navigator();
    EXPECT_EQ(nav->firstButton()->toolTip(), QStringLiteral("Prvý riadok"));
    EXPECT_EQ(nav->lastButton()->toolTip(), QStringLiteral("Posledný riadok"));
    // The table opens on its first record, so there is nothing before it.
    EXPECT_FALSE(nav->priorButton()->isEnabled());
    nav->lastButton()->click();
    // Six records make the last one record number 5; from there next is disabled and first is
    // enabled.
    EXPECT_EQ(t.recNo(), 5);
    EXPECT_FALSE(nav->nextButton()->isEnabled());
    EXPECT_TRUE(nav->firstButton()->isEnabled());

    frame.resize(600, 50);
    frame.show();
    panel.resize(230, 40);
    // Lets the resize reach the panel before the close button's width is read.
    QApplication::processEvents();
    // Worked threshold: at a panel width of 230 the close button shrinks to 25 pixels with no
    // text; at 231 it is 75 pixels wide and carries its caption.
    EXPECT_EQ(panel.closeButton()->width(), 25);
    EXPECT_TRUE(panel.closeButton()->text().isEmpty());
    panel.resize(231, 40);
    QApplication::processEvents();
    EXPECT_EQ(panel.closeButton()->width(), 75);
    EXPECT_EQ(panel.closeButton()->text(), QStringLiteral("  Zavri"));
    EXPECT_EQ(panel.exportButton()->text(), QStringLiteral("Export do súboru"));
}

TEST_F(Controls, DateEditCompletesPartlyTypedDates)
{
    // The reference date supplies whatever the typed text leaves out, so the cases do not depend
    // on the real current date.
    const QDate today(2026, 12, 16);
    const struct
    {
        const char* typed;
        QDate expected;
    } cases[] = {{"5", QDate(2026, 12, 5)},
                 {"5.3", QDate(2026, 3, 5)},
                 {"5.3.", QDate(2026, 3, 5)},
                 {"5.3.24", QDate(2024, 3, 5)},
                 {"05.03.2024", QDate(2024, 3, 5)},
                 {"31.2", QDate()},
                 {"abc", QDate()},
                 {"", QDate()}};
    // Traced: 5 takes month and year from today, 5.3 takes only the year, 24 becomes 2024, and
    // 31.2, letters or an empty text give a null date.
    for (const auto& c : cases)
        EXPECT_EQ(DateEdit::complete(QString::fromUtf8(c.typed), today), c.expected) << c.typed;
}

TEST_F(Controls, DateEditCalendarDialogCarriesTheWindowsTitle)
{
    DateEdit edit;
    EXPECT_EQ(edit.calendarTitle(), QStringLiteral("Vyber dátum"));
    edit.setCalendarTitle(QStringLiteral("Od dátumu"));
    edit.setDate(QDate(2024, 3, 5));
    QSignalSpy changed(&edit, &DateEdit::dateChanged);
    // Once with a picked date and OK, once cancelled.
    for (const bool accept : {true, false}) {
        QString title;
        QDate shownDate;
        // Clicking the calendar button blocks in the modal dialog's own event loop, so the dialog
        // is handled by this zero-delay timer, which runs inside that loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // With no modal dialog the timer gives up, leaving the title empty so the expectation
            // below fails instead of crashing.
            if (!dialog)
                return;
            title = dialog->windowTitle();
            auto* calendar = dialog->findChild<QCalendarWidget*>();
            shownDate = calendar->selectedDate();
            calendar->setSelectedDate(QDate(2024, 4, 9));
            accept ? dialog->accept() : dialog->reject();
        });
        edit.calendarButton()->click();
        EXPECT_EQ(title, QStringLiteral("Od dátumu"));
        // The first pass opens on the edit's date 5.3.2024 and accepts 9.4.2024; the second opens
        // on that accepted date, and its rejection changes nothing.
        EXPECT_EQ(shownDate, accept ? QDate(2024, 3, 5) : QDate(2024, 4, 9));
    }
    EXPECT_EQ(edit.date(), QDate(2024, 4, 9));
    // Only the accepted pass changes the date, so dateChanged fires once.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(Controls, ProgressWindowCannotBeClosedWhileRunning)
{
    TFReindex window;
    // The gauge runs from 0 to 3 and the window is shown as soon as it starts.
    window.start(QStringLiteral("Indexácia"), QStringLiteral("Indexujem ..."), 0, 3);
    EXPECT_TRUE(window.isVisible());
    window.step();
    window.step();
    window.step();
    // One step more than the range: the gauge stays at its maximum, 3.
    window.step();
    EXPECT_EQ(window.gauge()->value(), 3);
    // Called through QDialog so that a plain close request is tried; the running window stays
    // visible until finish.
    window.QDialog::close();
    EXPECT_TRUE(window.isVisible());
    window.finish();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Controls, FieldEditorsEditTheCurrentRecord)
{
    EngineFixture fx;
    ScriptedPrompter prompter;
    // Messages go to the scripted prompter instead of real dialogs, and the guard releases it when
    // the case ends.
    PrompterGuard guard(prompter);
    Table t(fx.dir(), QStringLiteral("Cisel.db"));
    t.setIndexFieldNames(QStringLiteral("DRUH;KOD"));
    t.open();
    FieldLineEdit name;
    name.bind(&t, QStringLiteral("NAZOV"));
    // The first record in DRUH;KOD order is named Čaj.
    EXPECT_EQ(name.text(), QStringLiteral("Čaj"));
    name.setFocus();
    // End puts the cursor after the text, so the typed ô is appended, and typing alone puts the
    // table into Edit.
    QTest::keyClick(&name, Qt::Key_End);
    QTest::sendKeyEvent(QTest::KeyAction::Click, &name, Qt::Key_unknown, QStringLiteral("ô"), Qt::NoModifier);
    EXPECT_EQ(t.state(), DataSet::State::Edit);
    // editingFinished is what writes the edit's text into the field.
    Q_EMIT name.editingFinished();
    EXPECT_EQ(t.value(QStringLiteral("NAZOV")).toString(), QStringLiteral("Čajô"));
    t.post();

    FieldLineEdit code;
    code.bind(&t, QStringLiteral("KOD"));
    code.setText(QStringLiteral("70000"));
    // QLineEdit::setText clears the modified flag, so it is set again to make the text count as a
    // change to write.
    code.setModified(true);
    Q_EMIT code.editingFinished();
    // 70000 is refused for KOD: one message naming the field is shown and the edit goes back to
    // the stored code, 1.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown().first().text.contains(QLatin1String("KOD")));
    EXPECT_EQ(code.text(), QStringLiteral("1"));
    t.cancel();

    t.next();
    // The editor follows the table to the next record.
    EXPECT_EQ(name.text(), QStringLiteral("Cukor"));

    Table groups(fx.dir(), QStringLiteral("Cisel.db"));
    // The lookup source holds only the two DRUH 1 records.
    groups.setFilter(QStringLiteral("DRUH=1"));
    groups.setFiltered(true);
    groups.open();
    FieldLookupCombo combo;
    combo.bind(&t, QStringLiteral("KOD"), &groups, QStringLiteral("KOD"), QStringLiteral("NAZOV"));
    ASSERT_EQ(combo.count(), 2);
    // The current record of t has KOD 2, and the combo shows the source record with that key by
    // its NAZOV.
    EXPECT_EQ(combo.currentText(), QStringLiteral("Maloodber")); // KOD 2
    combo.setCurrentIndex(0);
    // Choosing the first entry writes its key, 1, into t.
    EXPECT_EQ(t.value(QStringLiteral("KOD")).toInt(), 1);
    t.cancel();

    FieldCheckBox flag(QStringLiteral("Sledovať"));
    flag.bind(&t, QStringLiteral("NAZOV"));
    // The current NAZOV is not Y, so the box starts unchecked.
    EXPECT_FALSE(flag.isChecked());
    flag.setChecked(true);
    EXPECT_EQ(t.value(QStringLiteral("NAZOV")).toString(), QStringLiteral("Y"));
    t.cancel();
    // Cancel restores the field and the box follows it back.
    EXPECT_FALSE(flag.isChecked());
}

TEST_F(Controls, TwoListDialogKeepsItsTextsAndSortedLists)
{
    TwoListDialog::Texts texts;
    texts.title = QStringLiteral("Zákaznícka skupina Veľkoodber");
    texts.membersCaption = QStringLiteral("Zákaznici v skupine");
    texts.othersCaption = QStringLiteral("Ostatní zákaznici");
    texts.membersSide = TwoListDialog::Side::Left;
    texts.cancelText = QStringLiteral("&Zruš");
    // Sorted lists are ordered as Slovak sorts (Č after C, Ch after H).
    texts.sorted = true;
    // Cukráreň is in both lists, so it is kept only among the members; the others list drops it.
    TwoListDialog dialog(texts, {"Chemika", "Cukráreň"}, {"Hydina", "Čerpadlá", "Cukráreň", "Anna"});
    EXPECT_EQ(dialog.windowTitle(), texts.title);
    EXPECT_EQ(dialog.leftCaption(), QStringLiteral("Zákaznici v skupine"));
    EXPECT_EQ(dialog.rightCaption(), QStringLiteral("Ostatní zákaznici"));
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("&Zruš"));
    EXPECT_EQ(dialog.members(), (QStringList{"Cukráreň", "Chemika"}));
    EXPECT_EQ(dialog.others(), (QStringList{"Anna", "Čerpadlá", "Hydina"}));
    // The members' list is on the left: ">" takes the chosen members out, in sorted place.
    dialog.membersList()->item(1)->setSelected(true);
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral(">"))
            b->click();
    EXPECT_EQ(dialog.members(), (QStringList{"Cukráreň"}));
    EXPECT_EQ(dialog.others(), (QStringList{"Anna", "Čerpadlá", "Hydina", "Chemika"}));
    dialog.addAllMembers();
    // After all are added the members are sorted again, so Ch ends up after H.
    EXPECT_EQ(dialog.members(), (QStringList{"Anna", "Cukráreň", "Čerpadlá", "Hydina", "Chemika"}));
    EXPECT_TRUE(dialog.others().isEmpty());

    // Unsorted lists keep the order of moving.
    TwoListDialog plain({QStringLiteral("Výber")}, {"C"}, {"A", "B", "C", "D"});
    plain.othersList()->item(2)->setSelected(true); // D
    plain.addSelectedMembers();
    EXPECT_EQ(plain.members(), (QStringList{"C", "D"}));
}

TEST_F(Controls, FileFilterAndPlacement)
{
    // A description that already names its pattern in parentheses is not given the pattern again,
    // and the trailing space is dropped.
    EXPECT_EQ(QtFileChooser::qtFilter(QStringLiteral("Textové tabuľky pre Excel (*.csv) |*.csv")),
              QStringLiteral("Textové tabuľky pre Excel (*.csv)"));
    // Description and pattern pairs become Qt filters joined by two semicolons.
    EXPECT_EQ(QtFileChooser::qtFilter(QStringLiteral("Balíky|*.dat|Všetko|*.*")),
              QStringLiteral("Balíky (*.dat);;Všetko (*.*)"));
    EXPECT_EQ(QtFileChooser::suffixOf(QStringLiteral("Zošity programu Excel (*.xlsx)")), QStringLiteral("xlsx"));
    // The pattern *.* has no suffix to add.
    EXPECT_EQ(QtFileChooser::suffixOf(QStringLiteral("Všetko (*.*)")), QString());

    testsupport::TempDir registry;
    // Both formats point at the temporary directory so stored layouts go nowhere else and start
    // empty.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, registry.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, registry.path());
    EngineFixture fx;
    Table t(fx.dir(), QStringLiteral("Cisel.db"));
    t.open();
    const QString forms = QStringLiteral("Software\\ZUB\\Vaxol\\1.0\\Forms\\");

    // A window names its storage key; grids, splitter and detail area keep their layouts.
    const auto makeWindow = [&](QWidget& window) {
        auto* splitter = new QSplitter(&window);
        splitter->setObjectName(QStringLiteral("Main"));
        auto* grid = new DataGrid(splitter);
        grid->setObjectName(QStringLiteral("Skupiny"));
        grid->setDataSet(&t);
        grid->setColumns(cislaColumns());
        auto* detail = new QWidget(splitter);
        detail->setObjectName(QStringLiteral("Detail"));
        // Lets the detail area's hidden or shown state be stored as well.
        FormPlacement::keepVisibility(detail);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(splitter);
        window.resize(600, 300);
        window.show();
        // Attached after show and after the grid has its columns, so there is a layout to restore
        // onto.
        FormPlacement::attach(&window, forms, QStringLiteral("Test"));
        return std::tuple{grid, splitter, detail};
    };
    QList<int> sizes;
    {
        QWidget window;
        auto [grid, splitter, detail] = makeWindow(window);
        grid->setColumnWidth(2, 222);
        // Dragging the third column to the front must be kept too, not only widths.
        grid->horizontalHeader()->moveSection(2, 0); // "Názov" dragged to the front
        splitter->setSizes({400, 200});
        detail->hide();
        // Read back after setSizes, since the splitter may adjust the requested 400 and 200 to the
        // space it has.
        sizes = splitter->sizes();
        // The window is closed inside the block, before the second window of the same name is
        // built.
        window.close();
    }
    QWidget window;
    auto [grid, splitter, detail] = makeWindow(window);
    EXPECT_EQ(grid->columnWidth(2), 222);
    // Restored order: NAZOV (logical 2) first, then DRUH (logical 0).
    EXPECT_EQ(grid->horizontalHeader()->logicalIndex(0), 2);
    EXPECT_EQ(grid->horizontalHeader()->logicalIndex(1), 0);
    EXPECT_EQ(splitter->sizes(), sizes);
    EXPECT_TRUE(detail->isHidden());

    // A layout stored before the order was kept (widths only) still sets the widths; fields the
    // grid does not know are passed over.
    DataGrid other;
    other.setDataSet(&t);
    other.setColumns(cislaColumns());
    // A widths-only layout applies by position: the third width, 143, goes to column 2.
    other.restoreColumnLayout(QStringLiteral("41,42,143"));
    EXPECT_EQ(other.columnWidth(2), 143);
    other.restoreColumnLayout(QStringLiteral("GONE:77,NAZOV:150,DRUH:60"));
    // GONE is skipped, NAZOV and DRUH take the first two places, and KOD, which is not named,
    // follows them.
    EXPECT_EQ(other.horizontalHeader()->logicalIndex(0), 2);
    EXPECT_EQ(other.horizontalHeader()->logicalIndex(1), 0);
    EXPECT_EQ(other.columnWidth(0), 60);
}

} // namespace
