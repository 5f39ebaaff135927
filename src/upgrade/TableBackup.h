#pragma once

#include <QString>

// The copy of a table file kept beside it before the file is changed ("Pohyby.db.bak"). A
// change that fails is undone by putting the copy back. Both ways the new file is written aside
// and renamed into place (TableFileReplacer), so that neither the copy nor the table is ever
// half written, and a journal left beside the table is settled before the copy takes its place.
class TableBackup
{
public:
    static QString backupPath(const QString& tablePath) { return tablePath + QStringLiteral(".bak"); }

    // Copies the table file beside itself, replacing an older copy. Raises EngineError.
    static void save(const QString& tablePath);
    // Puts the copy back in place of the table file. Raises EngineError.
    static void restore(const QString& tablePath);
};
