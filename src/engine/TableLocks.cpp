/*
 * Counts the opens of table files inside the program and pairs each one with ProgramLocks slots,
 * so that other programs see it too. acquire first checks this program's counts, then takes the
 * directory slot shared and the table slot in the requested mode. It records the open only after
 * both succeed, and release undoes these steps in reverse. Hold ties the two calls to an object's
 * life.
 */
#include "TableLocks.h"

#include "EngineError.h"
#include "ProgramLocks.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {
// An entry exists only while shared is above zero or exclusive is set; release erases it
// otherwise, which is what makes isOpen false again.
struct Holders
{
    int shared = 0;
    bool exclusive = false;
};

QHash<QString, Holders>& registry()
{
    static QHash<QString, Holders> map;
    return map;
}

EngineError busy(const QString& path)
{
    return EngineError(QStringLiteral("Tabuľka %1 je otvorená inde v programe.").arg(QDir::toNativeSeparators(path)));
}

TableInUseError usedByAnotherProgram(const QString& path)
{
    return TableInUseError(
        QStringLiteral("Tabuľka %1 je používaná iným programom.").arg(QDir::toNativeSeparators(path)));
}

ProgramLocks::Mode programMode(TableLocks::Mode mode)
{
    return mode == TableLocks::Mode::Exclusive ? ProgramLocks::Mode::Exclusive : ProgramLocks::Mode::Shared;
}
} // namespace

QString TableLocks::key(const QString& path)
{
    const QFileInfo info(path);
    // canonicalFilePath is empty for a file that does not exist yet. Lower-casing lets spellings
    // that differ only in case share one entry.
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical).toLower();
}

void TableLocks::acquireBetweenPrograms(const QString& path, Mode mode)
{
    const QFileInfo info(path);
    const QString directory = info.absolutePath();
    if (!ProgramLocks::acquire(directory, ProgramLocks::WholeDirectory, ProgramLocks::Mode::Shared))
        throw usedByAnotherProgram(path);
    if (!ProgramLocks::acquire(directory, ProgramLocks::tableSlot(info.fileName()), programMode(mode))) {
        // Gives back the directory slot taken just before, so a refused open holds nothing.
        ProgramLocks::release(directory, ProgramLocks::WholeDirectory, ProgramLocks::Mode::Shared);
        throw usedByAnotherProgram(path);
    }
}

void TableLocks::releaseBetweenPrograms(const QString& path, Mode mode)
{
    const QFileInfo info(path);
    const QString directory = info.absolutePath();
    ProgramLocks::release(directory, ProgramLocks::tableSlot(info.fileName()), programMode(mode));
    ProgramLocks::release(directory, ProgramLocks::WholeDirectory, ProgramLocks::Mode::Shared);
}

void TableLocks::acquire(const QString& path, Mode mode, Reach reach)
{
    const QString k = key(path);
    if (reach == Reach::ProgramAndOthers) {
        const auto it = registry().constFind(k);
        // Shared opens coexist, an exclusive open fails against any open, and any open fails
        // against an exclusive one. Example: two shared opens leave shared = 2, so an exclusive
        // request throws busy.
        if (it != registry().cend() && (it->exclusive || (mode == Mode::Exclusive && it->shared > 0)))
            throw busy(path);
    }
    acquireBetweenPrograms(path, mode);
    if (reach == Reach::OtherProgramsOnly)
        return;
    // The open is recorded only once the other programs' locks were granted, so a refused open
    // leaves no entry.
    Holders& h = registry()[k];
    if (mode == Mode::Exclusive)
        h.exclusive = true;
    else
        ++h.shared;
}

void TableLocks::release(const QString& path, Mode mode, Reach reach)
{
    releaseBetweenPrograms(path, mode);
    if (reach == Reach::OtherProgramsOnly)
        return;
    auto it = registry().find(key(path));
    if (it == registry().end())
        return;
    if (mode == Mode::Exclusive)
        it->exclusive = false;
    else if (it->shared > 0)
        --it->shared;
    if (!it->exclusive && it->shared == 0)
        registry().erase(it);
}

void TableLocks::requireFree(const QString& path)
{
    // Takes an exclusive hold and releases it at once, throwing if anyone holds the table.
    const Hold probe(path, Mode::Exclusive);
}

bool TableLocks::isOpen(const QString& path)
{
    return registry().contains(key(path));
}

TableLocks::Hold::Hold(const QString& path, Mode mode, Reach reach) : m_path(path), m_mode(mode), m_reach(reach)
{
    acquire(m_path, m_mode, m_reach);
}

TableLocks::Hold::~Hold()
{
    release(m_path, m_mode, m_reach);
}
