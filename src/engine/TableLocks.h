#pragma once

#include "EngineError.h"

#include <QString>

// The error of an open that another program prevents ("Tabuľka ... je používaná iným
// programom."): the table is fine, it is only busy for now.
class TableInUseError : public EngineError
{
public:
    using EngineError::EngineError;
};

// Keeps track of which table files are held open, so that an exclusive open (and an operation
// that needs one: creating, emptying, re-indexing, deleting) fails while the table is open
// elsewhere in the program or in another program.
//
// Inside the program the opens are counted here ("Tabuľka ... je otvorená inde v programe.").
// Between programs each open also holds the table's slot and shares its directory's slot of
// ProgramLocks; a conflict there, after a short wait (ProgramLocks::waitMs()), raises "Tabuľka ... je používaná iným
// programom.". A year-wide command that holds a directory exclusively (InstallationLock) thereby
// keeps other programs from opening any table in it.
class TableLocks
{
public:
    enum class Mode { Shared, Exclusive };
    // Whether an open also counts against other opens inside this program. Local SQL reads
    // only keep other programs from replacing the tables under them.
    enum class Reach { ProgramAndOthers, OtherProgramsOnly };

    // Registers an open; raises EngineError when it conflicts with an existing one.
    static void acquire(const QString& path, Mode mode, Reach reach = Reach::ProgramAndOthers);
    static void release(const QString& path, Mode mode, Reach reach = Reach::ProgramAndOthers);
    // Raises EngineError when anybody holds the table open.
    static void requireFree(const QString& path);
    // Whether the table is held open in this program.
    static bool isOpen(const QString& path);

    // Holds a table for the life of the object (an operation on a closed table, a query).
    class Hold
    {
    public:
        Hold(const QString& path, Mode mode, Reach reach = Reach::ProgramAndOthers);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        QString m_path;
        Mode m_mode;
        Reach m_reach;
    };

private:
    static QString key(const QString& path);
    static void acquireBetweenPrograms(const QString& path, Mode mode);
    static void releaseBetweenPrograms(const QString& path, Mode mode);
};
