// The warehouse extraction over a demo warehouse: seconds, rows per second and peak memory
// per statement and in total; then the issue-line statement alone on tables already loaded,
// against the sqlite3 shell running the same translated join on the same rows.
//
//   transfer_bench [--lines N] [--warehouse DIR] [--store CODE] [--moves V,VF] [--sqlite3 PATH]
//
// Without --warehouse a demo warehouse of N issue lines (default 1,000,000) is generated into a
// temporary folder first (its time is printed too).
#include "data/TransferTemplates.h"
#include "engine/SqliteDb.h"
#include "tools/demo/DemoWarehouse.h"
#include "transfer/TransferTableWriter.h"
#include "transfer/WarehouseConnection.h"
#include "transfer/WarehouseQuery.h"
#include "transfer/WarehouseStatements.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

long peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void out(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString option(const QStringList& args, const char* name, const QString& fallback)
{
    const int i = args.indexOf(QLatin1String(name));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

// The sqlite3 shell on a copy of the loaded tables: the query once to read the pages in, then
// timed. Returns the "real" seconds of the timed run, or -1.
double shellSeconds(const QString& shell, const QString& dbFile, const QString& sql)
{
    QProcess p;
    p.start(shell, {QStringLiteral("-batch"), dbFile});
    if (!p.waitForStarted())
        return -1;
    const QByteArray script =
        "PRAGMA cache_size=-2000000;\n.output /dev/null\n" + sql.toUtf8() + "\n;\n.timer on\n" + sql.toUtf8() + "\n;\n";
    p.write(script);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QString text = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Run Time: real ([0-9.]+)")).match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 lines = option(args, "--lines", QStringLiteral("1000000")).toLongLong();
    const QString store = option(args, "--store", QStringLiteral("1"));
    const QStringList moves =
        option(args, "--moves", QStringLiteral("V,VF")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString shell = option(args, "--sqlite3", QStringLiteral("sqlite3"));
    QTemporaryDir temp;
    QString warehouse = option(args, "--warehouse", QString());
    if (warehouse.isEmpty()) {
        warehouse = temp.filePath(QStringLiteral("sklad"));
        QElapsedTimer t;
        t.start();
        DemoWarehouse::Options options;
        options.issueLines = lines;
        const DemoWarehouse::Counts c = DemoWarehouse::generate(warehouse, options);
        out(QStringLiteral("demo warehouse: %1 issue lines, %2 receipt lines, %3 links, %4 documents: %5 s")
                .arg(c.issueLines)
                .arg(c.receiptLines)
                .arg(c.links)
                .arg(c.documents)
                .arg(t.elapsed() / 1000.0, 0, 'f', 2));
    }
    const QString transfer = temp.filePath(QStringLiteral("TRANSFER"));
    QDir().mkpath(transfer);
    TransferTemplates::create(transfer);

    WarehouseConnection connection(warehouse);
    QElapsedTimer total;
    total.start();
    out(QStringLiteral("%1 %2 %3 %4 %5")
            .arg(QStringLiteral("file"), -14)
            .arg(QStringLiteral("rows"), 10)
            .arg(QStringLiteral("seconds"), 9)
            .arg(QStringLiteral("rows/s"), 11)
            .arg(QStringLiteral("peak MB"), 8));
    QString issueSql;
    for (const WarehouseStatements::Extraction& e : WarehouseStatements::extractions(store, moves)) {
        QElapsedTimer t;
        t.start();
        WarehouseQuery query(connection, e.sql);
        query.open();
        const qint64 rows = TransferTableWriter::fill(transfer, e.fileName, query);
        const double seconds = t.elapsed() / 1000.0;
        out(QStringLiteral("%1 %2 %3 %4 %5")
                .arg(e.fileName, -14)
                .arg(rows, 10)
                .arg(seconds, 9, 'f', 2)
                .arg(seconds > 0 ? rows / seconds : 0.0, 11, 'f', 0)
                .arg(peakMb(), 8));
        if (e.queryName == QLatin1String("qryTransferIO"))
            issueSql = e.sql;
    }
    out(QStringLiteral("total extraction (loading the tables included): %1 s, peak %2 MB")
            .arg(total.elapsed() / 1000.0, 0, 'f', 2)
            .arg(peakMb()));

    // The issue-line statement alone, its tables loaded: ours reads every row as the copy does.
    QElapsedTimer t;
    t.start();
    WarehouseQuery query(connection, issueSql);
    query.open();
    qint64 rows = 0;
    for (; !query.eof(); query.next())
        ++rows;
    const double ours = t.elapsed() / 1000.0;
    out(QStringLiteral("issue-line statement on loaded tables: %1 rows, %2 s, %3 rows/s")
            .arg(rows)
            .arg(ours, 0, 'f', 2)
            .arg(rows / std::max(ours, 1e-9), 0, 'f', 0));

    const QString dbFile = temp.filePath(QStringLiteral("loaded.db"));
    connection.database().exec(QStringLiteral("VACUUM INTO %1").arg(SqliteDb::quoteText(dbFile)));
    const double theirs = shellSeconds(shell, dbFile, connection.translate(issueSql));
    if (theirs < 0)
        out(QStringLiteral("sqlite3 shell: not run (%1 not found or no timing)").arg(shell));
    else
        out(QStringLiteral("sqlite3 shell, same join on the same rows: %1 s; ours / shell = %2")
                .arg(theirs, 0, 'f', 2)
                .arg(ours / std::max(theirs, 1e-9), 0, 'f', 2));
    return 0;
}
