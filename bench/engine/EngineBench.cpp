// Engine benchmarks: appending movement rows into a .db table in one operation, and opening a
// query over a large table and reading its first rows. Prints rows per second, milliseconds and
// the peak memory of the process.
//
//   engine_bench [--rows N] [--dir DIR]      run both measurements (default 1,000,000 rows)
//   engine_bench --generate DIR [--rows N]   only write DIR/Pohyby.db (used for demo data)

#include "data/Catalogue.h"
#include "engine/FieldValues.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/TableAppender.h"
#include "engine/TableFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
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

// One deterministic movement per call: the same rows for both ways of appending.
struct MovementSource
{
    quint32 seed = 12345;
    QDate start{2024, 1, 1};
    qint64 goods = 0, firm = 0;
    double amount = 0, price = 0;
    QDate date;

    void next(int i)
    {
        seed = seed * 1103515245u + 12345u;
        goods = qint64(seed % 2000) + 1;
        firm = qint64((seed >> 12) % 500) + 1;
        amount = double((seed >> 8) % 50 + 1);
        price = double((seed >> 4) % 10000) / 100.0;
        date = start.addDays(i % 366);
    }
};

QString createMovements(const QString& dir)
{
    const QString path = QDir(dir).filePath(QStringLiteral("Pohyby.db"));
    if (TableFile::exists(path))
        TableFile::deleteTable(path);
    TableFile::create(path, Catalogue::table(QStringLiteral("POHYBY")).def);
    return path;
}

void printPhases(double rowsSeconds, double seconds)
{
    std::printf("  rows written in %.2f s, secondary indexes built and committed in %.2f s\n", rowsSeconds,
                seconds - rowsSeconds);
}

// Appends `rows` movements through the table data set (append, set fields, post), in one batch.
double appendThroughTable(const QString& dir, int rows)
{
    createMovements(dir);
    Table t(dir, QStringLiteral("Pohyby.db"));
    t.open();
    Field intcis = t.field(QStringLiteral("INTCIS")), tovar = t.field(QStringLiteral("INTTOVAR")),
          firma = t.field(QStringLiteral("INTFIRMA")), datum = t.field(QStringLiteral("DATUM")),
          mnozstvo = t.field(QStringLiteral("MNOZSTVO")), unitprice = t.field(QStringLiteral("Unitprice")),
          cena = t.field(QStringLiteral("CENA")), profit = t.field(QStringLiteral("PROFIT")),
          vaha = t.field(QStringLiteral("VAHA"));
    MovementSource m;
    QElapsedTimer timer;
    timer.start();
    t.disableControls();
    t.beginBatch();
    for (int i = 1; i <= rows; ++i) {
        m.next(i);
        t.append();
        intcis.setValue(i);
        tovar.setValue(m.goods);
        firma.setValue(m.firm);
        datum.setValue(m.date);
        mnozstvo.setValue(m.amount);
        unitprice.setValue(m.price);
        cena.setValue(m.amount * m.price);
        profit.setValue(m.amount * m.price * 0.15);
        vaha.setValue(m.amount * 1.5);
        t.post();
    }
    const double rowsSeconds = double(timer.nsecsElapsed()) / 1e9;
    t.commitBatch();
    t.enableControls();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    printPhases(rowsSeconds, seconds);
    return seconds;
}

