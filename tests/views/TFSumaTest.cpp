// The window "Sumarizácia obratov a ziskov" offscreen over the small store of MovementFixture:
// the parameter panel, "Vykonaj" with its refusals, the grids, ordering, printouts, export and the
// main window's command in the daily mode.
#include "MovementFixture.h"

#include "app/FileChooser.h"
#include "controls/BottomPanel.h"
#include "controls/ChoiceBox.h"
#include "controls/DataGrid.h"
#include "controls/DataSetModel.h"
#include "controls/DateEdit.h"
#include "data/TDM.h"
#include "reports/BandReport.h"
#include "shell/TFMain.h"
#include "views/TFSuma.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using Kind = MovementQuery::Kind;
using Set = MovementQuery::Set;

// Turns UTF-8 literals into QString so that the Slovak texts compare correctly.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class TFSumaTest : public MovementFixture
{
protected:
    // The window is shown at a fixed size, so isVisible on its grids reflects which type grid is
    // displayed.
    void SetUp() override
    {
        MovementFixture::SetUp();
        m_window = std::make_unique<TFSuma>(*m_app, *m_dm);
        m_window->resize(1200, 800);
        m_window->show();
        // The sink replaces printing and records each request. It keeps a pointer to the data set,
        // not a copy.
        m_window->setReportSink([this](BandReport& report, DataSet& data, bool preview) {
            printed << Printed{report.title(), report.subtitle(), report.expand(report.title(), 1), &data, preview};
        });
    }
    void TearDown() override
    {
        m_window.reset();
        MovementFixture::TearDown();
    }

    // The column of `field` as a grid shows it, row by row.
    static QStringList shown(DataGrid* grid, const QString& field)
    {
        DataSetModel* m = grid->gridModel();
        while (m->canFetchMore({}))
            m->fetchMore({});
        // If several columns carry the field, the last one wins. If none does, column stays -1.
        int column = -1;
        for (int c = 0; c < m->columns().size(); ++c)
            if (m->columns()[c].field == field)
                column = c;
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, column)).toString();
        return out;
    }
    // Returns the first column showing the field, or -1 when the grid does not show it.
    static int columnOf(DataGrid* grid, const char* field)
    {
        const GridColumns& columns = grid->gridModel()->columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].field == QLatin1String(field))
                return c;
        return -1;
    }
    // Chooses the entry with this text in a choice box.
    static void choose(ChoiceBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        // Only the current index changes here; no activated signal is emitted.
        box->setCurrentIndex(index);
    }
    // Returns the object names of the visible per-type grids, which are the Set values from Goods
    // up to but not including Totals.
    QStringList visibleTypeGrids() const
    {
        QStringList out;
        for (int i = Set::Goods; i < Set::Totals; ++i)
            if (m_window->grid(Set(i))->isVisible())
                out << m_window->grid(Set(i))->objectName();
        return out;
    }

    // One recorded print request. expandedTitle is the title passed through report.expand with 1.
    struct Printed
    {
        QString title;
        QString subtitle;
        QString expandedTitle;
        DataSet* data;
        bool preview;
    };
    QList<Printed> printed;
    std::unique_ptr<TFSuma> m_window;
};

