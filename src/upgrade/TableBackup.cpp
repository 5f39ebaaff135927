/*
 * Copies a table file to its .bak name in the same directory, and back again, through
 * TableFileReplacer::copy both ways.
 */
#include "TableBackup.h"

#include "engine/TableFileReplacer.h"

#include <QFileInfo>

void TableBackup::save(const QString& tablePath)
{
    const QFileInfo table(tablePath);
    TableFileReplacer::copy(tablePath, table.absolutePath(), QFileInfo(backupPath(tablePath)).fileName());
}

void TableBackup::restore(const QString& tablePath)
{
    const QFileInfo table(tablePath);
    TableFileReplacer::copy(backupPath(tablePath), table.absolutePath(), table.fileName());
}
