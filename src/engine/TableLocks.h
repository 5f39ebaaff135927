#pragma once

#include <QString>

// Keeps track of which table files the program holds open, so that an exclusive open (and an
// operation that needs one: creating, emptying, re-indexing, deleting) fails while the table is
// open elsewhere in the program.
class TableLocks
{
public:
    enum class Mode { Shared, Exclusive };

    // Registers an open; raises EngineError when it conflicts with an existing one.
    static void acquire(const QString& path, Mode mode);
    static void release(const QString& path, Mode mode);
    // Raises EngineError when anybody holds the table open.
    static void requireFree(const QString& path);
    static bool isOpen(const QString& path);

private:
    static QString key(const QString& path);
};
