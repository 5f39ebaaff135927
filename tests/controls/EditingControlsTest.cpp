// The shared pieces of the editing windows: display formats, the choice box, the edit-state
// helper and its buttons, the grid's new rows, lookup columns, colours and read-only switch.
#include "EngineFixture.h"

#include "app/EditState.h"
#include "app/Prompter.h"
#include "controls/ChoiceBox.h"
#include "controls/DataGrid.h"
#include "controls/DataSetModel.h"
#include "controls/DisplayFormat.h"
#include "controls/EditStateButtons.h"
#include "controls/FieldEdits.h"
#include "engine/Query.h"
#include "engine/Table.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One locale shared by the fixture and by the expected texts built from it.
const QLocale kSlovak(QLocale::Slovak, QLocale::Slovakia);

// Sets DisplayFormat's shared locale to Slovak for each case and puts the C locale back
// afterwards.
class EditingControls : public ::testing::Test
{
protected:
    void SetUp() override { DisplayFormat::setLocale(kSlovak); }
    void TearDown() override { DisplayFormat::setLocale(QLocale::c()); }
};

TEST_F(EditingControls, DisplayFormatsOfTheForms)
{
    const QString g = kSlovak.groupSeparator(); // a no-break space in Slovak
    const QString euro = kSlovak.currencySymbol();
    // Worked cases: 0.0004 rounds to 0,000; the exact half 87.125 rounds up to 87,13, and the
    // percent sign does not scale the value; 999.999 carries over to 1 000,00; -0.001 rounds to
    // 0,00 without a minus sign; spaces in the pattern group with plain spaces; money(0) rounds
    // 1234.56 to 1 235; Code drops grouping and a leading space.
    const struct
    {
        DisplayFormat format;
        QVariant value;
        QString text;
    } cases[] = {
        {DisplayFormat::pattern(QStringLiteral("#,##0.000")), 1234.5,
         QStringLiteral("1") + g + QStringLiteral("234,500")},
        {DisplayFormat::pattern(QStringLiteral("#,##0.000")), 0.0004, QStringLiteral("0,000")},
        {DisplayFormat::pattern(QStringLiteral("#,##0.00 %")), 87.125, QStringLiteral("87,13 %")},
        {DisplayFormat::pattern(QStringLiteral("#,##0.00 %")), -1250.0,
         QStringLiteral("-1") + g + QStringLiteral("250,00 %")},
        {DisplayFormat::pattern(QStringLiteral("#,##0.00 kg")), 1234567.891,
         QStringLiteral("1") + g + QStringLiteral("234") + g + QStringLiteral("567,89 kg")},
        {DisplayFormat::pattern(QStringLiteral("#,##0.00 kg")), -0.001, QStringLiteral("0,00 kg")}, // no "-0,00"
        {DisplayFormat::pattern(QStringLiteral("### ### ##0.00")), 1234567.0, QStringLiteral("1 234 567,00")},
        {DisplayFormat::pattern(QStringLiteral("#,##0.00")), 999.999,
         QStringLiteral("1") + g + QStringLiteral("000,00")},
        {DisplayFormat::pattern(QStringLiteral("#,##0.##")), 2.5, QStringLiteral("2,5")},
        {DisplayFormat::money(0), 1234.56, kSlovak.toCurrencyString(1235.0, euro, 0)},
        {DisplayFormat::money(0), 1234.56, QStringLiteral("1") + g + QStringLiteral("235") + QChar(0xA0) + euro},
        {DisplayFormat::Money, 1234.5, QStringLiteral("1") + g + QStringLiteral("234,50") + QChar(0xA0) + euro},
        {DisplayFormat::Integer, qlonglong(1234567),
         QStringLiteral("1") + g + QStringLiteral("234") + g + QStringLiteral("567")},
        {DisplayFormat::Integer, 2500.4, QStringLiteral("2") + g + QStringLiteral("500")},
        {DisplayFormat::Code, qlonglong(1150), QStringLiteral("1150")},
        {DisplayFormat::Code, 1150.0, QStringLiteral("1150")},
        {DisplayFormat::Code, QStringLiteral(" 1150"), QStringLiteral("1150")},
        {DisplayFormat::Plain, 12345.5, QStringLiteral("12345,5")},
        {DisplayFormat::pattern(QStringLiteral("#,##0.00 kg")), QVariant(), QString()},
    };
    // The pattern text goes into the failure message so a failing case can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(c.format.format(c.value), c.text)
            << c.format.patternText().toStdString() << " " << c.text.toStdString();
    // Pattern formats align to the right, Code aligns to the left.
    EXPECT_EQ(DisplayFormat::pattern(QStringLiteral("#,##0.00 kg")).alignment() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(DisplayFormat(DisplayFormat::Code).alignment() & Qt::AlignLeft, Qt::AlignLeft);
}

TEST_F(EditingControls, ReadOnlyEditsShowTheFieldsFormat)
{
    EngineFixture fx;
    Query q(fx.dir(), QStringLiteral("select * from Pohyby.db order by INTCIS"));
    // The query is not live, so its edits are read-only and show the formatted value.
    q.open();
    FieldLineEdit price, weight, code;
    price.bind(&q, QStringLiteral("CENA"));
    weight.bind(&q, QStringLiteral("VAHA"), DisplayFormat::pattern(QStringLiteral("#,##0.00 kg")));
    code.bind(&q, QStringLiteral("INTTOVAR"));
    ASSERT_TRUE(price.isReadOnly());
    EXPECT_EQ(price.text(), DisplayFormat(DisplayFormat::Money).format(10.5));
    // Weight 4 shown through the kg pattern; after next the edit follows to the second record's 2.
    EXPECT_EQ(weight.text(), QStringLiteral("4,00 kg"));
    EXPECT_EQ(code.text(), QStringLiteral("100"));
    q.next();
    EXPECT_EQ(weight.text(), QStringLiteral("2,00 kg"));

    // An editable edit shows the plain value that is typed over.
    Table t(fx.dir(), QStringLiteral("Pohyby.db"));
    t.open();
    FieldLineEdit editable;
    editable.bind(&t, QStringLiteral("CENA"));
    // An editable edit shows the bare number with the locale's decimal comma, with no currency and
    // no trailing zero.
    EXPECT_EQ(editable.text(), QStringLiteral("10,5"));
}

TEST_F(EditingControls, ChoiceBoxListsByNameBelowABlankAndPairsClearEachOther)
{
    EngineFixture fx;
    Query goodsGroups(fx.dir(), QStringLiteral("select * from cisel where DRUH = 0"));
    Query customerGroups(fx.dir(), QStringLiteral("select * from cisel where DRUH = 1"));
    ChoiceBox goods, customers, third;
    // Each box shows the name field and keeps the key field; the optional text labels the blank
    // entry at index 0.
    goods.setSource(&goodsGroups, QStringLiteral("KOD"), QStringLiteral("NAZOV"),
                    QStringLiteral("<nešpecifikovaná skupina>"));
    customers.setSource(&customerGroups, QStringLiteral("KOD"), QStringLiteral("NAZOV"));
    third.setSource(&customerGroups, QStringLiteral("KOD"), QStringLiteral("NAZOV"));

    QStringList shown;
    for (int i = 0; i < goods.count(); ++i)
        shown << goods.itemText(i);
    // Slovak order: č after c, ch after h.
    EXPECT_EQ(shown, (QStringList{"<nešpecifikovaná skupina>", "Cukor", "Čaj", "Hrach", "Chlieb"}));
    // The blank entry stands for the key -1 and counts as no choice.
    EXPECT_EQ(goods.key(), QStringLiteral("-1"));
    EXPECT_FALSE(goods.isChosen());

    // pair makes the two boxes clear each other; clears lets third clear goods with
    // ClearWhen::Always, which also covers its blank entry.
    ChoiceBox::pair(&goods, &customers);
    third.clears(&goods, ChoiceBox::ClearWhen::Always);
    // setCurrentIndex alone is not a user choice; the activated signal is what the boxes react to.
    const auto choose = [](ChoiceBox& box, int index) {
        box.setCurrentIndex(index);
        Q_EMIT box.activated(index);
    };
    QSignalSpy chosen(&goods, &ChoiceBox::keyChosen);
    // Index 2 is Čaj, whose KOD is 1, so keyChosen carries "1".
    choose(goods, 2); // "Čaj"
    EXPECT_EQ(goods.key(), QStringLiteral("1"));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("1"));
    choose(customers, 1);
    EXPECT_TRUE(customers.isChosen());
    EXPECT_FALSE(goods.isChosen()) << "choosing a customer group clears the goods group";
    // Index 4 is Chlieb, KOD 3; choosing it clears customers through the pair.
    choose(goods, 4);
    EXPECT_EQ(goods.key(), QStringLiteral("3"));
    EXPECT_FALSE(customers.isChosen());
    // The blank entry is no choice: it clears nothing, unless the box clears always.
    choose(customers, 2);
    choose(customers, 0);
    choose(goods, 0);
    EXPECT_EQ(customers.key(), QStringLiteral("-1"));
    choose(goods, 1);
    // third's blank entry still clears goods, because that box clears always.
    choose(third, 0);
    EXPECT_EQ(goods.key(), QStringLiteral("-1"));

    goods.setKey(4);
    EXPECT_EQ(goods.currentText(), QStringLiteral("Hrach"));
    // A key not in the list falls back to the blank entry, -1.
    goods.setKey(99);
    EXPECT_EQ(goods.key(), QStringLiteral("-1"));
    // Reading the rows again keeps the choice.
    goods.setKey(2);
    fx.exec(QStringLiteral("insert into cisel (DRUH, KOD, NAZOV) values (0, 5, 'Avokádo')"));
    // Avokádo sorts first and shifts the entries, yet Cukor (key 2) stays the shown choice.
    goods.reload();
    EXPECT_EQ(goods.itemText(1), QStringLiteral("Avokádo"));
    EXPECT_EQ(goods.currentText(), QStringLiteral("Cukor"));
}

