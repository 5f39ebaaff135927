// The query screen over the summaries, offscreen: the choices that clear each other, "Vykonaj"
// with its totals, parameter line and type tab, a failing statement, the printouts, the chart and
// the export.
#include "SummaryFixture.h"

#include "app/FileChooser.h"
#include "app/Registry.h"
#include "controls/ChoiceBox.h"
#include "controls/DataGrid.h"
#include "controls/DataSetModel.h"
#include "controls/DisplayFormat.h"
#include "engine/TableFile.h"
#include "reports/SummaryReports.h"
#include "views/TFChart.h"
#include "views/TFSSuma.h"
#include "views/TFSelectType.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Converts UTF-8 literals, so that Slovak texts with diacritics compare correctly against QString
// values.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Answers the choice "Zobraz" (OK with the boxes as given, or Storno) as soon as it shows.
class SelectTypeAnswer
{
public:
    // The print, preview and chart buttons do not return from click() until the choice dialog
    // closes. So the answer comes from a 5 ms repeating timer that keeps firing in the dialog's
    // own event loop and looks for a TFSelectType as the active modal widget.
    explicit SelectTypeAnswer(bool accept, bool profit = true) : m_accept(accept), m_profit(profit)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<TFSelectType*>(QApplication::activeModalWidget())) {
                ++shown;
                // The profit box is set before the dialog is closed, so its state reaches the
                // report or chart.
                dialog->profitBox()->setChecked(m_profit);
                (m_accept ? dialog->okButton() : dialog->cancelButton())->click();
            }
        });
        m_timer.start(5);
    }
    // Counts the dialogs answered. One object can answer several clicks while it lives, and it
    // stops polling when it goes out of scope.
    int shown = 0;

private:
    QTimer m_timer;
    bool m_accept;
    bool m_profit;
};

class TFSSumaTest : public SummaryFixture
{
protected:
    // The locale is switched before the window is built, so that every text the window formats
    // uses the Slovak forms.
    void SetUp() override
    {
        SummaryFixture::SetUp();
        DisplayFormat::setLocale(QLocale(QLocale::Slovak, QLocale::Slovakia));
        window = std::make_unique<TFSSuma>(*m_app);
    }
    // The window is destroyed first, while the Slovak locale is still in force.
    void TearDown() override
    {
        window.reset();
        DisplayFormat::setLocale(QLocale::c());
    }

    // A choice as the user makes it.
    static void choose(QComboBox* box, const QString& text)
    {
        // If the text is missing, ASSERT_GE fails the test and returns only from this helper.
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt emits only for user choices. Emitting
        // it here runs the window's handlers as if the user had picked the entry.
        emit box->activated(index);
    }

    // The model loads rows lazily. Fetching until canFetchMore is false makes rowCount the full
    // count, not the first batch.
    static int rows(DataGrid* grid)
    {
        DataSetModel* m = grid->gridModel();
        while (m->canFetchMore({}))
            m->fetchMore({});
        return m->rowCount();
    }

    // This window is made in SetUp and released in TearDown. Some tests reset it early to build a
    // second window.
    std::unique_ptr<TFSSuma> window;
};

} // namespace

TEST_F(TFSSumaTest, OpensOnTheWeeksOfTheWholeYear)
{
    EXPECT_EQ(window->windowTitle(), s("Sumarizácia obratov a ziskov"));
    EXPECT_EQ(window->tabs()->currentIndex(), TFSSuma::WeeksTab);
    EXPECT_FALSE(window->tabs()->isTabVisible(TFSSuma::TypeTab));
    EXPECT_EQ(window->navigatorDataSet(), &window->query().weekly());
    // The weekly and monthly grids are filled as soon as the window opens, before Vykonaj is
    // pressed.
    EXPECT_EQ(rows(window->grid(SummaryQuery::Weekly)), 5);
    EXPECT_EQ(rows(window->grid(SummaryQuery::Months)), 5);
    EXPECT_EQ(window->kindGroup()->checkedId(), SummaryChoices::Goods);
    EXPECT_EQ(window->periodBox()->currentIndex(), 0);
    EXPECT_EQ(window->periodBox()->count(), 19);
    // 2026 has 53 weeks: all of them are offered.
    EXPECT_EQ(window->weekBox()->count(), 54);
    EXPECT_EQ(window->weekBox()->itemText(53), s("53.týždeň"));
    // Only tracked customers are listed.
    EXPECT_EQ(window->filterBox(SummaryQuery::CustomerList)->count(), 3);
}

