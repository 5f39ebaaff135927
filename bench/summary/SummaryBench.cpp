// Summaries benchmark: builds the six monthly and weekly tables from N movements with TDBA, then
// runs the same grouped queries and inserts with the sqlite3 shell on a copy of the same data,
// and prints both times. With --movements the movements are those of an existing movement table
// (the one a whole transfer wrote, for instance) instead of generated ones.
//
//   summary_bench [--rows N]     (default 1,000,000)
//   summary_bench --movements .../STOCKS/12/Pohyby.db

#include "../common/BenchMovements.h"
#include "app/Aliases.h"
#include "app/TRukApplication.h"
#include "data/NewDatabase.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "summary/TDBA.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

// The same work in plain SQL for the sqlite3 shell: one grouped query and insert per month and
// week into SUMAR/WKLSUMAR, then the goods and customer tables from those.
QString shellScript(const QString& dir, int year)
{
    QString s;
    // Each call appends an ATTACH for one copied file under a short schema name; the shell's main
    // database is in memory, so every table the script reads or fills is reached through these
    // schemas.
    const auto attach = [&](const char* file, const char* schema) {
        s += QStringLiteral("ATTACH '%1/%2' AS %3;\n").arg(dir, QLatin1String(file), QLatin1String(schema));
    };
    attach("Pohyby.db", "p");
    attach("Sumar.db", "s");
    attach("SumTovar.db", "st");
    attach("SumZakaz.db", "sz");
    attach("WklSumar.db", "w");
    attach("WklTovar.db", "wt");
    attach("WklZakaz.db", "wz");
    // One transaction around all inserts, closed by the COMMIT at the end.
    s += QStringLiteral("BEGIN;\n");
    // Each month is a half-open date range, from its first day to the first day of the next month;
    // for m = 12 of 2024 that is DATUM >= '2024-12-01' AND DATUM < '2025-01-01'.
    for (int m = 1; m <= 12; ++m) {
        const QDate from(year, m, 1);
        // Movement columns are renamed as they are summed: CENA becomes OBRAT, PROFIT becomes
        // ZISK, VAHA becomes HMOTNOST.
        s += QStringLiteral("INSERT INTO s.Sumar (INTFIRMA,INTTOVAR,MESIAC,MNOZSTVO,OBRAT,ZISK,HMOTNOST) "
                            "SELECT INTFIRMA,INTTOVAR,%1,sum(MNOZSTVO),sum(CENA),sum(PROFIT),sum(VAHA) FROM p.Pohyby "
                            "WHERE DATUM>='%2' AND DATUM<'%3' GROUP BY INTTOVAR,INTFIRMA;\n")
                 .arg(m)
                 .arg(from.toString(Qt::ISODate), from.addMonths(1).toString(Qt::ISODate));
    }
    // These read back from s.Sumar, so they must follow the inserts of all twelve months.
    for (int m = 1; m <= 12; ++m)
        s += QStringLiteral(
                 "INSERT INTO st.SumTovar (INTTOVAR,MESIAC,MNOZSTVO,OBRAT,ZISK,HMOTNOST) SELECT INTTOVAR,%1,"
                 "sum(MNOZSTVO),sum(OBRAT),sum(ZISK),sum(HMOTNOST) FROM s.Sumar WHERE MESIAC=%1 GROUP BY INTTOVAR;\n"
                 "INSERT INTO sz.SumZakaz (INTFIRMA,MESIAC,OBRAT,ZISK,HMOTNOST) SELECT INTFIRMA,%1,"
                 "sum(OBRAT),sum(ZISK),sum(HMOTNOST) FROM s.Sumar WHERE MESIAC=%1 GROUP BY INTFIRMA;\n")
                 .arg(m);
    // Weeks follow TDBA's own ISO week numbering, so both sides group the same days.
    const int weeks = TDBA::isoWeeksInYear(year);
    for (int w = 1; w <= weeks; ++w) {
        // A week is seven days from its Monday, half-open, so week 1 or the last week can take
        // days of the neighbouring year.
        const QDate from = TDBA::isoWeekMonday(year, w);
        s += QStringLiteral("INSERT INTO w.WklSumar (INTFIRMA,INTTOVAR,WEEK,MNOZSTVO,OBRAT,ZISK,HMOTNOST) "
                            "SELECT INTFIRMA,INTTOVAR,%1,sum(MNOZSTVO),sum(CENA),sum(PROFIT),sum(VAHA) FROM p.Pohyby "
                            "WHERE DATUM>='%2' AND DATUM<'%3' GROUP BY INTTOVAR,INTFIRMA;\n")
                 .arg(w)
                 .arg(from.toString(Qt::ISODate), from.addDays(7).toString(Qt::ISODate));
    }
    // Built from w.WklSumar, so these come after every weekly insert.
    for (int w = 1; w <= weeks; ++w)
        s += QStringLiteral(
                 "INSERT INTO wt.WklTovar (INTTOVAR,WEEK,MNOZSTVO,OBRAT,ZISK,HMOTNOST) SELECT INTTOVAR,%1,"
                 "sum(MNOZSTVO),sum(OBRAT),sum(ZISK),sum(HMOTNOST) FROM w.WklSumar WHERE WEEK=%1 GROUP BY INTTOVAR;\n"
                 "INSERT INTO wz.WklZakaz (INTFIRMA,WEEK,OBRAT,ZISK,HMOTNOST) SELECT INTFIRMA,%1,"
                 "sum(OBRAT),sum(ZISK),sum(HMOTNOST) FROM w.WklSumar WHERE WEEK=%1 GROUP BY INTFIRMA;\n")
                 .arg(w);
    s += QStringLiteral("COMMIT;\n");
    return s;
}

