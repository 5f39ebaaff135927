#include "ProgramLocks.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Holders
{
    int shared = 0;
    int exclusive = 0;

    bool empty() const { return shared == 0 && exclusive == 0; }
    short lockType() const { return exclusive > 0 ? F_WRLCK : shared > 0 ? F_RDLCK : F_UNLCK; }
};

// One open lock file per directory and program; its open file description owns the locks.
struct LockFile
{
    int fd = -1;
    QHash<qint64, Holders> holders;
};

// VAXOL_LOCK_WAIT_MS sets another wait for a run (a nightly job may wait longer).
int defaultWaitMs()
{
    bool ok = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("VAXOL_LOCK_WAIT_MS", &ok);
    return ok && fromEnvironment >= 0 ? fromEnvironment : 1500;
}

int g_waitMs = defaultWaitMs();

QMutex& mutex()
{
    static QMutex m;
    return m;
}

QHash<QString, LockFile>& lockFiles()
{
    static QHash<QString, LockFile> files;
    return files;
}

QString keyOf(const QString& directory)
{
    const QFileInfo info(directory);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

int openLockFile(const QString& directory)
{
    const QByteArray name = QFile::encodeName(QDir(directory).filePath(ProgramLocks::lockFileName()));
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    return fd >= 0 ? fd : ::open(name.constData(), O_RDONLY | O_CLOEXEC);
}

// Puts the slot's lock into the given state. False only when another program holds it in a
// conflicting mode until the wait is over; where the system cannot lock at all (no lock file, a
// read-only one, a file system without locks) there is nothing to wait for.
bool setLock(const LockFile& file, qint64 slot, short type, int waitMs)
{
    if (file.fd < 0)
        return true;
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = slot;
    lock.l_len = 1;
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (::fcntl(file.fd, F_OFD_SETLK, &lock) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EACCES)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

void closeWhenUnused(QHash<QString, LockFile>::iterator it)
{
    if (!it->holders.isEmpty())
        return;
    if (it->fd >= 0)
        ::close(it->fd);
    lockFiles().erase(it);
}

} // namespace

int ProgramLocks::waitMs()
{
    return g_waitMs;
}

void ProgramLocks::setWaitMs(int milliseconds)
{
    g_waitMs = std::max(0, milliseconds);
}

qint64 ProgramLocks::tableSlot(const QString& fileName)
{
    // FNV-1a over the lower-cased name, folded into 40 bits above slot 0.
    quint64 hash = 14695981039346656037ULL;
    for (const char c : fileName.toLower().toUtf8()) {
        hash ^= quint8(c);
        hash *= 1099511628211ULL;
    }
    return 1 + qint64(hash % ((quint64(1) << 40) - 1));
}

bool ProgramLocks::acquire(const QString& directory, qint64 slot, Mode mode, int wait)
{
    const QMutexLocker guard(&mutex());
    const QString key = keyOf(directory);
    auto file = lockFiles().find(key);
    if (file == lockFiles().end())
        file = lockFiles().insert(key, LockFile{openLockFile(key), {}});
    const Holders now = file->holders.value(slot);
    Holders next = now;
    ++(mode == Mode::Exclusive ? next.exclusive : next.shared);
    if (next.lockType() != now.lockType() && !setLock(*file, slot, next.lockType(), wait)) {
        closeWhenUnused(file);
        return false;
    }
    file->holders.insert(slot, next);
    return true;
}

void ProgramLocks::release(const QString& directory, qint64 slot, Mode mode)
{
    const QMutexLocker guard(&mutex());
    auto file = lockFiles().find(keyOf(directory));
    if (file == lockFiles().end())
        return;
    const auto found = file->holders.constFind(slot);
    if (found == file->holders.cend())
        return;
    const Holders now = *found;
    Holders next = now;
    int& count = mode == Mode::Exclusive ? next.exclusive : next.shared;
    if (count > 0)
        --count;
    // Unlocking or weakening an own lock never waits.
    if (next.lockType() != now.lockType())
        setLock(*file, slot, next.lockType(), 0);
    if (next.empty())
        file->holders.remove(slot);
    else
        file->holders.insert(slot, next);
    closeWhenUnused(file);
}