TEST_F(TFSSumaTest, ChoicesOfAPairClearEachOther)
{
    ChoiceBox* customer = window->filterBox(SummaryQuery::CustomerList);
    ChoiceBox* customerGroup = window->filterBox(SummaryQuery::CustomerGroupList);
    ChoiceBox* goods = window->filterBox(SummaryQuery::GoodsList);
    ChoiceBox* goodsGroup = window->filterBox(SummaryQuery::GoodsGroupList);
    choose(customerGroup, s("Sever"));
    choose(customer, s("Alfa"));
    EXPECT_FALSE(customerGroup->isChosen());
    choose(customerGroup, s("Veľkoobchod"));
    EXPECT_FALSE(customer->isChosen());
    choose(goods, s("Voda"));
    choose(goodsGroup, s("Pečivo"));
    EXPECT_FALSE(goods->isChosen());

    // The week and the period also clear each other: choosing one puts the other back to index 0.
    choose(window->weekBox(), s("53.týždeň"));
    choose(window->periodBox(), s("2. štvrťrok"));
    EXPECT_EQ(window->weekBox()->currentIndex(), 0);
    choose(window->weekBox(), s("5.týždeň"));
    EXPECT_EQ(window->periodBox()->currentIndex(), 0);

    // The choices keep only the last pick of each pair. The customer group was chosen after the
    // customer, and the goods group after the goods, so those picks win; the week comes from
    // "5.týždeň".
    const SummaryChoices c = window->choices();
    EXPECT_EQ(c.customer, SummaryChoices::None);
    EXPECT_EQ(c.customerGroup, 1);
    EXPECT_EQ(c.customerGroupName, s("Veľkoobchod"));
    EXPECT_EQ(c.goods, SummaryChoices::None);
    EXPECT_EQ(c.goodsGroup, 6);
    EXPECT_EQ(c.period, 0);
    EXPECT_EQ(c.week, 5);
}

TEST_F(TFSSumaTest, NothingChosenWithoutTable)
{
    // Without a table the parameter line has no table name before " - ", and the type tab stays
    // hidden.
    window->setKind(SummaryChoices::NoTable);
    window->executeButton()->click();
    EXPECT_EQ(window->turnoverEdit()->text(), DisplayFormat::money(2).format(3100.0));
    EXPECT_EQ(window->profitEdit()->text(), DisplayFormat::money(2).format(310.0));
    // The weight uses the Slovak decimal comma with two places, followed by " kg".
    EXPECT_EQ(window->weightEdit()->text(), s("31,00 kg"));
    EXPECT_EQ(window->parameterLine()->text(), s(" - Spolu, Celý rok 2026"));
    EXPECT_FALSE(window->tabs()->isTabVisible(TFSSuma::TypeTab));
    EXPECT_EQ(window->tabs()->tabText(TFSSuma::TypeTab), s("Podľa typu"));
    EXPECT_EQ(window->tabs()->currentIndex(), TFSSuma::WeeksTab);
    EXPECT_EQ(window->navigatorDataSet(), &window->query().weekly());
    // Vykonaj runs under the progress dialog, which must be closed again by the end.
    EXPECT_EQ(progress.captions.constLast(), s("Vykonávam zadaný dotaz"));
    EXPECT_FALSE(progress.isOpen());
}