// Two code-list kinds in one window, as the code-list window keeps them.
class EditStateTest : public EditingControls
{
protected:
    // Each table is filtered to one DRUH and becomes its own EditState group, with its question,
    // caption and icon; the returned group ids are kept for the checks.
    void SetUp() override
    {
        EditingControls::SetUp();
        for (int kind = 0; kind < 2; ++kind) {
            tables[kind] = std::make_unique<Table>(fx.dir(), QStringLiteral("Cisel.db"));
            tables[kind]->setFilter(QStringLiteral("DRUH=%1").arg(kind));
            tables[kind]->setFiltered(true);
            tables[kind]->setIndexFieldNames(QStringLiteral("DRUH;KOD"));
            tables[kind]->open();
        }
        goods = state.addGroup({tables[0].get()}, {QStringLiteral("Uložiť vykonané zmeny v číselníku skupín tovarov?"),
                                                   QStringLiteral("Číselník skupín tovarov"), Prompter::Icon::Warning});
        customers =
            state.addGroup({tables[1].get()}, {QStringLiteral("Uložiť vykonané zmeny v číselníku skupín zákazníkov?"),
                                               QStringLiteral("Číselník skupín zákazníkov"), Prompter::Icon::Warning});
    }

    // Puts one kind's table into Edit with a changed name, leaving the change pending.
    void rename(int kind, const QString& name)
    {
        tables[kind]->edit();
        tables[kind]->setValue(QStringLiteral("NAZOV"), name);
    }
    // Reads the stored name with SQL, past any pending edit; entry 1 of the returned list holds
    // the value.
    QString stored(int kind, int code)
    {
        return fx.select(QStringLiteral("select NAZOV from cisel where DRUH = %1 and KOD = %2").arg(kind).arg(code))
            .value(1);
    }

