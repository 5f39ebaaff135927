#include "TableFileReplacer.h"

#include "EngineError.h"
#include "TableLocks.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <optional>
#include <sqlite3.h>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const char* const kCompanions[] = {"-journal", "-wal", "-shm"};

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Tables are locked while they are replaced; other files (an archive, a package's header) are not.
bool isTableFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.compare(QLatin1String("db"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0;
}

// An entry of the directory, a dangling symbolic link included.
bool isPresent(const QFileInfo& info)
{
    return info.exists() || info.isSymLink();
}

QStringList entriesOf(const QString& directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Writes what the system still buffers of an open file to the disk, so that the rename that
// follows never puts an incomplete file in place after a power cut.
bool syncToDisk(QFileDevice& file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

void syncDirectory(const QString& directory)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(directory);
#endif
}

// Opens the table once so that SQLite rolls back a journal that a killed writer left (the
// rollback happens when the first lock is taken). Only a table that another program still
// holds stops the replacement: a damaged or foreign file is replaced anyway.
void rollBackJournal(const QString& path)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        rc = sqlite3_exec(db, "BEGIN EXCLUSIVE; ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw EngineError(QStringLiteral("Tabuľku %1 používa iný program, nemožno ju nahradiť.").arg(native(path)));
}

} // namespace

TableFileReplacer::TableFileReplacer(const QString& directory, const QString& name, NameMatch match)
    : m_directory(directory), m_name(name), m_match(match)
{
    m_file =
        std::make_unique<QTemporaryFile>(QDir(directory).filePath(QLatin1Char('.') + name + QStringLiteral(".XXXXXX")));
    if (!m_file->open())
        throw EngineError(QStringLiteral("Súbor %1 sa nepodarilo vytvoriť: %2")
                              .arg(native(QDir(directory).filePath(name)), m_file->errorString()));
    // The new file gets the permissions of the file it replaces (a temporary file is private).
    const QFileInfo old(targetPath());
    const QFileDevice::Permissions permissions =
        old.isFile() && !old.isSymLink() ? old.permissions()
                                         : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                               QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    m_file->setPermissions(permissions);
}

TableFileReplacer::~TableFileReplacer() = default;

QFileDevice& TableFileReplacer::file()
{
    return *m_file;
}

QString TableFileReplacer::targetPath() const
{
    return m_match == NameMatch::AnyCase ? localPath(m_directory, m_name) : QDir(m_directory).filePath(m_name);
}

QString TableFileReplacer::localPath(const QString& directory, const QString& name)
{
    const QDir dir(directory);
    if (isPresent(QFileInfo(dir.filePath(name))))
        return dir.filePath(name);
    for (const QString& entry : entriesOf(directory))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return dir.filePath(name);
}

void TableFileReplacer::settle(const QString& path)
{
    const QFileInfo info(path);
    const QString directory = info.absolutePath();
    QStringList companions;
    for (const QString& entry : entriesOf(directory)) {
        for (const char* suffix : kCompanions)
            if (entry.compare(info.fileName() + QLatin1String(suffix), Qt::CaseInsensitive) == 0)
                companions << QDir(directory).filePath(entry);
    }
    if (companions.isEmpty())
        return;
    if (info.isFile() && !info.isSymLink())
        rollBackJournal(path);
    for (const QString& companion : companions) {
        QFile file(companion);
        if (!file.remove() && isPresent(QFileInfo(companion)))
            throw EngineError(
                QStringLiteral("Súbor %1 sa nepodarilo zmazať: %2").arg(native(companion), file.errorString()));
    }
}

void TableFileReplacer::finishWriting()
{
    if (!m_file || !m_file->isOpen())
        return;
    const bool synced = syncToDisk(*m_file);
    m_file->close();
    if (!synced || m_file->error() != QFileDevice::NoError)
        throw EngineError(
            QStringLiteral("Súbor %1 sa nepodarilo zapísať: %2").arg(native(targetPath()), m_file->errorString()));
}

void TableFileReplacer::commit()
{
    if (!m_file)
        throw EngineError(QStringLiteral("Súbor %1 je už nahradený.").arg(native(QDir(m_directory).filePath(m_name))));
    finishWriting();
    const QString target = targetPath();
    // Nobody may have the table open, here or in another program, while it is replaced.
    std::optional<TableLocks::Hold> hold;
    if (isTableFile(target))
        hold.emplace(target, TableLocks::Mode::Exclusive);
    settle(target);
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(m_file->fileName().toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
    if (error)
        throw EngineError(QStringLiteral("Súbor %1 sa nepodarilo nahradiť: %2")
                              .arg(native(target), QString::fromLocal8Bit(error.message().c_str())));
    m_file->setAutoRemove(false);
    m_file.reset();
    syncDirectory(m_directory);
}

void TableFileReplacer::copy(const QString& source, const QString& directory, const QString& name)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw EngineError(QStringLiteral("Súbor %1 sa nepodarilo otvoriť: %2").arg(native(source), in.errorString()));
    TableFileReplacer replacer(directory, name);
    QFileDevice& out = replacer.file();
    constexpr qint64 Block = 1 << 20;
    QByteArray block(Block, Qt::Uninitialized);
    for (;;) {
        const qint64 length = in.read(block.data(), Block);
        if (length < 0)
            throw EngineError(
                QStringLiteral("Súbor %1 sa nepodarilo prečítať: %2").arg(native(source), in.errorString()));
        if (length == 0)
            break;
        if (out.write(block.constData(), length) != length)
            throw EngineError(QStringLiteral("Súbor %1 sa nepodarilo zapísať: %2")
                                  .arg(native(replacer.targetPath()), out.errorString()));
    }
    replacer.commit();
}