TEST_F(TFSSumaTest, QuarterLimitsTotalsAndTableButNotTheGrids)
{
    choose(window->periodBox(), s("2. štvrťrok"));
    window->setKind(SummaryChoices::Customers);
    window->executeButton()->click();
    // The second quarter reduces the turnover total compared with the whole year in the no-table
    // test.
    EXPECT_EQ(window->turnoverEdit()->text(), DisplayFormat::money(2).format(600.0));
    EXPECT_EQ(window->parameterLine()->text(), s("Tabuľka zákazníkov - Spolu, Obdobie: 2. štvrťrok 2026"));
    EXPECT_TRUE(window->tabs()->isTabVisible(TFSSuma::TypeTab));
    EXPECT_EQ(window->tabs()->tabText(TFSSuma::TypeTab), s("Zákazníci"));
    EXPECT_EQ(window->tabs()->currentIndex(), TFSSuma::TypeTab);
    DataGrid* customers = window->grid(SummaryQuery::CustomersTable);
    EXPECT_TRUE(customers->isVisibleTo(window.get()));
    EXPECT_FALSE(window->grid(SummaryQuery::GoodsTable)->isVisibleTo(window.get()));
    // Running with a table makes the type tab current, so the navigator follows that table's data
    // set.
    EXPECT_EQ(window->navigatorDataSet(), customers->dataSet());
    EXPECT_EQ(rows(customers), 2);
    // Months and weeks keep their 5 rows, so the period does not filter these two grids.
    EXPECT_EQ(rows(window->grid(SummaryQuery::Months)), 5);
    EXPECT_EQ(rows(window->grid(SummaryQuery::Weekly)), 5);

    // The tabs bind the navigator; "Bez tabuľky" unbinds it from the type tab and hides it.
    window->tabs()->setCurrentIndex(TFSSuma::MonthsTab);
    EXPECT_EQ(window->navigatorDataSet(), &window->query().months());
    window->setKind(SummaryChoices::NoTable);
    window->executeButton()->click();
    EXPECT_FALSE(window->tabs()->isTabVisible(TFSSuma::TypeTab));
    // NoTable leaves no type table at all, not just a hidden grid.
    EXPECT_EQ(window->query().typeTable(), nullptr);
}

TEST_F(TFSSumaTest, FailingStatementClosesTheProgressAndShowsTheError)
{
    // Moving the customer summary table aside makes the statement fail inside Vykonaj, after the
    // progress dialog has opened.
    const QString table = TableFile::resolve(stock(), s("SumZakaz.db"));
    ASSERT_TRUE(QFile::rename(table, table + s(".aside")));
    choose(window->filterBox(SummaryQuery::CustomerList), s("Beta"));
    window->setKind(SummaryChoices::Customers);
    window->executeButton()->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().icon, Prompter::Icon::Error);
    EXPECT_FALSE(progress.isOpen());
    EXPECT_FALSE(window->tabs()->isTabVisible(TFSSuma::TypeTab));
    // After the failure the parameter line and the totals stay empty, and the weeks tab stays
    // current.
    EXPECT_TRUE(window->parameterLine()->text().isEmpty());
    EXPECT_TRUE(window->turnoverEdit()->text().isEmpty());
    EXPECT_EQ(window->tabs()->currentIndex(), TFSSuma::WeeksTab);
}

TEST_F(TFSSumaTest, PrintoutsFollowTheActiveTab)
{
    choose(window->filterBox(SummaryQuery::GoodsGroupList), s("Nápoje"));
    choose(window->periodBox(), s("2. polrok"));
    window->setKind(SummaryChoices::CustomerGroups);
    window->executeButton()->click();

    QStringList printed;
    // The sink replaces real printing. It records the title, subtitle, print or preview, and
    // whether the profit column is enabled.
    window->setReportSink([&](SummaryReport& report, bool preview) {
        // The profit column is named ZISKSP in some reports and ZISK in others, so both names are
        // tried.
        const BandReport::Column* profit = report.report().column(s("ZISKSP"));
        if (!profit)
            profit = report.report().column(s("ZISK"));
        printed << QStringLiteral("%1|%2|%3|%4")
                       .arg(report.report().title(), report.report().subtitle(), preview ? s("preview") : s("print"),
                            profit->enabled ? s("zisk") : s("bez zisku"));
    });
    {
        // The first print answers OK with the profit box clear, so that report's profit column
        // comes out disabled.
        SelectTypeAnswer answer(true, false);
        window->printButton()->click();
        EXPECT_EQ(answer.shown, 1);
    }
    window->tabs()->setCurrentIndex(TFSSuma::MonthsTab);
    {
        SelectTypeAnswer answer(true);
        window->previewButton()->click();
    }
    window->tabs()->setCurrentIndex(TFSSuma::WeeksTab);
    {
        SelectTypeAnswer answer(false); // "Storno" prints nothing
        window->printButton()->click();
        EXPECT_EQ(answer.shown, 1);
    }
    // Only two entries come back because the Storno print added none. The monthly subtitle carries
    // the goods group but no period part.
    EXPECT_EQ(printed,
              (QStringList{s("Prehľad obratov - Zákaznícke skupiny|Tovarová skupina: Nápoje , Obdobie: 2. polrok "
                             "2026|print|bez zisku"),
                           s("Mesačný prehľad obratov|Tovarová skupina: Nápoje |preview|zisk")}));
}

