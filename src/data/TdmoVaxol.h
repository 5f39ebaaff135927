#pragma once

#include <QString>

class Progress;
class TRukApplication;
struct CatalogueTable;

// Table maintenance: rebuilds the indexes of the system's tables (the primary index on the key
// fields, then each secondary index named like its field). Callers free the main data module
// first, so that no table is open.
class TdmoVaxol
{
public:
    // Selectors 0 to 20 name one table in the order of Catalogue::tables(); 21 means all of
    // them, in the order 0 to 10, 12 to 19, 11, 20.
    static constexpr int AllTables = 21;
    // The gauge maximum of reindexAll(); its 33 steps and the final one are clipped at it.
    static constexpr int AllTablesGaugeMaximum = 32;

    // Rebuilds one table or all tables, each in its own directory; steps the gauge after the
    // primary index and after each secondary index. An error shows the engine's message and
    // ends the work on that table only. Returns the number of tables that failed. Raises
    // EngineError for a selector outside 0 to 21.
    static int reindexTables(Progress& gauge, int selector, const QString& stockPath, const QString& databasePath);

    // Rebuilds all tables of the current selection behind the progress window. Takes the
    // installation lock first: raises TVaxolException, touching nothing, while another program
    // holds the store and year or the database.
    static int reindexAll(const TRukApplication& app);

    // Rebuilds one table in a directory; raises EngineError.
    static void reindexTable(const CatalogueTable& table, const QString& directory, Progress& gauge);

    // Adds the catalogue's indexes that a table lacks (a reindexing that was killed between
    // dropping an index and adding it again leaves a table without it); tables that are not
    // there are left alone. Returns the indexes added as "Table.db: name". Raises EngineError.
    static QStringList restoreMissingIndexes(const QString& stockPath, const QString& databasePath);
};
