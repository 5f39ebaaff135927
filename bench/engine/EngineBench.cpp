// Engine benchmarks: appending movement rows into a .db table in one operation, and opening a
// query over a large table and reading its first rows. Prints rows per second, milliseconds and
// the peak memory of the process.
//
//   engine_bench [--rows N] [--dir DIR]      run both measurements (default 1,000,000 rows)
//   engine_bench --generate DIR [--rows N]   only write DIR/Pohyby.db (used for demo data)

#include "data/Catalogue.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/TableFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

// User and system CPU seconds of the process so far: on a machine shared with other work the
// wall time overstates what the process itself spent.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Appends `rows` deterministic movements through the table data set, in one batch.
double appendMovements(const QString& dir, int rows)
{
    TableFile::create(QDir(dir).filePath(QStringLiteral("Pohyby.db")), Catalogue::table(QStringLiteral("POHYBY")).def);
    Table t(dir, QStringLiteral("Pohyby.db"));
    t.open();
    Field intcis = t.field(QStringLiteral("INTCIS")), tovar = t.field(QStringLiteral("INTTOVAR")),
          firma = t.field(QStringLiteral("INTFIRMA")), datum = t.field(QStringLiteral("DATUM")),
          mnozstvo = t.field(QStringLiteral("MNOZSTVO")), unitprice = t.field(QStringLiteral("Unitprice")),
          cena = t.field(QStringLiteral("CENA")), profit = t.field(QStringLiteral("PROFIT")),
          vaha = t.field(QStringLiteral("VAHA"));
    const QDate start(2024, 1, 1);
    QElapsedTimer timer;
    timer.start();
    t.disableControls();
    t.beginBatch();
    quint32 seed = 12345;
    for (int i = 1; i <= rows; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int goods = int(seed % 2000) + 1;
        const double amount = double((seed >> 8) % 50 + 1);
        const double price = double((seed >> 4) % 10000) / 100.0;
        t.append();
        intcis.setValue(i);
        tovar.setValue(goods);
        firma.setValue(int((seed >> 12) % 500) + 1);
        datum.setValue(start.addDays(i % 366));
        mnozstvo.setValue(amount);
        unitprice.setValue(price);
        cena.setValue(amount * price);
        profit.setValue(amount * price * 0.15);
        vaha.setValue(amount * 1.5);
        t.post();
    }
    t.commitBatch();
    t.enableControls();
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rows = 1000000;
    QString dir, generate;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows") && i + 1 < args.size())
            rows = args[++i].toInt();
        else if (args[i] == QLatin1String("--dir") && i + 1 < args.size())
            dir = args[++i];
        else if (args[i] == QLatin1String("--generate") && i + 1 < args.size())
            generate = args[++i];
    }
    if (!generate.isEmpty()) {
        QDir().mkpath(generate);
        appendMovements(generate, rows);
        return 0;
    }
    QTemporaryDir temp;
    if (dir.isEmpty())
        dir = temp.path();

    const double cpuBefore = cpuSeconds();
    const double appendSeconds = appendMovements(dir, rows);
    const double appendCpu = cpuSeconds() - cpuBefore;
    std::printf("append %d POHYBY rows in one batch: %.2f s, %.0f rows/s (CPU %.2f s, %.0f rows per CPU second)\n",
                rows, appendSeconds, rows / appendSeconds, appendCpu, rows / appendCpu);

    QElapsedTimer timer;
    timer.start();
    Query q(dir, QStringLiteral("select * from Pohyby.db"));
    q.open();
    int read = 0;
    for (; read < 100 && !q.eof(); q.next())
        ++read;
    std::printf("open 'select * from Pohyby.db' over %d rows and read the first %d: %.1f ms\n", rows, read,
                double(timer.nsecsElapsed()) / 1e6);
    std::printf("peak memory of the process: %ld MB\n", peakMegabytes());
    return 0;
}
