// Reads a 1,000,000-record dBASE file of the warehouse's issue-line shape with our scanner and
// with the pgdbf converter (output to /dev/null), and prints both speeds.
//
// dbase_scan_bench [--records N] [--file PATH] [--rounds R] [--pgdbf PROGRAM]

#include "engine/dbase/DbfFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Ten columns whose order fixes the index of each value that scan passes: index 0 is REF and index
// 5 is OUTAMNT, the two that main's checksum reads.
const FieldDefs kIssueLine = {
    {QStringLiteral("REF"), FieldType::Text, 14, 0},       {QStringLiteral("HEADREF"), FieldType::Text, 14, 0},
    {QStringLiteral("CARDSN"), FieldType::Text, 14, 0},    {QStringLiteral("STORESN"), FieldType::Text, 4, 0},
    {QStringLiteral("OPERDATE"), FieldType::Date, 0, 0},   {QStringLiteral("OUTAMNT"), FieldType::Float, 15, 3},
    {QStringLiteral("OUTPRICE"), FieldType::Float, 15, 4}, {QStringLiteral("UNIREF"), FieldType::Text, 14, 0},
    {QStringLiteral("INPRICE"), FieldType::Float, 15, 4},  {QStringLiteral("DIRECTION"), FieldType::Text, 1, 0},
};

void generate(const QString& path, qint64 records)
{
    DbfFile::create(path, kIssueLine);
    DbfFile table(path, DbfFile::Mode::ReadWrite);
    const QDate start(2024, 1, 1);
    QList<QVariantList> batch;
    for (qint64 i = 1; i <= records; ++i) {
        // Groups five lines under one header: i = 1..5 gives 1 and i = 6 gives 2.
        const qint64 head = (i + 4) / 5;
        batch.append({QStringLiteral("IO%1").arg(i, 10, 10, QLatin1Char('0')),
                      QStringLiteral("HD%1").arg(head, 10, 10, QLatin1Char('0')),
                      QStringLiteral("KARTA-%1").arg(i * 7919 % 25000), QStringLiteral("%1").arg(i % 3 + 1, 4),
                      start.addDays(i % 366), double(i % 1000) / 8.0, double(i * 37 % 100000) / 100.0,
                      QStringLiteral("UN%1").arg(i % 40000), double(i * 31 % 100000) / 100.0,
                      i % 4 == 0 ? QStringLiteral("I") : QStringLiteral("O")});
        // Flushes every 10000 rows and at the last one, so 25000 records go out as 10000, 10000
        // and 5000. With 0 records nothing is appended and the created file stays empty.
        if (batch.size() == 10000 || i == records) {
            table.appendRows(batch);
            batch.clear();
        }
    }
}

// Converts ru_maxrss to megabytes by dividing by 1024.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Best of rounds, in seconds.
template <typename Run> double best(int rounds, Run run)
{
    // The huge start is replaced by the first round's time; with zero or negative rounds it is
    // returned unchanged.
    double seconds = 1e99;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        run();
        seconds = qMin(seconds, timer.nsecsElapsed() / 1e9);
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Finds the first occurrence of the flag and takes the next argument. A flag given last, or
    // absent, yields the fallback.
    const auto option = [&](const QString& name, const QString& fallback) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
    };
    const qint64 records = option(QStringLiteral("--records"), QStringLiteral("1000000")).toLongLong();
    const int rounds = option(QStringLiteral("--rounds"), QStringLiteral("3")).toInt();
    // Empty when no pgdbf is on the PATH and none is given.
    const QString pgdbf = option(QStringLiteral("--pgdbf"), QStandardPaths::findExecutable(QStringLiteral("pgdbf")));
    QTemporaryDir tmp;
    // The default file lives in a temporary directory removed at exit, so without --file it is
    // generated on every run.
    const QString path = option(QStringLiteral("--file"), tmp.path() + QStringLiteral("/S_IO.DBF"));

    try {
        // Regenerates when the file is missing or holds a different record count. Any
        // std::exception thrown in this block is printed and exits with 1.
        if (!QFileInfo::exists(path) || DbfFile(path).recordCount() != records) {
            QElapsedTimer timer;
            timer.start();
            generate(path, records);
            std::printf("generated %lld records (%.1f MB) in %.2f s\n", records, QFileInfo(path).size() / 1e6,
                        timer.nsecsElapsed() / 1e9);
        }

        qint64 seen = 0;
        double checksum = 0;
        const double ours = best(rounds, [&] {
            // Resetting each round leaves the printed count and checksum as those of the last
            // round.
            seen = 0;
            checksum = 0;
            DbfFile(path).scan([&](qint64, const QVariantList& values) {
                ++seen;
                // Reads the OUTAMNT number and the REF text length, so every record's values are
                // used.
                checksum += values.at(5).toDouble() + values.at(0).toString().size();
            });
        });
        std::printf("ours : %lld records in %.3f s = %.0f records/s (checksum %.1f)\n", seen, ours, seen / ours,
                    checksum);

        if (pgdbf.isEmpty()) {
            std::printf("pgdbf: not installed (apt-get install pgdbf)\n");
            return 1;
        }
        int exitCode = 0;
        const double theirs = best(rounds, [&] {
            QProcess process;
            // pgdbf's output is discarded, so only its reading and converting is timed.
            process.setStandardOutputFile(QProcess::nullDevice());
            process.start(pgdbf, {path});
            process.waitForFinished(-1);
            // Only the last round's exit code is kept and checked.
            exitCode = process.exitCode();
        });
        if (exitCode != 0) {
            std::printf("pgdbf failed with exit code %d\n", exitCode);
            return 1;
        }
        // Uses the requested record count rather than a count reported by pgdbf.
        std::printf("pgdbf: %lld records in %.3f s = %.0f records/s\n", records, theirs, records / theirs);
        // Their time over ours gives our relative speed. For example, ours at 2 s against pgdbf at
        // 1 s prints 0.50, just meeting the target.
        std::printf("ours / pgdbf speed: %.2f (target >= 0.50); peak memory %.0f MB\n", theirs / ours, peakMegabytes());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