TEST_F(TFSumaTest, OpensWithEveryFilterOffAndAllMovementsListed)
{
    TFSuma& w = *m_window;
    EXPECT_EQ(w.windowTitle(), s("Sumarizácia obratov a ziskov"));
    for (QCheckBox* c : {w.customerCheck(), w.goodsCheck(), w.fromCheck(), w.toCheck()})
        EXPECT_FALSE(c->isChecked());
    // The pointers have different widget types, so the list must be typed explicitly for the loop
    // to deduce its element type.
    for (QWidget* input : std::initializer_list<QWidget*>{w.customerChoice(), w.goodsChoice(), w.fromEdit(), w.toEdit(),
                                                          w.customerGroupRadio(), w.goodsRecordRadio()})
        EXPECT_FALSE(input->isEnabled());
    EXPECT_TRUE(w.customerRecordRadio()->isChecked());
    EXPECT_TRUE(w.goodsRecordRadio()->isChecked());
    EXPECT_TRUE(w.tableRadio(Kind::Goods)->isChecked());
    EXPECT_FALSE(w.printButton()->isEnabled());
    EXPECT_FALSE(w.previewButton()->isEnabled());
    EXPECT_EQ(shown(w.grid(Set::Movements), QStringLiteral("INTTOVAR")).size(), 5);
    EXPECT_TRUE(visibleTypeGrids().isEmpty());
    EXPECT_EQ(w.navigatorDataSet(), &w.query().movements());
    EXPECT_EQ(w.tabs()->tabText(0), s("Všetky obraty"));
    EXPECT_EQ(w.tabs()->tabText(1), s("Podľa typu"));

    // Ticking a filter enables its inputs; the radio group switches the list of the choice.
    w.customerCheck()->setChecked(true);
    EXPECT_TRUE(w.customerChoice()->isEnabled());
    EXPECT_TRUE(w.customerGroupRadio()->isEnabled());
    EXPECT_EQ(w.customerChoice()->itemText(0), s("<nešpecifikovaný zákazník>"));
    EXPECT_GE(w.customerChoice()->findText(s("Beta")), 0);
    w.customerGroupRadio()->setChecked(true);
    EXPECT_EQ(w.customerChoice()->itemText(0), s("<nešpecifikovaná skupina>"));
    EXPECT_GE(w.customerChoice()->findText(s("Sever")), 0);
    EXPECT_LT(w.customerChoice()->findText(s("Nápoje")), 0);
    w.goodsCheck()->setChecked(true);
    w.goodsGroupRadio()->setChecked(true);
    EXPECT_GE(w.goodsChoice()->findText(s("Nápoje")), 0);
    EXPECT_LT(w.goodsChoice()->findText(s("Sever")), 0);
}

TEST_F(TFSumaTest, WithoutFilterOrTableTheTotalsAreTheYearsAndNoGridIsOffered)
{
    TFSuma& w = *m_window;
    // With no filter and no table the totals cover the whole year. Each label must match
    // MovementQuery::totalTexts for these four values.
    w.tableRadio(Kind::None)->setChecked(true);
    w.executeButton()->click();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.query().description(), s(" Celý rok"));
    const QStringList totals = MovementQuery::totalTexts({242, 15, 15, 39});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.totalLabel(i)->text(), totals[i]);
    EXPECT_TRUE(w.totalLabel(2)->text().endsWith(s(" kg")));
    EXPECT_EQ(progress.captions.last(), s("Vykonávam zadaný dotaz"));
    EXPECT_FALSE(progress.isOpen());
    EXPECT_TRUE(w.printButton()->isEnabled());

    // With no table the type tab shows no grid and the navigator is unbound. Printing and
    // previewing from it record nothing.
    w.tabs()->setCurrentIndex(1);
    EXPECT_TRUE(visibleTypeGrids().isEmpty());
    EXPECT_EQ(w.navigatorDataSet(), nullptr);
    w.printButton()->click();
    w.previewButton()->click();
    EXPECT_TRUE(printed.isEmpty());
    w.tabs()->setCurrentIndex(0);
    EXPECT_EQ(w.navigatorDataSet(), &w.query().movements());
}