// Appends the same movements through the bulk appender, in one operation.
double appendThroughAppender(const QString& dir, int rows)
{
    createMovements(dir);
    QElapsedTimer timer;
    timer.start();
    TableAppender out(dir, QStringLiteral("Pohyby.db"));
    const int intcis = out.fieldIndex(QStringLiteral("INTCIS")), tovar = out.fieldIndex(QStringLiteral("INTTOVAR")),
              firma = out.fieldIndex(QStringLiteral("INTFIRMA")), datum = out.fieldIndex(QStringLiteral("DATUM")),
              mnozstvo = out.fieldIndex(QStringLiteral("MNOZSTVO")),
              unitprice = out.fieldIndex(QStringLiteral("Unitprice")), cena = out.fieldIndex(QStringLiteral("CENA")),
              profit = out.fieldIndex(QStringLiteral("PROFIT")), vaha = out.fieldIndex(QStringLiteral("VAHA"));
    MovementSource m;
    for (int i = 1; i <= rows; ++i) {
        m.next(i);
        out.setInteger(intcis, i);
        out.setInteger(tovar, m.goods);
        out.setInteger(firma, m.firm);
        out.setDate(datum, m.date);
        out.setNumber(mnozstvo, m.amount);
        out.setNumber(unitprice, m.price);
        out.setNumber(cena, m.amount * m.price);
        out.setNumber(profit, m.amount * m.price * 0.15);
        out.setNumber(vaha, m.amount * 1.5);
        out.post();
    }
    const double rowsSeconds = double(timer.nsecsElapsed()) / 1e9;
    out.commit();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    printPhases(rowsSeconds, seconds);
    return seconds;
}

// The same rows written with SQLite's own C interface alone (typed binds, one transaction, the
// secondary indexes built after the rows in small sorted runs): the floor for any engine on
// SQLite, measured in the same run because this machine's speed varies from minute to minute.
double appendThroughSqlite(const QString& dir, int rows)
{
    const QString path = createMovements(dir);
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA cache_size=-65536; PRAGMA temp_store=MEMORY; BEGIN; DROP INDEX \"INTTOVAR\"; "
                 "DROP INDEX \"INTFIRMA\"; DROP INDEX \"DATUM\"",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO POHYBY (INTCIS, INTTOVAR, INTFIRMA, DATUM, MNOZSTVO, Unitprice, CENA, PROFIT, VAHA) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
        -1, &st, nullptr);
    MovementSource m;
    for (int i = 1; i <= rows; ++i) {
        m.next(i);
        const QByteArray date = FieldValues::isoDate(m.date).toLatin1();
        sqlite3_bind_int64(st, 1, i);
        sqlite3_bind_int64(st, 2, m.goods);
        sqlite3_bind_int64(st, 3, m.firm);
        sqlite3_bind_text(st, 4, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 5, m.amount);
        sqlite3_bind_double(st, 6, m.price);
        sqlite3_bind_double(st, 7, m.amount * m.price);
        sqlite3_bind_double(st, 8, m.amount * m.price * 0.15);
        sqlite3_bind_double(st, 9, m.amount * 1.5);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const double rowsSeconds = double(timer.nsecsElapsed()) / 1e9;
    sqlite3_exec(db,
                 "PRAGMA temp_store=FILE; PRAGMA cache_size=-2000; CREATE INDEX \"INTTOVAR\" ON POHYBY (INTTOVAR); "
                 "CREATE INDEX \"INTFIRMA\" ON POHYBY (INTFIRMA); CREATE INDEX \"DATUM\" ON POHYBY (DATUM); COMMIT",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    printPhases(rowsSeconds, seconds);
    return seconds;
}

template <typename Append> double measureAppend(const char* how, const QString& dir, int rows, Append append)
{
    const double cpuBefore = cpuSeconds();
    const double seconds = append(dir, rows);
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("append %d POHYBY rows %s: %.2f s, %.0f rows/s (CPU %.2f s, %.0f rows per CPU second)\n", rows, how,
                seconds, rows / seconds, cpu, rows / cpu);
    return seconds;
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
        appendThroughAppender(generate, rows);
        return 0;
    }
    QTemporaryDir temp;
    if (dir.isEmpty())
        dir = temp.path();

    const double table = measureAppend("through the table data set in one batch", dir, rows, appendThroughTable);
    const double appender =
        measureAppend("through the bulk appender in one operation", dir, rows, appendThroughAppender);
    const double plain = measureAppend("with the plain SQLite C interface", dir, rows, appendThroughSqlite);
    std::printf("speed against plain SQLite: table data set %.2f, bulk appender %.2f\n", plain / table,
                plain / appender);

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
