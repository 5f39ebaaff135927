/*
 * Rebuilds the catalogue tables' indexes, each table in the directory of its kind. reindexTable
 * drops and re-adds the primary index "primar" and then each secondary index, stepping the gauge
 * after each one. reindexTables picks one table or all of them, counts the tables that fail and
 * shows their messages without stopping. reindexAll runs it under the installation lock and the
 * progress window. restoreMissingIndexes only adds indexes a table lacks and drops nothing.
 */
#include "TdmoVaxol.h"

#include "Catalogue.h"
#include "app/InstallationLock.h"
#include "app/Progress.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "engine/EngineError.h"
#include "engine/TableFile.h"

#include <QList>

void TdmoVaxol::reindexTable(const CatalogueTable& table, const QString& directory, Progress& gauge)
{
    const QString path = TableFile::resolve(directory, table.fileName);
    // Only a failed delete is ignored; errors from adding an index are not caught and end this
    // table's rebuild.
    try {
        TableFile::deleteIndex(path, QStringLiteral("primar"));
    } catch (const EngineError&) {
        // A missing primary index is what this repairs.
    }
    TableFile::addPrimaryIndex(path, table.def.primaryKey);
    // There is one step per index: a table with three secondary indexes steps the gauge four
    // times.
    gauge.step();
    for (const QString& field : table.def.secondaryIndexes) {
        try {
            TableFile::deleteIndex(path, field);
        } catch (const EngineError&) {
            // Not there: it is added below.
        }
        TableFile::addIndex(path, field);
        gauge.step();
    }
}

int TdmoVaxol::reindexTables(Progress& gauge, int selector, const QString& stockPath, const QString& databasePath)
{
    const QList<CatalogueTable>& tables = Catalogue::tables();
    QList<int> order;
    // Each selector 0 to 20 appears once, with 11 moved between 19 and 20.
    if (selector == AllTables)
        order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 11, 20};
    else if (selector >= 0 && selector < tables.size())
        order = {selector};
    else
        throw EngineError(QStringLiteral("Neznáma tabuľka na reindexáciu: %1").arg(selector));

    int failed = 0;
    for (const int i : order) {
        const CatalogueTable& table = tables.at(i);
        const QString& directory = table.directory == DirectoryKind::Database ? databasePath : stockPath;
        try {
            reindexTable(table, directory, gauge);
        } catch (const EngineError& e) {
            ++failed;
            Prompter::current().ask(Prompter::defaultCaption(), e.message(), Prompter::Icon::None, Prompter::Ok);
        }
    }
    return failed;
}

QStringList TdmoVaxol::restoreMissingIndexes(const QString& stockPath, const QString& databasePath)
{
    QStringList restored;
    for (const CatalogueTable& table : Catalogue::tables()) {
        const QString& directory = table.directory == DirectoryKind::Database ? databasePath : stockPath;
        const QString path = TableFile::resolve(directory, table.fileName);
        if (!TableFile::exists(path))
            continue;
        QStringList present;
        // Names are compared upper-cased, so "primar" matches an index named "PRIMAR".
        for (const IndexDef& index : TableFile::indexes(path))
            present << index.name.toUpper();
        const auto missing = [&](const QString& name) {
            if (present.contains(name.toUpper()))
                return false;
            restored << table.fileName + QStringLiteral(": ") + name;
            return true;
        };
        // A table with no primary key fields gets no primary index check.
        if (!table.def.primaryKey.isEmpty() && missing(QStringLiteral("primar")))
            TableFile::addPrimaryIndex(path, table.def.primaryKey);
        for (const QString& field : table.def.secondaryIndexes)
            if (missing(field))
                TableFile::addIndex(path, field);
    }
    return restored;
}

int TdmoVaxol::reindexAll(const TRukApplication& app)
{
    // The lock lives until return, so it covers the whole rebuild and is released on a throw as
    // well.
    const InstallationLock lock(app, InstallationLock::Reach::Database);
    Progress& progress = Progress::current();
    progress.start(QStringLiteral("Reindexácia"), QStringLiteral("Prebieha reindexácia databázových tabuliek ..."), 0,
                   AllTablesGaugeMaximum);
    int failed = 0;
    try {
        failed = reindexTables(progress, AllTables, app.getStockPath(), app.databasePath());
    } catch (...) {
        progress.closeUnfinished();
        throw;
    }
    progress.step();
    progress.finish();
    return failed;
}