// Peak resident size of this process only (RUSAGE_SELF), so the sqlite3 child is not counted; on
// Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qtApp(argc, argv);
    int rows = 1000000;
    QString movements;
    const QStringList args = qtApp.arguments();
    // A flag is taken only when a value follows it; a non-numeric --rows value gives 0.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--movements"))
            movements = args[i + 1];
    }

    QTemporaryDir temp;
    // User-scope settings go under the temporary folder, so the run leaves no settings elsewhere.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, temp.filePath(QStringLiteral("registry")));
    const QString database = temp.filePath(QStringLiteral("db"));
    NewDatabase::create(database);
    // The alias "Vaxol" names the new database, and the ini below selects it with year 2024 and
    // stock 1, which openYear then opens.
    Aliases(temp.filePath(QStringLiteral("Aliases.ini"))).setPath(QStringLiteral("Vaxol"), database);
    QFile ini(temp.filePath(QStringLiteral("Vaxol.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=1\nObchodnik=0\n");
    ini.close();
    TRukApplication::Options options;
    options.iniFileName = ini.fileName();
    options.aliasFileName = temp.filePath(QStringLiteral("Aliases.ini"));
    TRukApplication app(options);
    app.openYear(QStringLiteral("Vaxol"), QStringLiteral("2024"), QStringLiteral("1"));

    QElapsedTimer timer;
    timer.start();
    if (movements.isEmpty()) {
        // Generated for 2024, the same year the shell script is built for.
        fillBenchMovements(app.getStockPath(), rows, 2024);
        std::printf("movements written: %d in %.2f s\n", rows, double(timer.nsecsElapsed()) / 1e9);
    } else {
        const QString own = QDir(app.getStockPath()).filePath(QStringLiteral("Pohyby.db"));
        // The template table is removed first because QFile::copy does not overwrite an existing
        // file.
        if (!QFile::remove(own) || !QFile::copy(movements, own)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(movements));
            return 1;
        }
        Query count(app.getStockPath(), QStringLiteral("select count(*) from Pohyby.db"));
        count.open();
        // The row count is read back so the report shows how many movements were summarised.
        rows = int(count.field(0).asInteger());
        count.close();
        std::printf("movements taken from %s: %d\n", qPrintable(movements), rows);
    }

    // The shell works on a copy taken before the run, so both start from empty summaries.
    const QString shellDir = temp.filePath(QStringLiteral("shell"));
    QDir().mkpath(shellDir);
    for (const char* f :
         {"Pohyby.db", "Sumar.db", "SumTovar.db", "SumZakaz.db", "WklSumar.db", "WklTovar.db", "WklZakaz.db"})
        QFile::copy(QDir(app.getStockPath()).filePath(QLatin1String(f)), QDir(shellDir).filePath(QLatin1String(f)));

    // Only buildSummaries is timed here; setup and copying are excluded.
    timer.restart();
    if (!TDBA(app).buildSummaries())
        std::fprintf(stderr, "summaries failed\n");
    const double ours = double(timer.nsecsElapsed()) / 1e9;
    std::printf("TDBA::buildSummaries over %d movements: %.2f s\n", rows, ours);

    QProcess shell;
    timer.restart();
    // The shell's time includes starting the process and writing the script to it, so the
    // comparison slightly favours TDBA.
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral(":memory:")});
    shell.waitForStarted();
    shell.write(shellScript(shellDir, 2024).toUtf8());
    shell.closeWriteChannel();
    // No timeout: the shell may run as long as the script needs.
    shell.waitForFinished(-1);
    const double theirs = double(timer.nsecsElapsed()) / 1e9;
    const QByteArray err = shell.readAllStandardError();
    if (!err.isEmpty())
        std::printf("sqlite3 said: %s\n", err.constData());
    std::printf("sqlite3 shell, same queries and inserts: %.2f s\n", theirs);
    // Above 1 TDBA is slower than the shell; the printed target is a ratio of at most 3.
    std::printf("ratio ours / shell: %.2f (target: at most 3)\n", ours / theirs);
    std::printf("peak memory of the process: %ld MB\n", peakMegabytes());
    return 0;
}
