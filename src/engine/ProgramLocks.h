#pragma once

#include <QString>

// Locks that hold between programs working on one installation (two vaxol windows, vaxolctl
// runs). Every directory with tables has one lock file, ".vaxol.lock"; a lock is one byte of
// it, taken with the operating system's open-file-description locks (fcntl F_OFD_SETLK), shared
// or exclusive. The system drops them when a program ends in whatever way, so a lock file left
// behind never blocks anybody; its contents mean nothing.
//
// Slot WholeDirectory stands for the directory as a whole: every table open shares it, and a
// year-wide command takes it exclusively. Each table has its own slot, derived from its file
// name without regard to case.
//
// A program holds a slot once: the holders inside the program are counted, and the slot is
// locked in the strongest mode any of them needs. Whether two holders inside one program may
// share a table is TableLocks' business; this class decides between programs only.
//
// Where no lock file can be made (a read-only folder), nothing is locked between programs.
class ProgramLocks
{
public:
    enum class Mode { Shared, Exclusive };

    static constexpr qint64 WholeDirectory = 0;
    static QString lockFileName() { return QStringLiteral(".vaxol.lock"); }
    static qint64 tableSlot(const QString& fileName);

    // How long a lock waits for another program to let go: 1.5 s, or VAXOL_LOCK_WAIT_MS.
    static int waitMs();
    static void setWaitMs(int milliseconds);

    // Adds a holder of the slot. Waits up to `wait` ms for other programs to let go; returns false
    // (and holds nothing more) when one still holds the slot in a conflicting mode.
    static bool acquire(const QString& directory, qint64 slot, Mode mode, int wait = waitMs());
    static void release(const QString& directory, qint64 slot, Mode mode);
};