TEST_F(TFSumaTest, ADateThatIsNoDateIsRefusedInItsField)
{
    TFSuma& w = *m_window;
    w.toCheck()->setChecked(true);
    // The start count proves that a refused date never opens the progress dialog.
    const int starts = progress.starts;
    // An impossible day, a non-date and an empty field are each refused with one message that
    // starts "Po dátum:", and nothing is executed.
    for (const char* text : {"31.2.2024", "abc", ""}) {
        prompter.clear();
        w.toEdit()->lineEdit()->setText(s(text));
        EXPECT_FALSE(w.execute()) << text;
        ASSERT_EQ(prompter.shown().size(), 1) << text;
        EXPECT_TRUE(prompter.shown()[0].text.startsWith(s("Po dátum:"))) << prompter.texts().join(u'\n').toStdString();
        EXPECT_FALSE(w.query().executed());
        EXPECT_EQ(progress.starts, starts);
        EXPECT_FALSE(w.printButton()->isEnabled());
    }
    // Focus goes back to the date field, unless no widget has focus at all, as can happen
    // offscreen.
    EXPECT_TRUE(w.toEdit()->lineEdit()->hasFocus() || !QApplication::focusWidget());

    // A completed date goes through; the period is inclusive.
    prompter.clear();
    w.toEdit()->setDate(QDate(2024, 3, 5));
    w.fromCheck()->setChecked(true);
    w.fromEdit()->setDate(QDate(2024, 2, 10));
    ASSERT_TRUE(w.execute()) << prompter.texts().join(u'\n').toStdString();
    QStringList numbers = shown(w.grid(Set::Movements), QStringLiteral("INTFIRMA"));
    // From 10 February to 5 March, both ends included, gives the movements of firms 2 and 3.
    EXPECT_EQ(numbers, (QStringList{s("2"), s("3")}));
}

TEST_F(TFSumaTest, CustomerGroupWithItsOwnTableAndTwoCustomersOfOneName)
{
    TFSuma& w = *m_window;
    w.customerCheck()->setChecked(true);
    w.customerGroupRadio()->setChecked(true);
    choose(w.customerChoice(), s("Veľkoobchod"));
    w.tableRadio(Kind::CustomerGroups)->setChecked(true);
    ASSERT_TRUE(w.execute()) << prompter.texts().join(u'\n').toStdString();
    w.tabs()->setCurrentIndex(1);
    // Only the customer groups grid, named "ZakSkup", is shown on the type tab.
    EXPECT_EQ(visibleTypeGrids(), QStringList{s("ZakSkup")});
    EXPECT_EQ(shown(w.grid(Set::CustomerGroups), QStringLiteral("NAZOV")), QStringList{s("Veľkoobchod")});
    EXPECT_EQ(w.navigatorDataSet(), &w.query().set(Set::CustomerGroups));
    // The description puts the chosen group before the period, separated by two spaces.
    EXPECT_EQ(w.query().description(), s("Zákazn.skupina: Veľkoobchod  Celý rok"));

    // Customers are grouped by name.
    w.customerCheck()->setChecked(false);
    w.tableRadio(Kind::Customers)->setChecked(true);
    ASSERT_TRUE(w.execute());
    EXPECT_EQ(visibleTypeGrids(), QStringList{s("Zakaznici")});
    EXPECT_EQ(shown(w.grid(Set::Customers), QStringLiteral("NAME")), (QStringList{s("Alfa"), s("Beta")}));

    // A ticked filter without a choice yields nothing.
    w.goodsCheck()->setChecked(true);
    ASSERT_TRUE(w.execute());
    EXPECT_TRUE(shown(w.grid(Set::Customers), QStringLiteral("NAME")).isEmpty());
    EXPECT_TRUE(shown(w.grid(Set::Movements), QStringLiteral("INTCIS")).isEmpty());
    // With no rows, the first total shows the same text as totalTexts of an empty list.
    EXPECT_EQ(w.totalLabel(0)->text(), MovementQuery::totalTexts({}).at(0));
}

