#pragma once

#include <QString>

// The copy of a table file kept beside it before the file is changed ("Pohyby.db.bak"). A
// change that fails is undone by putting the copy back.
class TableBackup
{
public:
    static QString backupPath(const QString& tablePath) { return tablePath + QStringLiteral(".bak"); }

    // Copies the table file beside itself, replacing an older copy only once the new one is
    // complete. Raises EngineError.
    static void save(const QString& tablePath);
    // Puts the copy back in place of the table file (written aside and renamed over it), and
    // removes a rollback journal that belonged to the file being replaced. Raises EngineError.
    static void restore(const QString& tablePath);
};
