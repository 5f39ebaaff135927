// Monthly turnover browser benchmark: a store with N movements (800 customers in 6 groups,
// 3000 goods items in 10 groups) and its summaries, then, offscreen, the time to open the window
// "Mesačné obraty" and to move to each month (all four details re-run), and the printouts; then
// the time to open the query screen "Sumarizácia obratov a ziskov" and to run "Vykonaj".
//
//   views_bench [--rows N] [--dir DIR] [--ini FILE] [--runs N] [--pdf DIR] [--progress-window]
//     --rows  movements (default 1,000,000)
//     --dir   build the installation there and keep it; an installation already there is reused
//     --ini   measure an existing installation instead (e.g. the demo one made by a whole
//             transfer): its configuration names the database, the year and the store
//     --runs  openings to time (default 3)
//     --pdf   also write the yearly and the monthly customer report of March there
//     --progress-window  "Vykonaj" drives the program's progress window, as it does in the program
//
// Beside each wall time: the CPU time, and where the rest went (waiting for a core while the
// machine is loaded, or blocked on the disk, a lock or a timer).

#include "../common/BenchInstallation.h"
#include "../common/BenchShell.h"
#include "app/Aliases.h"
#include "app/Progress.h"
#include "app/TRukApplication.h"
#include "controls/ChoiceBox.h"
#include "controls/TFReindex.h"
#include "data/NewDatabase.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "summary/TDBA.h"
#include "views/MonthlyTurnoverReport.h"
#include "views/TFSObraty.h"
#include "views/TFSSuma.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <sys/resource.h>