TEST_F(TFSSumaTest, ChartOfMonthsOrOfAllWeeks)
{
    choose(window->filterBox(SummaryQuery::GoodsList), s("Džús"));
    window->executeButton()->click();
    QList<std::pair<bool, QList<int>>> charts;
    QStringList titles;
    // For each series the sink records the month mode and the number of points.
    window->setChartSink([&](TFChart& chart) {
        QList<int> points;
        for (QAbstractSeries* series : chart.chart()->series())
            points << int(static_cast<QLineSeries*>(series)->count());
        charts.append({chart.monthMode(), points});
        titles = chart.titleLines();
    });
    {
        // One answer object stays alive for both chart clicks, and its timer answers each dialog
        // in turn.
        SelectTypeAnswer answer(true);
        window->tabs()->setCurrentIndex(TFSSuma::MonthsTab);
        window->chartButton()->click();
        window->tabs()->setCurrentIndex(TFSSuma::WeeksTab);
        window->chartButton()->click();
    }
    ASSERT_EQ(charts.size(), 2);
    // The months chart has three series of 12 points each. The weeks chart has three series of 53
    // points each.
    EXPECT_EQ(charts[0], (std::pair<bool, QList<int>>{true, {12, 12, 12}}));
    // Week 53 of 2026 (Džús on 31 December) is charted.
    EXPECT_EQ(charts[1], (std::pair<bool, QList<int>>{false, {53, 53, 53}}));
    EXPECT_EQ(titles, (QStringList{s("Tovar: Džús "), s("2026")}));
    {
        SelectTypeAnswer answer(false);
        // Storno here produces no chart, so the list keeps two entries.
        window->chartButton()->click();
    }
    EXPECT_EQ(charts.size(), 2);
}

TEST_F(TFSSumaTest, OrderingExportAndLayout)
{
    DataGrid* weeks = window->grid(SummaryQuery::Weekly);
    // Ordering the weekly set by OBRAT with the flag set puts week 53 in the first row.
    emit weeks->orderRequested(s("OBRAT"), true);
    window->query().weekly().first();
    EXPECT_EQ(window->query().weekly().value(s("WEEK")).toInt(), 53);

    // Vykonaj with the default goods kind makes the goods type tab current, so exportCurrent
    // writes the goods table.
    window->executeButton()->click();
    ScriptedFileChooser chooser;
    FileChooserGuard guard{chooser};
    const QString file = m_dir.file(s("tovary.csv"));
    chooser.answerNext(file);
    window->exportCurrent();
    const QString text = QString::fromLocal8Bit(testsupport::readFile(file));
    EXPECT_TRUE(text.startsWith(s("OBRATSP"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("FULLNAME"))) << text.toStdString();
    // Each written line ends in CRLF, and the file has four of them.
    EXPECT_EQ(text.count(s("\r\n")), 4);

    // The changed width is kept under the "SumSummary" forms key when the window is closed and
    // destroyed, and a new window reads it back.
    window->grid(SummaryQuery::Months)->setColumnWidth(0, 77);
    window->close();
    window.reset();
    EXPECT_FALSE(Registry::readString(m_app->getFormsKey(s("SumSummary")), s("ObratyColumns")).isEmpty());
    TFSSuma second(*m_app);
    EXPECT_EQ(second.grid(SummaryQuery::Months)->columnWidth(0), 77);
}
