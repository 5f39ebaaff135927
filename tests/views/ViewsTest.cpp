/*
 * Tests the monthly turnover window TFSObraty, with its data sets, reports, chart and type dialog,
 * and the summary reports, on small data written straight into the year's tables. The Turnover
 * fixture opens year 2024 of store 1 under a Slovak display locale and adds two customers,
 * customer and goods groups, and two goods. sale() then writes one month's figures to Sumar.db,
 * SumTovar.db and SumZakaz.db together. Calls that open modal windows run under a ModalCloser,
 * whose timer closes each modal widget as it appears and records it. Reports are captured through
 * setReportSink or written as PDF and read back with pdfText; the text checks run only when that
 * returns a non-null string.
 */
#include "AppFixture.h"
#include "ReportTestSupport.h"
#include "ViewTestSupport.h"

#include "app/Registry.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "controls/DataGrid.h"
#include "controls/DataSetModel.h"
#include "controls/DisplayFormat.h"
#include "controls/ReportPreview.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "reports/ReportFormats.h"
#include "reports/SummaryReports.h"
#include "summary/TDBA.h"
#include "views/MonthlyTurnoverReport.h"
#include "views/TFChart.h"
#include "views/TFSObraty.h"
#include "views/TFSelectType.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QValueAxis>
#include <gtest/gtest.h>

namespace {

// Closes every modal window that shows up (rejecting it) and records its class, until stopped.
class ModalCloser
{
public:
    ModalCloser()
    {
        // The timer fires only while an event loop runs, and a modal window's own loop supplies
        // one, so each check happens while the window is open.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                seen << QString::fromLatin1(w->metaObject()->className());
                titles << w->windowTitle();
                // The page count is read before the preview is closed.
                if (auto* preview = qobject_cast<ReportPreview*>(w))
                    previewPages << preview->pageCount();
                // With acceptChoice only a TFSelectType is confirmed through its OK button. Every
                // other modal window, including the chart it leads to, is closed, and closing a
                // dialog rejects it.
                if (m_accept && qobject_cast<TFSelectType*>(w))
                    static_cast<TFSelectType*>(w)->okButton()->click();
                else
                    w->close();
            }
        });
        // Polling starts at construction and ends when the closer and its timer are destroyed, so
        // each closer is scoped around the calls it should serve.
        m_timer.start(5);
    }
    void acceptChoice() { m_accept = true; }
    QStringList seen;
    QStringList titles;
    QList<int> previewPages;

private:
    QTimer m_timer;
    bool m_accept = false;
};

class Turnover : public AppFixture
{
protected:
    void SetUp() override
    {
        // The locale is set before any window is built, so month names and numbers format in
        // Slovak. TearDown restores the C locale for the tests that follow.
        DisplayFormat::setLocale(QLocale(QLocale::Slovak, QLocale::Slovakia));
        writeIni(QStringLiteral("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=1\nObchodnik=0\n"));
        m_app = makeApp();
        m_app->openYear(QStringLiteral("Vaxol"), QStringLiteral("2024"), QStringLiteral("1"));
        // Clears whatever opening the year told the prompter, so later checks of prompter.shown()
        // see only what the test itself triggers.
        prompter.clear();
        // Customers 1 and 2 (1 in groups 1 and 2), goods 10 and 20 (goods group 5).
        append(m_app->databasePath(), "Zakazn.db", {{"INTFIRMA", 1}, {"NAME", "Alfa"}, {"SHORTNAME", "AL"}});
        append(m_app->databasePath(), "Zakazn.db", {{"INTFIRMA", 2}, {"NAME", "Beta"}, {"SHORTNAME", "BE"}});
        // Customer 1 is placed in both groups 1 and 2; DetailsFollowTheMonthAndGroups counts it in
        // each.
        append(m_app->databasePath(), "Zakskup.db", {{"INTFIRMA", 1}, {"SKUPINA", 1}});
        append(m_app->databasePath(), "Zakskup.db", {{"INTFIRMA", 1}, {"SKUPINA", 2}});
        // Cisel.db holds the group names: DRUH 1 rows for customer groups 1 and 2, the DRUH 0 row
        // for goods group 5.
        append(m_app->databasePath(), "Cisel.db", {{"DRUH", 1}, {"KOD", 1}, {"NAZOV", "Veľkoobchod"}});
        append(m_app->databasePath(), "Cisel.db", {{"DRUH", 1}, {"KOD", 2}, {"NAZOV", "Sever"}});
        append(m_app->databasePath(), "Cisel.db", {{"DRUH", 0}, {"KOD", 5}, {"NAZOV", "Nápoje"}});
        // Goods go into the store folder, while customers and group names go into the database
        // folder.
        append(stock(), "Tovary.db", {{"REF", 10}, {"FULLNAME", "Voda"}, {"UNIT", "l"}});
        append(stock(), "Tovary.db", {{"REF", 20}, {"FULLNAME", "Džús"}, {"UNIT", "l"}});
        append(stock(), "Tovskup.db", {{"INTTOVAR", 10}, {"SKUPINA", 5}});
    }
    void TearDown() override { DisplayFormat::setLocale(QLocale::c()); }

    QString stock() const { return m_app->getStockPath(); }