    // Declared before the tables so it is destroyed after them; the guard comes after the prompter
    // so it is released first.
    EngineFixture fx;
    std::unique_ptr<Table> tables[2];
    EditState state;
    int goods = -1;
    int customers = -1;
    ScriptedPrompter prompter;
    PrompterGuard guard{prompter};
};

TEST_F(EditStateTest, CloseQuestionPerKindYesSavesNoDiscardsCancelStops)
{
    QPushButton save(QStringLiteral("Uložiť zmeny")), cancel(QStringLiteral("Zrušiť zmeny"));
    // The buttons are enabled only while some group has a pending change.
    EditStateButtons::bind(state, &save, &cancel);
    EXPECT_FALSE(save.isEnabled());
    EXPECT_FALSE(cancel.isEnabled());
    rename(0, QStringLiteral("Káva"));
    rename(1, QStringLiteral("Stredný odber"));
    EXPECT_TRUE(save.isEnabled());
    EXPECT_TRUE(state.isPending(goods));
    EXPECT_TRUE(state.isPending(customers));

    QSignalSpy asked(&state, &EditState::aboutToAsk);
    // Cancel on the first question: nothing more is asked and both edits stay.
    prompter.answerNext(Prompter::Cancel);
    // Groups are asked in the order they were added; Cancel on the first stops the close and asks
    // nothing more.
    EXPECT_FALSE(state.queryClose());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].caption, QStringLiteral("Číselník skupín tovarov"));
    EXPECT_EQ(prompter.shown()[0].buttons, Prompter::Yes | Prompter::No | Prompter::Cancel);
    EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Warning);
    EXPECT_TRUE(state.isPending(goods) && state.isPending(customers));

    // Yes saves the goods groups, No discards the customer groups.
    prompter.clear();
    prompter.answerNext(Prompter::Yes);
    prompter.answerNext(Prompter::No);
    // Yes posts the goods table and No cancels the customers table, after which nothing is pending
    // and the close goes on.
    EXPECT_TRUE(state.queryClose());
    EXPECT_EQ(prompter.texts(), (QStringList{"Uložiť vykonané zmeny v číselníku skupín tovarov?",
                                             "Uložiť vykonané zmeny v číselníku skupín zákazníkov?"}));
    // One question in the first round and two in the second make three; the last carries the
    // customers' group id.
    EXPECT_EQ(asked.count(), 3);
    EXPECT_EQ(asked.at(2).at(0).toInt(), customers);
    EXPECT_EQ(stored(0, 1), QStringLiteral("Káva"));
    EXPECT_EQ(stored(1, 1), QStringLiteral("Veľkoodber"));
    EXPECT_FALSE(state.anyPending());
    EXPECT_FALSE(save.isEnabled());

    // Nothing pending: no question.
    prompter.clear();
    EXPECT_TRUE(state.queryClose());
    EXPECT_TRUE(prompter.shown().isEmpty());

    // The buttons save or cancel.
    rename(1, QStringLiteral("Malý odber"));
    // The cancel button drops the pending edit, and the save button posts the next one.
    cancel.click();
    EXPECT_FALSE(tables[1]->isEditing());
    rename(1, QStringLiteral("Malý odber"));
    save.click();
    EXPECT_EQ(stored(1, 1), QStringLiteral("Malý odber"));
}

