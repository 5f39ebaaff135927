// Feeds arbitrary bytes to the archive restore and listing, volume files included.
//
// Input: the volumes of one archive separated by the bytes of kSeparator; the first part is the
// archive "a.dat", the next ones its volume files "a.002", "a.003", ... (at most kMaxVolumes).
// Bit 0 of the first byte restores with full paths. The target directory holds a symbolic link
// to a file outside and one to a folder outside, as a hostile folder might.
//
// A finding is a crash, a sanitizer report, or a broken promise of the restore (std::abort):
// anything written outside the target directory or through a link, more bytes written or listed
// than the header declares.
#include "exchange/BackupFileError.h"
#include "exchange/TBackupFile.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

const QByteArray kSeparator("\n@VOL@\n");
constexpr int kMaxVolumes = 8;

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString work(const QString& name)
{
    return workDir().path() + QLatin1Char('/') + name;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort(); // the harness itself failed
}

QList<QByteArray> volumesOf(const QByteArray& input)
{
    QList<QByteArray> volumes;
    qsizetype start = 0;
    while (volumes.size() < kMaxVolumes - 1) {
        const qsizetype at = input.indexOf(kSeparator, start);
        if (at < 0)
            break;
        volumes << input.mid(start, at - start);
        start = at + kSeparator.size();
    }
    volumes << input.mid(start);
    return volumes;
}

// The total size the header declares, or -1 when it is not declared (2 GB or more) or the header
// cannot be read.
qint64 declaredTotal(const QByteArray& archive)
{
    if (archive.size() < 4)
        return -1;
    const qint64 titleLength = qFromLittleEndian<qint32>(archive.constData());
    if (titleLength < 0 || archive.size() < 8 + titleLength)
        return -1;
    const qint32 total = qFromLittleEndian<qint32>(archive.constData() + 4 + titleLength);
    return total == std::numeric_limits<qint32>::max() ? -1 : qMax(0, total);
}

// A fresh work folder: the volumes in "in", a target holding links to "outside".
void prepare(const QList<QByteArray>& volumes)
{
    for (const char* folder : {"in", "target", "outside"})
        QDir(work(QLatin1String(folder))).removeRecursively();
    for (const char* folder : {"in", "target", "outside"})
        QDir().mkpath(work(QLatin1String(folder)));
    writeFile(work(QStringLiteral("in/a.dat")), volumes[0]);
    for (int i = 1; i < volumes.size(); ++i)
        writeFile(work(QStringLiteral("in/a.%1").arg(i + 1, 3, 10, QLatin1Char('0'))), volumes[i]);
    writeFile(work(QStringLiteral("secret.txt")), "secret");
    QFile::link(work(QStringLiteral("secret.txt")), work(QStringLiteral("target/secret.txt")));
    QFile::link(work(QStringLiteral("outside")), work(QStringLiteral("target/outside")));
}

// What the restore left: nothing outside or through the links, at most the declared size.
void check(qint64 total)
{
    if (QFile(work(QStringLiteral("secret.txt"))).size() != 6)
        std::abort();
    if (!QDir(work(QStringLiteral("outside")))
             .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        std::abort();
    const QStringList top =
        QDir(workDir().path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (top != QStringList({"in", "outside", "secret.txt", "target"}))
        std::abort();
    qint64 written = 0;
    QDirIterator it(work(QStringLiteral("target")), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        written += QFileInfo(it.next()).size();
    if (total >= 0 && written > total)
        std::abort();
}

void restoreVolumes(const QList<QByteArray>& volumes, bool fullPath)
{
    prepare(volumes);
    const QString archiveName = work(QStringLiteral("in/a.dat"));
    TBackupFile archive;
    archive.setRestoreFullPath(fullPath);
    archive.setOnError([](int, const QString&) {});
    archive.setOnNeedDisk([&archiveName](quint16 disk, bool& cont) {
        cont = QFileInfo::exists(TBackupFile::volumeName(archiveName, disk));
    });
    try {
        archive.restore(archiveName, work(QStringLiteral("target")));
    } catch (const BackupFileError&) {
    }
    const qint64 total = declaredTotal(volumes[0]);
    check(total);

    TBackupFile listing;
    listing.setOnError([](int, const QString&) {});
    listing.setOnNeedDisk([&archiveName](quint16 disk, bool& cont) {
        cont = QFileInfo::exists(TBackupFile::volumeName(archiveName, disk));
    });
    qint64 listed = 0;
    try {
        for (const TBackupFile::Entry& entry : listing.contents(archiveName))
            listed += entry.size;
    } catch (const BackupFileError&) {
    }
    if (total >= 0 && listed > total)
        std::abort();
}

// The same bytes as a caller-supplied stream (no volumes there).
void restoreStream(const QByteArray& bytes)
{
    prepare({bytes});
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TBackupFile archive;
    archive.setStream(&buffer);
    archive.setOnError([](int, const QString&) {});
    try {
        archive.restore(TBackupFile::streamName(), work(QStringLiteral("target")));
    } catch (const BackupFileError&) {
    }
    check(declaredTotal(bytes));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> volumes = volumesOf(input);
    restoreVolumes(volumes, size > 0 && (data[0] & 1));
    if (volumes.size() == 1)
        restoreStream(volumes[0]);
    return 0;
}