    void append(const QString& dir, const char* table, const QList<std::pair<const char*, QVariant>>& values)
    {
        testsupport::appendRecord(dir, table, values);
    }

    // One month of one customer and goods item, in all three monthly tables.
    void sale(int month, int customer, int goods, double turnover, double profit, double weight = 10)
    {
        // Every table gets the shared fields. Sumar.db adds customer, goods and MNOZSTVO 2,
        // SumTovar.db adds goods and MNOZSTVO, and SumZakaz.db adds only the customer.
        const QList<std::pair<const char*, QVariant>> values{
            {"MESIAC", month}, {"OBRAT", turnover}, {"ZISK", profit}, {"HMOTNOST", weight}};
        auto sumar = values;
        sumar << std::pair<const char*, QVariant>{"INTFIRMA", customer}
              << std::pair<const char*, QVariant>{"INTTOVAR", goods} << std::pair<const char*, QVariant>{"MNOZSTVO", 2};
        append(stock(), "Sumar.db", sumar);
        auto goodsRow = values;
        goodsRow << std::pair<const char*, QVariant>{"INTTOVAR", goods}
                 << std::pair<const char*, QVariant>{"MNOZSTVO", 2};
        append(stock(), "SumTovar.db", goodsRow);
        auto customerRow = values;
        customerRow << std::pair<const char*, QVariant>{"INTFIRMA", customer};
        append(stock(), "SumZakaz.db", customerRow);
    }

    static QStringList shown(DataGrid* grid, const QString& field) { return shownColumn(grid, field); }
    static bool italic(DataGrid* grid, int column) { return italicTitle(grid, column); }

    std::unique_ptr<TRukApplication> m_app;
};

TEST_F(Turnover, MonthsSharesAndYearPanel)
{
    // Whole-number sums divide as decimals; the year's profit 1234.6 is shared as 1235.
    sale(2, 1, 10, 4000, 1000);
    sale(5, 2, 20, 1000, 234.6);
    TFSObraty window(*m_app);
    MonthlyTurnoverData& d = window.data();
    Query& months = d.months();
    ASSERT_EQ(months.recordCount(), 2); // months without summary rows have no row
    months.first();
    EXPECT_EQ(months.value(QStringLiteral("NMESIAC")).toString(), QStringLiteral("február"));
    EXPECT_DOUBLE_EQ(months.value(QStringLiteral("ZISKZOBRATU")).toDouble(), 25.0);
    EXPECT_NEAR(months.value(QStringLiteral("PODIELZISKU")).toDouble(), 1000.0 / 1235 * 100, 1e-3);
    // The averages count the two months with a positive turnover.
    EXPECT_NEAR(d.year().value(QStringLiteral("AVGOBRAT")).toDouble(), 2500, 1e-9);
    // Displayed percentages use the decimal comma and end with a space after the percent sign.
    EXPECT_EQ(window.yearEdit(QStringLiteral("SZISKZOBRATU"))->text(), QStringLiteral("24,7 % "));
    // Each sale takes the default weight 10, so the average over the two months is 20/2 = 10.
    EXPECT_EQ(window.yearEdit(QStringLiteral("AVGHMOTNOST"))->text(),
              DisplayFormat(DisplayFormat::Quantity).format(10.0));
    // Italic name columns at opening.
    EXPECT_TRUE(italic(window.grid(MonthlyTurnoverData::Months), 0));
    EXPECT_TRUE(italic(window.grid(MonthlyTurnoverData::Customers), 1));
    EXPECT_FALSE(italic(window.grid(MonthlyTurnoverData::Customers), 2));
}

