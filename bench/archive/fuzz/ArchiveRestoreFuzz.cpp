// Feeds arbitrary bytes to the archive restore and listing. A crash, a sanitizer report, or a
// file written outside the target directory is a finding.
#include "exchange/BackupFileError.h"
#include "exchange/TBackupFile.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

// The function-local static creates one temporary directory on the first call and reuses it for
// every input until the process exits.
QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

void runOnce(const QByteArray& bytes, bool fullPath)
{
    const QString target = workDir().path() + QStringLiteral("/target");
    // Cleared before each input, so files left by an earlier input are not counted against this
    // one.
    QDir(target).removeRecursively();
    // QBuffer needs a non-const QByteArray, so the const input is copied.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);

    TBackupFile archive;
    archive.setStream(&buffer);
    archive.setRestoreFullPath(fullPath);
    archive.setOnError([](int, const QString&) {});
    // Refusing every request for another disk makes restore stop instead of waiting for one.
    archive.setOnNeedDisk([](quint16, bool& cont) { cont = false; });
    archive.setOnFileRestored([&target](const QString& name, QFileDevice&) {
        // cleanPath collapses "..", so a name like target/../x is checked where it really lands.
        if (!QDir::cleanPath(name).startsWith(target + QLatin1Char('/')))
            std::abort();
    });
    try {
        archive.restore(TBackupFile::streamName(), target);
    } catch (const BackupFileError&) {
    }
    const QStringList outside =
        QDir(workDir().path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Any entry beside "target" in the work directory means restore wrote outside it.
    if (!outside.isEmpty() && outside != QStringList{QStringLiteral("target")})
        std::abort();

    // Rewinds the same buffer so the listing reads the input from its start.
    buffer.seek(0);
    try {
        archive.contents(TBackupFile::streamName());
    } catch (const BackupFileError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The low bit of the first byte picks full-path mode, so one corpus exercises both modes.
    runOnce(bytes, size > 0 && (data[0] & 1));
    return 0;
}