TEST_F(TFSumaTest, TitlesReorderTheirGrid)
{
    TFSuma& w = *m_window;
    ASSERT_TRUE(w.execute());
    DataGrid* movements = w.grid(Set::Movements);
    // CENA orders descending. The order clause is the fourth SQL line, at index 3.
    movements->horizontalHeader()->sectionClicked(columnOf(movements, "CENA"));
    EXPECT_EQ(shown(movements, QStringLiteral("INTFIRMA")).first(), s("1"));
    EXPECT_EQ(w.query().set(Set::Movements).sqlLines().at(3), s("order by CENA desc"));
    movements->horizontalHeader()->sectionClicked(columnOf(movements, "DATUM"));
    EXPECT_EQ(w.query().set(Set::Movements).sqlLines().at(3), s("order by DATUM"));
    // A title that does not reorder.
    movements->horizontalHeader()->sectionClicked(columnOf(movements, "TOVAR"));
    EXPECT_EQ(w.query().set(Set::Movements).sqlLines().at(3), s("order by DATUM"));

    w.tabs()->setCurrentIndex(1);
    DataGrid* goods = w.grid(Set::Goods);
    // On the goods table OBRATSP orders by turnover, highest first, and its title turns italic.
    goods->horizontalHeader()->sectionClicked(columnOf(goods, "OBRATSP"));
    EXPECT_EQ(shown(goods, QStringLiteral("FULLNAME")), (QStringList{s("Voda"), s("Chlieb"), s("Džús")}));
    EXPECT_EQ(goods->gridModel()->orderField(), s("OBRATSP"));
    EXPECT_TRUE(goods->gridModel()
                    ->headerData(columnOf(goods, "OBRATSP"), Qt::Horizontal, Qt::FontRole)
                    .value<QFont>()
                    .italic());
    // JEDN does not order, so the ordering field stays OBRATSP.
    goods->horizontalHeader()->sectionClicked(columnOf(goods, "JEDN"));
    EXPECT_EQ(goods->gridModel()->orderField(), s("OBRATSP"));
}

TEST_F(TFSumaTest, PrintsTheMovementListAndTheTypeReport)
{
    TFSuma& w = *m_window;
    w.toCheck()->setChecked(true);
    w.toEdit()->setDate(QDate(2024, 3, 31));
    ASSERT_TRUE(w.execute());
    // On the movements tab, print and then preview record two requests for the movement set, with
    // the query description as subtitle.
    w.printButton()->click();
    w.previewButton()->click();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0].title, s("Podrobný prehľad obratov"));
    EXPECT_EQ(printed[0].subtitle, w.query().description());
    EXPECT_EQ(printed[0].data, &w.query().movements());
    EXPECT_FALSE(printed[0].preview);
    EXPECT_TRUE(printed[1].preview);

    printed.clear();
    w.tabs()->setCurrentIndex(1);
    // On the type tab the print button records a preview of the goods set. Its expanded title ends
    // with the "to" date of the period.
    w.printButton()->click();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].preview);
    EXPECT_EQ(printed[0].data, &w.query().set(Set::Goods));
    EXPECT_TRUE(printed[0].expandedTitle.endsWith(s(" za obdobie do ") +
                                                  DisplayFormat(DisplayFormat::Date).format(QDate(2024, 3, 31))))
        << printed[0].expandedTitle.toStdString();
}

TEST_F(TFSumaTest, ExportsTheNavigatorsResultSet)
{
    TFSuma& w = *m_window;
    ScriptedFileChooser chooser;
    FileChooserGuard guard(chooser);
    const QString file = path(s("obraty.csv"));
    chooser.answerNext(file);
    // Exporting before any Vykonaj writes the movement set bound to the navigator. It starts with
    // INTCIS and has no FULLNAME column.
    w.bottomPanel()->exportButton()->click();
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.startsWith(s("INTCIS"))) << text.toStdString();
    EXPECT_FALSE(text.contains(s("FULLNAME"))) << text.toStdString();
}

TEST_F(TFSumaTest, TheMainWindowOpensItInTheDailyMode)
{
    // The fixture's window and data module are dropped, so that TFMain creates its own from the
    // fixture's ini and alias files.
    m_window.reset();
    m_dm.reset();
    TRukApplication::Options options;
    options.iniFileName = iniFile();
    options.aliasFileName = aliasFile();
    TFMain main(options);
    ASSERT_TRUE(main.createDataModules()) << prompter.texts().join(u'\n').toStdString();
    ASSERT_TRUE(main.app().detailMode());
    QMdiSubWindow* child = main.openView(TRukApplication::Window::Summarisation);
    ASSERT_NE(child, nullptr) << prompter.texts().join(u'\n').toStdString();
    EXPECT_NE(qobject_cast<TFSuma*>(child->widget()), nullptr);
    EXPECT_TRUE(main.app().isWindowOpen(TRukApplication::Window::Summarisation));
    child->close();
    // Deferred deletes are delivered twice because a deletion handled in the first pass may post
    // another. Only then does the application report the window closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main.app().isWindowOpen(TRukApplication::Window::Summarisation));
}

} // namespace
