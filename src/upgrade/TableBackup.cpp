#include "TableBackup.h"

#include "engine/EngineError.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <functional>
#include <system_error>

namespace {

// Copies a file under a temporary name beside the target and renames it over the target, so
// that the target is either the old file or the complete copy.
bool copyOver(const QString& from, const QString& to, const std::function<void()>& beforeRename = {})
{
    const QString temp = to + QStringLiteral(".new");
    QFile::remove(temp);
    if (!QFile::copy(from, temp)) {
        QFile::remove(temp);
        return false;
    }
    if (beforeRename)
        beforeRename();
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(temp.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            error);
    if (error) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

} // namespace

void TableBackup::save(const QString& tablePath)
{
    if (!copyOver(tablePath, backupPath(tablePath)))
        throw EngineError(
            QStringLiteral("Zálohu tabuľky %1 nemožno vytvoriť (%2).")
                .arg(QDir::toNativeSeparators(tablePath), QDir::toNativeSeparators(backupPath(tablePath))));
}

void TableBackup::restore(const QString& tablePath)
{
    const QString backup = backupPath(tablePath);
    if (!QFile::exists(backup))
        throw EngineError(QStringLiteral("Záloha tabuľky %1 neexistuje.").arg(QDir::toNativeSeparators(tablePath)));
    // A journal left beside the changed file would be played into the restored one.
    if (!copyOver(backup, tablePath, [&] { QFile::remove(tablePath + QStringLiteral("-journal")); }))
        throw EngineError(QStringLiteral("Tabuľku %1 nemožno obnoviť zo zálohy %2.")
                              .arg(QDir::toNativeSeparators(tablePath), QDir::toNativeSeparators(backup)));
}