TEST_F(EditStateTest, ARefusedSaveKeepsTheEditAndTheWindowOpen)
{
    tables[0]->edit();
    // The key 2 is taken by Cukor, so the post is refused.
    tables[0]->setValue(QStringLiteral("KOD"), 2); // the key of "Cukor"
    prompter.answerNext(Prompter::Yes);
    EXPECT_FALSE(state.queryClose());
    // The Yes question is followed by an error message, and the close stops with the edit still
    // pending.
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[1].icon, Prompter::Icon::Error);
    EXPECT_TRUE(tables[0]->isEditing());
    EXPECT_TRUE(state.isPending(goods));
    EXPECT_EQ(stored(0, 1), QStringLiteral("Čaj"));
}

GridColumns groupColumns()
{
    // KOD is read-only, so new rows start in the name column.
    GridColumn code{QStringLiteral("Kód"), QStringLiteral("KOD"), 45, DisplayFormat::Code, true};
    GridColumn name{QStringLiteral("Názov skupiny"), QStringLiteral("NAZOV"), 150, DisplayFormat::Plain, false};
    return {code, name};
}

// The cell's display text, as the grid's model gives it.
QString cell(const DataGrid& grid, int row, int column)
{
    return grid.model()->index(row, column).data().toString();
}

TEST_F(EditingControls, KeyboardStartsNewRowsInAnEditableColumnAndDropsUntouchedOnes)
{
    EngineFixture fx;
    ScriptedPrompter prompter;
    PrompterGuard guard(prompter);
    Table t(fx.dir(), QStringLiteral("Cisel.db"));
    t.setFilter(QStringLiteral("DRUH=1"));
    t.setFiltered(true);
    t.setIndexFieldNames(QStringLiteral("DRUH;KOD"));
    // A new group receives its code at once.
    t.setOnNewRecord([&fx](DataSet& ds) {
        const QStringList max = fx.select(QStringLiteral("select max(KOD) as MAXKOD from cisel where DRUH = 1"));
        ds.setValue(QStringLiteral("KOD"), max.value(1).toInt() + 1);
        ds.setValue(QStringLiteral("DRUH"), 1);
    });
    t.open();
    DataGrid grid;
    grid.resize(400, 300);
    grid.setDataSet(&t);
    grid.setColumns(groupColumns());
    grid.show();
    grid.setFocus();
    ASSERT_EQ(grid.model()->rowCount(), 2);
    grid.setCurrentIndex(grid.model()->index(1, 0)); // the last row, in the read-only code column

    // Down on the last row starts a new record instead of moving.
    QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(t.state(), DataSet::State::Insert);
    EXPECT_EQ(grid.currentIndex().column(), 1) << "a new row never starts in a read-only column";
    EXPECT_EQ(grid.currentIndex().row(), grid.gridModel()->currentRow());
    EXPECT_EQ(cell(grid, grid.currentIndex().row(), 0), QStringLiteral("3"));
    // Down again on a row nobody typed into stays there.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(t.state(), DataSet::State::Insert);

    ASSERT_TRUE(grid.model()->setData(grid.currentIndex(), QStringLiteral("Stredný odber")));
    // Down on a typed-in new row posts it; the next new row would take KOD 4.
    QTest::keyClick(&grid, Qt::Key_Down); // posts it and starts the next one
    EXPECT_EQ(t.state(), DataSet::State::Insert);
    EXPECT_EQ(fx.select(QStringLiteral("select NAZOV from cisel where DRUH = 1 and KOD = 3")).value(1),
              QStringLiteral("Stredný odber"));

    // Leaving the untouched new row drops it.
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(t.state(), DataSet::State::Browse);
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(grid.model()->rowCount(), 3);

    // Insert starts a new row too; Escape drops it.
    grid.setCurrentIndex(grid.model()->index(0, 0));
    QTest::keyClick(&grid, Qt::Key_Insert);
    EXPECT_EQ(t.state(), DataSet::State::Insert);
    EXPECT_EQ(grid.currentIndex().column(), 1);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(t.state(), DataSet::State::Browse);
    EXPECT_EQ(t.recordCount(), 3);

    // A read-only grid adds nothing and edits nothing; switched back, it does again.
    grid.setReadOnly(true);
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsEditable);
    grid.setCurrentIndex(grid.model()->index(2, 1));
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Insert);
    EXPECT_EQ(t.state(), DataSet::State::Browse);
    grid.setReadOnly(false);
    EXPECT_TRUE(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsEditable);
    QTest::keyClick(&grid, Qt::Key_Insert);
    EXPECT_EQ(t.state(), DataSet::State::Insert);
    t.cancel();
    // None of these steps shows a message.
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(EditingControls, LookupColumnShowsANameAndStoresTheKey)
{
    EngineFixture fx;
    // Puts goods 100 into group 2, which is Cukor.
    fx.exec(QStringLiteral("insert into TovSkup (INTTOVAR, SKUPINA) values (100, 2)"));
    Query groups(fx.dir(), QStringLiteral("select * from cisel where DRUH = 0"));
    groups.open();
    Table members(fx.dir(), QStringLiteral("TovSkup.db"));
    members.open();
    DataGrid grid;
    grid.resize(400, 200);
    grid.setDataSet(&members);
    GridColumn group{QStringLiteral("Skupina tovarov"), QStringLiteral("SKUPINA"), 150, DisplayFormat::Plain, false};
    // The lookup shows NAZOV of the groups record whose KOD equals the row's SKUPINA.
    group.lookup = {&groups, QStringLiteral("KOD"), QStringLiteral("NAZOV"), QStringLiteral("SKUPINA")};
    grid.setColumns({{QStringLiteral("Tovar"), QStringLiteral("INTTOVAR"), 60, DisplayFormat::Code}, group});
    // Rows with the group "Hrach" are painted; the highlighted cell apart.
    grid.setColourHook([](const DataSetModel::Cell& c, DataSetModel::CellColours& colours) {
        if (c.value(QStringLiteral("SKUPINA")).toInt() != 4)
            return;
        colours.background = c.highlighted ? QColor(128, 0, 0) : QColor(254, 190, 192);
        colours.text = QColor(192, 192, 192);
    });
    grid.show();
    EXPECT_EQ(cell(grid, 0, 1), QStringLiteral("Cukor"));
    EXPECT_FALSE(grid.model()->index(0, 1).data(Qt::BackgroundRole).isValid());

    const QModelIndex index = grid.model()->index(0, 1);
    grid.setCurrentIndex(index);
    grid.edit(index);
    // Editing a lookup cell opens a combo with this object name, listing the group names in Slovak
    // order.
    auto* combo = grid.findChild<QComboBox*>(QStringLiteral("lookupEditor"));
    ASSERT_NE(combo, nullptr);
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    EXPECT_EQ(names, (QStringList{"Cukor", "Čaj", "Hrach", "Chlieb"}));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Cukor"));
    combo->setCurrentIndex(2);
    // Emitted by hand because setCurrentIndex is not a user choice; processEvents lets the chosen
    // key be written.
    Q_EMIT combo->activated(2);
    QApplication::processEvents();

    EXPECT_EQ(members.state(), DataSet::State::Edit);
    EXPECT_EQ(members.value(QStringLiteral("SKUPINA")).toInt(), 4);
    EXPECT_EQ(cell(grid, 0, 1), QStringLiteral("Hrach"));
    EXPECT_EQ(grid.model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(254, 190, 192));
    EXPECT_EQ(grid.model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(192, 192, 192));
    // The highlighted variant of the same hook gives the dark background.
    EXPECT_EQ(grid.gridModel()->colours(index, true).background, QColor(128, 0, 0));
    // Post writes the key 4, which the SQL read confirms.
    members.post();
    EXPECT_EQ(fx.select(QStringLiteral("select SKUPINA from TovSkup where INTTOVAR = 100")).value(1),
              QStringLiteral("4"));
}

} // namespace
