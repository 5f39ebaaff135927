// Throughput and peak memory of the archive container.
//
//   archive_bench generate FILE MEGABYTES   table-like text (semicolon rows of codes, names,
//                                           amounts and dates), deterministic
//   archive_bench pack ARCHIVE FILE...      TBackupFile::backup at the fastest level
//   archive_bench unpack ARCHIVE DIR        TBackupFile::restore
//
// pack and unpack print the bytes processed, seconds, MB/s and the process's peak resident size.
#include "exchange/TBackupFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Returns the process's high-water resident size as getrusage stores it in ru_maxrss, which report
// prints with a KB suffix; if getrusage fails, the zero-initialised struct makes this 0.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Writes rows until the file's size reaches megabytes × 1 MiB, so the file ends at or past that
// limit. A count of 0, or text that toLongLong reads as 0, gives an empty file. An unopenable path
// returns 1.
int generate(const QString& path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    const char* goods[] = {"Mlieko polotučné 1l", "Chlieb konzumný", "Maslo 250g",      "Jogurt biely",
                           "Syr eidam 30%",       "Šunka výberová",  "Káva mletá 250g", "Cukor kryštál 1kg"};
    // A fixed seed makes every run write the same bytes for the same size.
    quint32 state = 12345;
    auto next = [&state] {
        // quint32 arithmetic wraps modulo 2^32; the shift drops the low 8 bits and leaves 24 bits
        // for the callers' remainders.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const qint64 limit = megabytes * 1024 * 1024;
    QByteArray row;
    for (qint64 id = 1; file.size() < limit; ++id) {
        const quint32 customer = next() % 5000;
        const quint32 item = next() % 20000;
        const quint32 quantity = next() % 500 + 1;
        const quint32 price = next() % 100000;
        // One row holds id;customer;item;name;quantity;price;date;Y followed by CRLF. Price 12345
        // prints as "123,45" and price 7 as "0,07", because the cents are padded to two digits.
        // Days run from 1 to 28, so every month gives a valid date.
        row = QByteArray::number(id) + ';' + QByteArray::number(customer) + ';' + QByteArray::number(item) + ';' +
              goods[item % 8] + ';' + QByteArray::number(quantity) + ';' + QByteArray::number(price / 100) + ',' +
              QByteArray::number(price % 100).rightJustified(2, '0') + ";2024-" +
              QByteArray::number(next() % 12 + 1).rightJustified(2, '0') + '-' +
              QByteArray::number(next() % 28 + 1).rightJustified(2, '0') + ";Y\r\n";
        file.write(row);
    }
    return 0;
}

// MB/s divides by 1024 × 1024, the same unit generate uses for its size.
void report(const char* what, qint64 bytes, qint64 elapsedMs)
{
    const double seconds = double(elapsedMs) / 1000.0;
    std::printf("%s: %lld bytes in %.3f s = %.1f MB/s, peak RSS %ld KB\n", what, static_cast<long long>(bytes), seconds,
                double(bytes) / (1024.0 * 1024.0) / seconds, peakKilobytes());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program name, so args[0] is the subcommand.
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("generate"))
        return generate(args[1], args[2].toLongLong());

    TBackupFile archive;
    archive.setOnError(
        [](int code, const QString& text) { std::fprintf(stderr, "error %d: %s\n", code, qPrintable(text)); });
    QElapsedTimer timer;
    if (args.size() >= 3 && args[0] == QLatin1String("pack")) {
        const QStringList files = args.mid(2);
        qint64 bytes = 0;
        // Input sizes are summed before the timer starts, so the file lookups are not timed. A
        // missing file counts as 0 bytes.
        for (const QString& file : files)
            bytes += QFileInfo(file).size();
        timer.start();
        // A failed backup exits with 1 and prints no figures; the error callback has already
        // printed the reason.
        if (!archive.backup(files, args[1]))
            return 1;
        report("pack", bytes, timer.elapsed());
        return 0;
    }
    if (args.size() == 3 && args[0] == QLatin1String("unpack")) {
        qint64 bytes = 0;
        // Each restored file's size is added through the callback during restore, so unpack
        // reports the bytes written out rather than the archive's size.
        archive.setOnFileRestored([&bytes](const QString&, QFileDevice& file) { bytes += file.size(); });
        timer.start();
        if (!archive.restore(args[1], args[2]))
            return 1;
        report("unpack", bytes, timer.elapsed());
        return 0;
    }
    // Exit code 2 marks bad usage, apart from the 1 of a failed pack or unpack.
    std::fprintf(stderr, "usage: archive_bench generate FILE MB | pack ARCHIVE FILE... | unpack ARCHIVE DIR\n");
    return 2;
}