TEST_F(Turnover, DetailsFollowTheMonthAndGroups)
{
    // Month 3 has turnovers 300 for Alfa and 100 for Beta, with profits 30 and 10, so the profit
    // shares are 75 % and 25 %.
    sale(3, 1, 10, 300, 30);
    sale(3, 2, 20, 100, 10);
    sale(4, 2, 20, 0, 0); // turnover 0: the margin is an empty cell
    TFSObraty window(*m_app);
    MonthlyTurnoverData& d = window.data();
    // The details start at the first month that has rows, which is 3.
    EXPECT_EQ(d.detailMonth(), 3);
    EXPECT_EQ(shown(window.grid(MonthlyTurnoverData::Customers), QStringLiteral("NAME")),
              (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta")}));
    EXPECT_EQ(shown(window.grid(MonthlyTurnoverData::Customers), QStringLiteral("PODIELMESZISKU")),
              (QStringList{QStringLiteral("75,0 % "), QStringLiteral("25,0 % ")}));
    // A customer in two groups counts in both.
    Query& groups = d.set(MonthlyTurnoverData::CustomerGroups);
    ASSERT_EQ(groups.recordCount(), 2);
    for (groups.first(); !groups.eof(); groups.next())
        EXPECT_DOUBLE_EQ(groups.value(QStringLiteral("CENASP")).toDouble(), 300)
            << groups.value(QStringLiteral("NAZOV")).toString().toStdString();
    // Only goods 10 is in a goods group, so that set has a single row.
    EXPECT_EQ(d.set(MonthlyTurnoverData::GoodsGroups).recordCount(), 1);

    // moveTo is zero-based here: row 1 is April, the second month that has rows.
    d.months().moveTo(1); // April
    EXPECT_EQ(d.detailMonth(), 4);
    // April's only sale has turnover 0, so the margin and the share show as empty strings.
    EXPECT_EQ(shown(window.grid(MonthlyTurnoverData::Customers), QStringLiteral("ZISKZOBRATU")),
              (QStringList{QString()}));
    EXPECT_EQ(shown(window.grid(MonthlyTurnoverData::Customers), QStringLiteral("PODIELMESZISKU")),
              (QStringList{QString()}));
    // Row 1, column 3 of the months grid is also empty for that zero-turnover month.
    EXPECT_EQ(window.grid(MonthlyTurnoverData::Months)
                  ->gridModel()
                  ->data(window.grid(MonthlyTurnoverData::Months)->gridModel()->index(1, 3))
                  .toString(),
              QString());
}

TEST_F(Turnover, OrderingByTurnoverInGridAndYearlyReport)
{
    // Turnovers are 100, 900 and 500 in months 1 to 3, so descending order gives February, March,
    // January.
    sale(1, 1, 10, 100, 10);
    sale(2, 1, 10, 900, 90);
    sale(3, 2, 20, 500, 50);
    TFSObraty window(*m_app);
    DataGrid* months = window.grid(MonthlyTurnoverData::Months);
    // The signal is emitted the way the grid emits it for a header click; true gives descending
    // order, as the SQL line below shows.
    emit months->orderRequested(QStringLiteral("SOBRAT"), true);
    EXPECT_EQ(shown(months, QStringLiteral("NMESIAC")),
              (QStringList{QStringLiteral("február"), QStringLiteral("marec"), QStringLiteral("január")}));
    EXPECT_TRUE(italic(months, 1));
    EXPECT_FALSE(italic(months, 0));
    EXPECT_EQ(window.data().detailMonth(), 2); // the details follow the new current month
    // The ordering is applied as the last line of the months statement.
    EXPECT_EQ(window.data().months().sqlLines().last(), QStringLiteral("order by SOBRAT desc"));

    // The yearly report prints in that order with "Obrat" in italics; the month returns.
    window.data().months().moveTo(1);
    QString file = path(QStringLiteral("yearly.pdf"));
    QStringList italicTitles;
    // The sink receives the built report and its data in place of the preview; it records the
    // italic titles and writes the PDF itself.
    window.setReportSink([&](BandReport& report, DataSet& data) {
        for (const BandReport::Column& c : report.columns())
            if (report.titleItalic(c))
                italicTitles << c.title;
        ASSERT_TRUE(report.writePdf(data, file));
    });
    window.printYearly();
    EXPECT_EQ(italicTitles, QStringList{QStringLiteral("Obrat")});
    EXPECT_EQ(window.data().months().recNo(), 1);
    const QString text = pdfText(file);
    if (!text.isNull()) {
        EXPECT_LT(text.indexOf(QStringLiteral("február")), text.indexOf(QStringLiteral("marec")));
        EXPECT_LT(text.indexOf(QStringLiteral("marec")), text.indexOf(QStringLiteral("január")));
        EXPECT_TRUE(text.contains(QStringLiteral("Ročný prehľad mesačných obratov")));
        EXPECT_TRUE(text.contains(QStringLiteral("sklad: 1")));
    }
}

TEST_F(Turnover, MonthlyReportTotalsAndMargin)
{
    // Worked examples: 25/100 gives 25 and -5/20 gives -25, while a zero or negative turnover
    // gives 0 instead of a quotient.
    const struct
    {
        double profit;
        double turnover;
        double margin;
    } cases[] = {{25, 100, 25}, {10, 0, 0}, {10, -50, 0}, {-5, 20, -25}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(MonthlyTurnoverReport::margin(c.profit, c.turnover), c.margin) << c.turnover;

    // Month 6 has turnovers 100 and -100, which sum to 0, profits that sum to 35, and weights 10 +
    // 10 = 20. The zero total yields 0,0 % as the margin.
    sale(6, 1, 10, 100, 30);
    sale(6, 2, 20, -100, 5);
    TFSObraty window(*m_app);
    // The current tab picks the set that printMonthly prints; the expected title shows it is the
    // customers set.
    window.tabs()->setCurrentIndex(0);
    QStringList summary;
    window.setReportSink([&](BandReport& report, DataSet& data) {
        ASSERT_TRUE(report.writePdf(data, path(QStringLiteral("m.pdf"))));
        for (const auto& line : report.summary())
            for (const auto& cell : line)
                summary << cell.text(report.totals());
        // Page 1 is passed to expand, which fills the month name into the title.
        EXPECT_EQ(report.expand(report.title(), 1), QStringLiteral("Zákaznícke obraty za jún"));
    });
    window.printMonthly();
    EXPECT_EQ(summary,
              (QStringList{QStringLiteral("Spolu za jún:"), ReportFormats::money(0.0, 0), ReportFormats::money(35.0, 0),
                           QStringLiteral("0,0 % "), DisplayFormat(DisplayFormat::Quantity).format(20.0)}));
}

TEST_F(Turnover, YearTotalsAsTheStatementThatReadsSumarOncePerTotal)
{
    // Built by the summaries from movements, so SUMAR carries the month-totals index. Month 2 has
    // only a return and month 3 only a zero line: neither counts for the averages. Month 4 counts
    // although its sum is negative, because one of its lines has a positive turnover.
    struct Movement
    {
        int goods, customer, month;
        double price, profit, weight;
    };
    // Worked example: CENA sums to 100 + 50.5 - 40 + 0 + 70 - 100 = 80.5. Only months 1 and 4 have
    // a line with a positive price, so AVGOBRAT is 80.5/2. All four months still get a row in the
    // months set.
    const Movement movements[] = {{10, 1, 1, 100, 20, 5}, {20, 2, 1, 50.5, 5.25, 2}, {10, 2, 2, -40, -8, 1},
                                  {10, 1, 3, 0, 0, 0},    {10, 1, 4, 70, 7, 3},      {20, 2, 4, -100, -12, 4}};
    int number = 0;
    for (const Movement& m : movements)
        append(stock(), "Pohyby.db",
               {{"INTCIS", ++number},
                {"INTTOVAR", m.goods},
                {"INTFIRMA", m.customer},
                {"DATUM", QDate(2024, m.month, 10)},
                {"MNOZSTVO", 1},
                {"CENA", m.price},
                {"PROFIT", m.profit},
                {"VAHA", m.weight}});
    // buildSummaries builds the summary tables from Pohyby.db. The prompter must have shown
    // nothing, so no message came up during the build.
    ASSERT_TRUE(TDBA(*m_app).buildSummaries());
    ASSERT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    bool indexed = false;
    // Looks for any index of Sumar.db whose first field is MESIAC; value(0) gives an empty string
    // for an index without fields.
    for (const IndexDef& index : TableFile::indexes(TableFile::resolve(stock(), QStringLiteral("Sumar.db"))))
        indexed = indexed || index.fields.value(0) == QLatin1String("MESIAC");
    EXPECT_TRUE(indexed);

    // A reference statement with separate subqueries per total. The window's year set must give
    // the same seven values.
    Query literal(
        stock(),
        QStringLiteral(
            "select sum(OBRAT) as SOBRAT, sum(ZISK) as SZISK, sum(HMOTNOST) as SHMOTNOST\n"
            "  , ((select sum(OBRAT) from SUMAR.DB) /\n"
            "     (select count(distinct MESIAC) from SUMAR.DB where OBRAT > 0)) as AVGOBRAT\n"
            "  , ((select sum(ZISK) from SUMAR.DB) /\n"
            "     (select count(distinct MESIAC) from SUMAR.DB where OBRAT > 0)) as AVGZISK\n"
            "  , ((select sum(HMOTNOST) from SUMAR.DB) /\n"
            "     (select count(distinct MESIAC) from SUMAR.DB where OBRAT > 0)) as AVGHMOTNOST\n"
            "  , ((select sum(ZISK) from SUMAR.DB) / (select sum(OBRAT) from SUMAR.DB) * 100) as SZISKZOBRATU\n"
            "from SUMAR.DB"));
    literal.open();
    TFSObraty window(*m_app);
    DataSet& year = window.data().year();
    EXPECT_NEAR(year.value(QStringLiteral("AVGOBRAT")).toDouble(), 80.5 / 2, 1e-9);
    for (const char* field : {"SOBRAT", "SZISK", "SHMOTNOST", "AVGOBRAT", "AVGZISK", "AVGHMOTNOST", "SZISKZOBRATU"}) {
        const QString name = QString::fromLatin1(field);
        EXPECT_NEAR(year.value(name).toDouble(), literal.value(name).toDouble(), 1e-9) << field;
    }
    EXPECT_EQ(window.data().months().recordCount(), 4);
}

TEST_F(Turnover, SubqueryFilesAreWrittenAndAFailedWriteStopsTheWindow)
{
    const QDir dir(stock());
    const auto read = [&](const char* name) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    {
        // A stale SubqObratySumMes.sql must be replaced when the window opens.
        QFile stale(dir.filePath(QStringLiteral("SubqObratySumMes.sql")));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("select 1 as MESIAC from SUMAR.DB");
    }
    {
        // Constructing the window writes the subquery files. The scope destroys the window before
        // the files are read.
        TFSObraty window(*m_app);
    }
    // The files use CRLF line ends. The expected tail shows that the stale text was overwritten.
    EXPECT_TRUE(read("SubqObratySumMes.sql").endsWith(QStringLiteral("from SUMAR.DB s1\r\ngroup by s1.MESIAC\r\n")));
    EXPECT_TRUE(read("SubqObratySumTovSkup.sql").contains(QStringLiteral(" from SUMTOVAR.DB a, TovSkup.db b \r\n")));
    // The customer-group subquery names ZakSkup.db by its full, quoted path in the database
    // folder, with native separators.
    EXPECT_TRUE(read("SubqObratySumZakSkup.sql")
                    .contains(QStringLiteral(" from SUMZAKAZ.DB a, \"") +
                              QDir::toNativeSeparators(m_app->databasePath()) + QStringLiteral("ZakSkup.db\" b \r\n")));

    // A folder where a file should go: the window is not made and the message names the file.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("SubqObratySumTovSkup.sql"))));
    // A directory with that name makes the write fail, and construction must then throw
    // TVaxolException.
    ASSERT_TRUE(dir.mkdir(QStringLiteral("SubqObratySumTovSkup.sql")));
    try {
        TFSObraty window(*m_app);
        ADD_FAILURE() << "the window opened";
    } catch (const TVaxolException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("SubqObratySumTovSkup.sql"))) << e.message().toStdString();
    }
}

// The database directory stands inside quoted table names (the customers of the month and the
// stored sub-query of the customer groups): whatever the folder is called, the statements read
// the tables of that folder and nothing else.
TEST_F(Turnover, DatabasePathCannotChangeTheStatements)
{
    sale(3, 1, 10, 300, 30);
    sale(3, 2, 20, 100, 10);
    // For each folder name, the database is moved there and an app on the new paths is returned.
    for (const QString& name : hostileFolderNames()) {
        auto app = moveDatabase(name);
        // The data is built from the two paths alone, without a window, and open() runs its
        // statements.
        MonthlyTurnoverData d(app->getStockPath(), app->databasePath());
        d.open();
        QStringList names;
        for (Query& q = d.set(MonthlyTurnoverData::Customers); !q.eof(); q.next())
            names << q.value(QStringLiteral("NAME")).toString();
        EXPECT_EQ(names, (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta")})) << name.toStdString();
        // Both group rows of customer 1 are still found through the quoted ZakSkup.db path.
        EXPECT_EQ(d.set(MonthlyTurnoverData::CustomerGroups).recordCount(), 2) << name.toStdString();
    }
    // A line break would split the statements' lines: refused before anything runs.
    EXPECT_THROW(MonthlyTurnoverData(stock(), QStringLiteral("/data/a\norder by 1/")), TVaxolException);
}

TEST_F(Turnover, EmptyYearOpensAndPrintsOnePage)
{
    // With no summary rows, every set is empty and the year's sums are null instead of zero.
    TFSObraty window(*m_app);
    MonthlyTurnoverData& d = window.data();
    EXPECT_EQ(d.months().recordCount(), 0);
    // detailMonth is 0 when there is no current month.
    EXPECT_EQ(d.detailMonth(), 0);
    for (const char* field : {"SOBRAT", "AVGOBRAT", "SZISKZOBRATU"})
        EXPECT_TRUE(d.year().value(QString::fromLatin1(field)).isNull()) << field;
    // A null value shows as an empty edit, not as 0.
    EXPECT_EQ(window.yearEdit(QStringLiteral("AVGOBRAT"))->text(), QString());

    const QString file = path(QStringLiteral("empty.pdf"));
    int pages = 0;
    window.setReportSink([&](BandReport& report, DataSet& data) {
        ASSERT_TRUE(report.writePdf(data, file));
        pages = report.pageCount();
    });
    window.printYearly();
    // An empty data set still prints a single page with its titles and headings.
    EXPECT_EQ(pages, 1);
    const QString text = pdfText(file);
    if (!text.isNull()) {
        EXPECT_TRUE(text.contains(QStringLiteral("Ročný prehľad mesačných obratov")));
        EXPECT_TRUE(text.contains(QStringLiteral("Z roč.zisku")));
        EXPECT_TRUE(text.contains(QStringLiteral("Ročne")));
        EXPECT_TRUE(text.contains(QStringLiteral("Mesačne")));
    }
}

TEST_F(Turnover, ReportButtonsShowThePreview)
{
    sale(1, 1, 10, 100, 10);
    sale(2, 2, 20, 300, 30);
    TFSObraty window(*m_app);
    // February is made current so the test can check that the preview leaves the current row in
    // place.
    window.data().months().moveTo(1);
    {
        // The closer must exist before click(), because the preview's modal loop runs inside the
        // call and the timer closes the preview from there.
        ModalCloser closer;
        window.yearlyButton()->click();
        EXPECT_EQ(closer.seen, QStringList{QStringLiteral("ReportPreview")});
        EXPECT_EQ(closer.titles, QStringList{QStringLiteral("Mesačné obraty")});
        EXPECT_EQ(closer.previewPages, QList<int>{1});
    }
    EXPECT_EQ(window.data().months().recNo(), 1);
    // Tab 1 selects the set that the monthly button prints.
    window.tabs()->setCurrentIndex(1);
    {
        ModalCloser closer;
        window.monthlyButton()->click();
        EXPECT_EQ(closer.seen, QStringList{QStringLiteral("ReportPreview")});
    }
}

TEST_F(Turnover, LayoutsKeptUnderSumObratyButNotTheOrder)
{
    sale(1, 1, 10, 100, 10);
    sale(2, 2, 20, 300, 30);
    using S = MonthlyTurnoverData;
    // The QPointer becomes null once the window deletes itself on close; the assert below checks
    // that.
    QPointer<TFSObraty> first = new TFSObraty(*m_app);
    first->resize(1100, 700);
    first->show();
    first->grid(S::Customers)->setColumnWidth(1, 321);
    // Logical column 2 is moved to visual position 0, so the second window's header must start
    // with logical 2, then 0.
    first->grid(S::Customers)->horizontalHeader()->moveSection(2, 0); // "Obrat" dragged to the front
    first->grid(S::Goods)->horizontalHeader()->moveSection(0, 8);
    first->grid(S::Months)->setColumnWidth(0, 77);
    first->splitter()->setSizes({420, 680});
    // An order is requested as well; the second window must not keep it.
    emit first->grid(S::Months)->orderRequested(QStringLiteral("SOBRAT"), true);
    first->close(); // closing frees the window
    // processEvents lets the deferred deletion run before first is checked for null.
    QApplication::processEvents();
    ASSERT_TRUE(first.isNull());
    EXPECT_FALSE(
        Registry::readString(m_app->getFormsKey(QStringLiteral("SumObraty")), QStringLiteral("ZakazniciColumns"))
            .isEmpty());

    // The second window, shown at the same size, must restore the widths, column order and
    // splitter sizes saved under the SumObraty key.
    TFSObraty second(*m_app);
    second.resize(1100, 700);
    second.show();
    QApplication::processEvents();
    DataGrid* customers = second.grid(S::Customers);
    EXPECT_EQ(customers->columnWidth(1), 321);
    EXPECT_EQ(customers->horizontalHeader()->logicalIndex(0), 2);
    EXPECT_EQ(customers->horizontalHeader()->logicalIndex(1), 0);
    EXPECT_EQ(second.grid(S::Goods)->horizontalHeader()->visualIndex(0), 8);
    EXPECT_EQ(second.grid(S::Months)->columnWidth(0), 77);
    EXPECT_EQ(second.splitter()->sizes().value(0), 420);
    // Each grid's order lasts as long as its window: a new one starts by month again.
    EXPECT_EQ(second.data().sortField(S::Months), QStringLiteral("Mesiac"));
    EXPECT_EQ(shown(second.grid(S::Months), QStringLiteral("NMESIAC")),
              (QStringList{QStringLiteral("január"), QStringLiteral("február")}));
    EXPECT_TRUE(italic(second.grid(S::Months), 0));
    EXPECT_FALSE(italic(second.grid(S::Months), 1));
}

TEST_F(Turnover, ChartChoiceAndPoints)
{
    // The profits are 10 in February and 1234.5 in May.
    sale(2, 1, 10, 100, 10);
    sale(5, 1, 10, 200, 1234.5);
    TFSObraty window(*m_app);
    {
        ModalCloser closer; // "Storno" opens no chart
        // showChart asks through TFSelectType first, and closing that dialog cancels the chart.
        window.showChart();
        EXPECT_EQ(closer.seen, QStringList{QStringLiteral("TFSelectType")});
    }
    {
        ModalCloser closer;
        // Accepting the choice leads on to the TFChart, which the closer then closes as well.
        closer.acceptChoice();
        window.showChart();
        EXPECT_EQ(closer.seen, (QStringList{QStringLiteral("TFSelectType"), QStringLiteral("TFChart")}));
    }

    TFChart chart;
    // Month mode gives twelve points, one per month, with 0 where no row exists: index 1 holds
    // February's 10 and index 4 holds May's 1234.5.
    chart.SetMonthMode(true);
    chart.SetTitle(QStringLiteral("Mesačné obraty"), QStringLiteral("2024"));
    QLineSeries* profit = chart.AddSeries(QStringLiteral("Zisk"), window.data().months(), QStringLiteral("MESIAC"),
                                          QStringLiteral("SZISK"), QColor(0, 128, 0));
    QList<double> ys;
    for (const QPointF& p : profit->points())
        ys << p.y();
    EXPECT_EQ(ys, (QList<double>{0, 10, 0, 0, 1234.5, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(profit->color(), QColor(0, 128, 0));
    // A click at x 5.1 reports month 5's profit through the prompter, using the locale's group
    // separator and two decimals.
    emit profit->clicked(QPointF(5.1, 1200));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text,
              QStringLiteral("Zisk 5 - 1") + DisplayFormat::locale().groupSeparator() + QStringLiteral("234,50"));

    // One label per month on its point; values in the locale's format, whole, with thousands.
    EXPECT_EQ(chart.axisX()->tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(chart.axisX()->tickAnchor(), 1);
    EXPECT_EQ(chart.axisX()->tickInterval(), 1);
    const QStringList labels = chart.valueLabels();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first(), QStringLiteral("0"));
    // The expected label is built through the locale, so it carries whatever group separator that
    // locale uses.
    const QString thousands = DisplayFormat::locale().toString(1000.0, 'f', 0);
    EXPECT_TRUE(labels.contains(thousands)) << labels.join(QLatin1Char('|')).toStdString();
    for (const QString& label : labels)
        EXPECT_FALSE(label.contains(QLatin1Char('.'))) << label.toStdString();
    EXPECT_NE(chart.button(QStringLiteral("&Zavri")), nullptr);
    EXPECT_NE(chart.button(QStringLiteral("&Tlač")), nullptr);

    // Week mode and an empty data set: 52 zero points.
    Query empty(stock(), QStringLiteral("select WEEK, OBRAT from WklSumar.db"));
    empty.open();
    TFChart weeks;
    QLineSeries* s =
        weeks.AddSeries(QStringLiteral("Obraty"), empty, QStringLiteral("WEEK"), QStringLiteral("OBRAT"), Qt::red);
    EXPECT_EQ(s->count(), 52);
    EXPECT_EQ(s->at(51), QPointF(52, 0));
    TFChart longYear;
    longYear.SetWeekCount(53);
    EXPECT_EQ(
        longYear.AddSeries(QStringLiteral("Obraty"), empty, QStringLiteral("WEEK"), QStringLiteral("OBRAT"), Qt::red)
            ->count(),
        53);

    // Zoom in and out by 5 % of the range; scrolling stops at the data; "=" undoes it all.
    const double min = weeks.axisX()->min(), max = weeks.axisX()->max();
    weeks.zoomIn();
    EXPECT_NEAR(weeks.axisX()->min(), min + 0.05 * (max - min), 1e-9);
    weeks.scrollRight();
    EXPECT_NEAR(weeks.axisX()->max(), max - 0.05 * (max - min) + 5, 1e-9);
    weeks.scrollRight(); // the visible range already reaches beyond the data
    EXPECT_NEAR(weeks.axisX()->max(), max - 0.05 * (max - min) + 5, 1e-9);
    weeks.resetView();
    EXPECT_EQ(weeks.axisX()->min(), min);
    EXPECT_EQ(weeks.axisX()->max(), max);
}

TEST_F(Turnover, SelectTypeStartsTicked)
{
    // All three boxes start checked. One is then cleared and OK is clicked from the event loop
    // that ask() runs.
    TFSelectType dialog;
    for (QCheckBox* box : {dialog.turnoverBox(), dialog.profitBox(), dialog.weightBox()})
        EXPECT_TRUE(box->isChecked());
    dialog.profitBox()->setChecked(false);
    // singleShot with 0 queues the click, so it fires only after ask() has entered its loop.
    QTimer::singleShot(0, dialog.okButton(), &QPushButton::click);
    const auto choice = dialog.ask();
    EXPECT_TRUE(choice.accepted);
    EXPECT_TRUE(choice.turnover);
    EXPECT_FALSE(choice.profit);
    EXPECT_TRUE(choice.weight);
}

// The summary reports over a few literal rows.
class Reports : public AppFixture
{
protected:
    void SetUp() override { DisplayFormat::setLocale(QLocale(QLocale::Slovak, QLocale::Slovakia)); }
    void TearDown() override { DisplayFormat::setLocale(QLocale::c()); }

    QString render(SummaryReport& report)
    {
        const QString file = path(QStringLiteral("r.pdf"));
        EXPECT_TRUE(report.writePdf(file));
        return pdfText(file);
    }
};

TEST_F(Reports, EveryTableFitsBetweenTheMargins)
{
    // A query without rows gives each report its layout with no data.
    Query none(path(QString()), QStringLiteral("select 1 as X where 0"));
    none.open();
    std::vector<std::unique_ptr<SummaryReport>> reports;
    reports.push_back(std::make_unique<TrptTovDet>(none));
    reports.push_back(std::make_unique<TrptMntSum>(none));
    reports.push_back(std::make_unique<TrptWklSum>(none));
    reports.push_back(std::make_unique<TrptTovSum>(none));
    reports.push_back(std::make_unique<TrptTskSum>(none));
    reports.push_back(std::make_unique<TrptZakSum>(none));
    reports.push_back(std::make_unique<TrptZskSum>(none));
    reports.push_back(std::make_unique<TrptSkTov>(none));
    // Every report's table must fit within the printable width.
    for (const auto& r : reports)
        EXPECT_LE(r->report().tableWidthMm(), r->report().printableWidthMm()) << r->report().title().toStdString();

    writeIni(QStringLiteral("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=1\n"));
    auto app = makeApp();
    app->openYear(QStringLiteral("Vaxol"), QStringLiteral("2024"), QStringLiteral("1"));
    MonthlyTurnoverData data(app->getStockPath(), app->databasePath());
    data.open();
    // Each set of the monthly report must fill the printable width to within 1 mm without going
    // past it.
    for (int set = 0; set < MonthlyTurnoverData::SetCount; ++set) {
        MonthlyTurnoverReport report(MonthlyTurnoverData::Set(set), data, *app);
        EXPECT_LE(report.report().tableWidthMm(), report.report().printableWidthMm()) << set;
        EXPECT_GE(report.report().tableWidthMm(), report.report().printableWidthMm() - 1) << set; // and fill it
    }
}

TEST_F(Reports, WeeklyAveragesOverPrintedRows)
{
    Query weeks(
        path(QString()),
        QStringLiteral("select 1 as WEEK, '2024-01-01' as WEEKSTART, 3.0 as HMOTNOST, 100.0 as OBRAT, 10.0 as ZISK "
                       "union all select 2, '2024-01-08', 6.0, 200.0, 20.0 "
                       "union all select 5, '2024-01-29', 9.0, 600.0, 60.0"));
    weeks.open();
    TrptWklSum report(weeks);
    report.setTexts(QStringLiteral("Všetci zákazníci"), QStringLiteral("2024"));
    const QString text = render(report);
    EXPECT_EQ(report.report().totals().rows(), 3);
    EXPECT_DOUBLE_EQ(report.report().totals().average(QStringLiteral("OBRAT")).toDouble(), 300);
    if (!text.isNull()) {
        EXPECT_TRUE(text.contains(QStringLiteral("Priemerné týždenné hodnoty:")));
        EXPECT_TRUE(text.contains(QStringLiteral("300,00 €"))); // 900 / 3 weeks
        EXPECT_TRUE(text.contains(QStringLiteral("Sledovaný rok: 2024")));
        EXPECT_TRUE(text.contains(QStringLiteral("Všetci zákazníci")));
        EXPECT_TRUE(text.contains(QStringLiteral("Strana 1")));
    }
}

TEST_F(Reports, MovementListDatesAsDayMonthAndTwoDigitYear)
{
    {
        // The dates are written through a Table, so DATUM holds real dates. The scope closes the
        // table before the query reads it.
        Table visits(databaseDir(), QStringLiteral("Navstevy.db"));
        visits.open();
        const QDate dates[] = {QDate(2024, 3, 5), QDate(2009, 12, 31)};
        for (int i = 0; i < 2; ++i) {
            visits.append();
            visits.setValue(QStringLiteral("INTFIRMA"), 1);
            visits.setValue(QStringLiteral("INTCIS"), i + 1);
            visits.setValue(QStringLiteral("DATUM"), dates[i]);
            visits.post();
        }
    }
    Query moves(databaseDir(),
                QStringLiteral("select 'Voda' as TOVAR, 12.5 as CENA, DATUM, 'Alfa' as FIRMA, 2.0 as MNOZSTVO, "
                               "1.5 as VAHA, 3.0 as ZISK from Navstevy.db order by INTCIS"));
    moves.open();
    TrptTovDet report(moves);
    report.setTexts(QStringLiteral("Všetky pohyby"), QStringLiteral("2024"));
    const QString text = render(report);
    if (text.isNull())
        GTEST_SKIP() << "pdftotext is missing";
    EXPECT_TRUE(text.contains(QStringLiteral("05.03.24")));
    EXPECT_TRUE(text.contains(QStringLiteral("31.12.09")));
    // Only two digits of the year are printed, so 2009 must not appear.
    EXPECT_FALSE(text.contains(QStringLiteral("2009")));
}

TEST_F(Reports, UntickedProfitPrintsNothingOfIt)
{
    Query months(
        path(QString()),
        QStringLiteral("select 1 as MESIAC, 'január' as NMESIAC, 3.0 as HMOTNOST, 100.0 as OBRAT, 77.0 as ZISK"));
    months.open();
    TrptMntSum report(months);
    // With the second flag, profit, switched off, both the Zisk heading and the value 77 must
    // disappear.
    report.showColumns(true, false, true);
    const QString text = render(report);
    if (text.isNull())
        GTEST_SKIP() << "pdftotext is missing";
    EXPECT_TRUE(text.contains(QStringLiteral("Obrat")));
    EXPECT_FALSE(text.contains(QStringLiteral("Zisk")));
    EXPECT_FALSE(text.contains(QStringLiteral("77")));
    EXPECT_TRUE(text.contains(QStringLiteral("100,00 €")));
}

TEST_F(Reports, EmptyResultPrintsOnePage)
{
    Query none(path(QString()),
               QStringLiteral("select 1 as INTFIRMA, 'x' as NAME, 1.0 as HMSP, 1.0 as OBRATSP, 1.0 as ZISKSP where 0"));
    none.open();
    TrptZakSum report(none);
    const QString text = render(report);
    EXPECT_EQ(report.report().pageCount(), 1);
    EXPECT_FALSE(report.report().totals().average(QStringLiteral("OBRATSP")).isValid());
    if (!text.isNull()) {
        EXPECT_TRUE(text.contains(QStringLiteral("Prehľad obratov - Zákazníci")));
        EXPECT_TRUE(text.contains(QStringLiteral("Spolu")));
        EXPECT_TRUE(text.contains(QStringLiteral("Zákazník")));
    }
}

TEST_F(Reports, VariablesAndLongListsBreakPages)
{
    // 150 goods groups produce more than two pages.
    addGoodsGroups(databaseDir(), 150);
    Query many(databaseDir(), QStringLiteral("select KOD, NAZOV from Cisel.db where DRUH = 0 order by KOD"));
    many.open();
    // Row 40 is made current so the test can check that rendering puts it back.
    many.moveTo(40);
    TrptSkTov report(many);
    const QString text = render(report);
    EXPECT_GT(report.report().pageCount(), 2);
    EXPECT_EQ(report.report().totals().rows(), 150);
    EXPECT_EQ(many.recNo(), 40); // returned to the current row
    BandReport b;
    b.setVariableProvider(
        [](const QString& n) { return n == QLatin1String("sMonth") ? QStringLiteral("máj") : QString(); });
    // Known variables and [Page#] are replaced. [unknown] stays as written, even though the
    // provider returns an empty string for it.
    EXPECT_EQ(b.expand(QStringLiteral("za [sMonth], strana [Page#] [unknown]"), 3),
              QStringLiteral("za máj, strana 3 [unknown]"));
    if (!text.isNull())
        EXPECT_TRUE(text.contains(QStringLiteral("Skupina 150")));
}

} // namespace