namespace {

// CPU time of the process (user and system) in milliseconds: on a busy machine the wall time of
// one opening says little, its CPU time does not depend on the neighbours.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The main thread's own CPU time and the time it waited, ready to run, for a core (both in
// milliseconds, from /proc; zero where the system does not tell).
struct ThreadTimes
{
    double cpu = 0;
    double queued = 0;
};

ThreadTimes threadTimes()
{
    ThreadTimes t;
    if (FILE* f = std::fopen("/proc/thread-self/schedstat", "r")) {
        unsigned long long run = 0, wait = 0;
        if (std::fscanf(f, "%llu %llu", &run, &wait) == 2)
            t = {double(run) / 1e6, double(wait) / 1e6};
        std::fclose(f);
    }
    return t;
}

// One timed step: its wall time, the process's CPU time, and where the wall time beyond the main
// thread's CPU time went: waiting for a core (the neighbours' load on a shared machine) or
// blocked (disk, locks, sleeps, timers).
class Span
{
public:
    Span() { restart(); }
    void restart()
    {
        m_wall.restart();
        m_cpu = cpuMs();
        m_thread = threadTimes();
    }
    QByteArray text() const
    {
        const double wall = benchMs(m_wall);
        const ThreadTimes now = threadTimes();
        const double queued = now.queued - m_thread.queued;
        const double blocked = std::max(0.0, wall - (now.cpu - m_thread.cpu) - queued);
        return QStringLiteral("%1 ms (CPU %2 ms, waiting for a core %3 ms, blocked %4 ms)")
            .arg(wall, 0, 'f', 0)
            .arg(cpuMs() - m_cpu, 0, 'f', 0)
            .arg(queued, 0, 'f', 0)
            .arg(blocked, 0, 'f', 0)
            .toUtf8();
    }

private:
    QElapsedTimer m_wall;
    double m_cpu = 0;
    ThreadTimes m_thread;
};

// A new installation in `dir` (database "Vaxol", year 2024, store 1) with `rows` movements and
// their summaries; returns its configuration file.
QString buildInstallation(const QDir& root, int rows)
{
    const QString ini = makeBenchInstallation(root, rows);
    TRukApplication::Options options;
    options.iniFileName = ini;
    TRukApplication app(options);
    if (!TDBA(app).buildSummaries())
        std::fprintf(stderr, "summaries failed\n");
    return ini;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSetup::useOffscreenPlatform();
    QApplication qtApp(argc, argv);
    BenchSetup setup(qtApp.arguments());
    const int runs = setup.runs;
    TRukApplication& app = setup.open(buildInstallation);
    const QString pdfDir = setup.option(QStringLiteral("--pdf"));
    {
        const QString sumar = TableFile::resolve(app.getStockPath(), QStringLiteral("Sumar.db"));
        bool indexed = false;
        for (const IndexDef& index : TableFile::indexes(sumar))
            indexed = indexed || index.fields.value(0).compare(QLatin1String("MESIAC"), Qt::CaseInsensitive) == 0;
        Query count(app.getStockPath(), QStringLiteral("select count(*) from Sumar.db"));
        count.open();
        std::printf("SUMAR: %lld rows, %s\n", count.field(0).asInteger(),
                    indexed ? "with an index led by MESIAC"
                            : "without an index led by MESIAC (summaries built before it)");
    }

    QElapsedTimer timer;
    for (int run = 1; run <= runs; ++run) {
        Span span;
        auto* window = new TFSObraty(app);
        window->resize(1280, 800);
        window->show();
        QApplication::processEvents();
        std::printf("run %d: open and show TFSObraty: %s\n", run, span.text().constData());

        Query& months = window->data().months();
        double worst = 0;
        double total = 0;
        const int count = months.recordCount();
        for (int m = count - 1; m >= 0; --m) {
            timer.restart();
            months.moveTo(m);
            QApplication::processEvents();
            const double t = benchMs(timer);
            worst = std::max(worst, t);
            total += t;
        }
        std::printf("run %d: change of month (4 details re-run), %d months: mean %.1f ms, worst %.1f ms\n", run, count,
                    total / std::max(1, count), worst);
        if (run == 1 && !pdfDir.isEmpty()) {
            QDir().mkpath(pdfDir);
            months.locate(QStringLiteral("MESIAC"), 3);
            timer.restart();
            MonthlyTurnoverReport yearly(MonthlyTurnoverData::Months, window->data(), app);
            yearly.writePdf(QDir(pdfDir).filePath(QStringLiteral("yearly.pdf")));
            MonthlyTurnoverReport customers(MonthlyTurnoverData::Customers, window->data(), app);
            customers.writePdf(QDir(pdfDir).filePath(QStringLiteral("customers-march.pdf")));
            std::printf("yearly report (%d pages) and March customers report (%d pages, %d rows): %.0f ms\n",
                        yearly.report().pageCount(), customers.report().pageCount(), customers.report().totals().rows(),
                        benchMs(timer));
        }
        delete window;
    }
    // The query screen over the summaries: opening it, then "Vykonaj" for choices that read each
    // kind of summary table (the first customer, group or goods item of each list).
    struct Case
    {
        const char* name;
        int customer, customerGroup, goods, goodsGroup, period, week;
        SummaryChoices::Kind kind;
    };
    const Case cases[] = {
        {"nothing chosen, goods", 0, 0, 0, 0, 0, 0, SummaryChoices::Goods},
        {"nothing chosen, customers", 0, 0, 0, 0, 0, 0, SummaryChoices::Customers},
        {"customer group, customer groups", 0, 1, 0, 0, 0, 0, SummaryChoices::CustomerGroups},
        {"goods group, 2nd quarter, customers", 0, 0, 0, 1, 14, 0, SummaryChoices::Customers},
        {"customer and goods group, goods groups", 1, 0, 0, 1, 0, 0, SummaryChoices::GoodsGroups},
        {"week 20, goods", 0, 0, 0, 0, 0, 20, SummaryChoices::Goods},
        {"goods item, customer groups", 0, 0, 1, 0, 0, 0, SummaryChoices::CustomerGroups},
    };
    TFReindex progress;
    std::optional<ProgressGuard> progressGuard;
    if (qtApp.arguments().contains(QStringLiteral("--progress-window")))
        progressGuard.emplace(progress);
    for (int run = 1; run <= runs; ++run) {
        Span span;
        auto* window = new TFSSuma(app);
        window->resize(1280, 800);
        window->show();
        QApplication::processEvents();
        std::printf("run %d: open and show TFSSuma: %s\n", run, span.text().constData());
        for (const Case& c : cases) {
            const int keys[] = {c.customer, c.customerGroup, c.goods, c.goodsGroup};
            for (int f = 0; f < SummaryQuery::FilterCount; ++f) {
                ChoiceBox* box = window->filterBox(SummaryQuery::Filter(f));
                box->setCurrentIndex(keys[f] > 0 && box->count() > 1 ? 1 : 0);
            }
            window->periodBox()->setCurrentIndex(c.period);
            window->weekBox()->setCurrentIndex(c.week);
            window->setKind(c.kind);
            span.restart();
            window->executeButton()->click();
            QApplication::processEvents();
            std::printf("run %d: Vykonaj (%s): %s, %s\n", run, c.name, span.text().constData(),
                        qPrintable(window->query().parameterLine()));
        }
        delete window;
    }

    // "Vykonaj" with nothing chosen beside the same statements (weeks, months, the type table) in
    // the sqlite3 shell; they read the goods and customer summaries, not SUMAR.
    {
        BenchShell shell(app);
        auto* window = new TFSSuma(app);
        window->resize(1280, 800);
        window->show();
        QApplication::processEvents();
        double worst = 0;
        for (const Case& c : {cases[0], cases[1]}) {
            for (int f = 0; f < SummaryQuery::FilterCount; ++f)
                window->filterBox(SummaryQuery::Filter(f))->setCurrentIndex(0);
            window->periodBox()->setCurrentIndex(0);
            window->weekBox()->setCurrentIndex(0);
            window->setKind(c.kind);
            BenchFigures figures;
            for (int run = 1; run <= runs; ++run) {
                QElapsedTimer timer;
                timer.start();
                window->executeButton()->click();
                QApplication::processEvents();
                figures.ours.append(benchMs(timer));
                SummaryQuery& query = window->query();
                QStringList statements{query.weekly().sqlText(), query.months().sqlText()};
                if (Query* table = query.typeTable())
                    statements << table->sqlText();
                figures.shell.append(shell.run(statements));
            }
            figures.report(QStringLiteral("Vykonaj (%1)").arg(QString::fromUtf8(c.name)), worst);
        }
        std::printf("worst ratio ours / sqlite3: %.2f (target: at most 1.5)\n", worst);
        delete window;
    }

    BenchSetup::printPeakMemory();
    return 0;
}
