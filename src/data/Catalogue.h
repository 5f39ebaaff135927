#pragma once

#include "engine/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where a table of the system lives.
enum class DirectoryKind { Database, StockYear };

// One table of the system's own database: its file, directory kind and structure (fields in
// order, primary key, secondary indexes each named like its field).
struct CatalogueTable
{
    QString fileName;
    DirectoryKind directory;
    TableDef def;

    const QString& name() const { return def.name; }
};

// Every table of the system's own database.
class Catalogue
{
public:
    // The 21 tables in the order of the maintenance selectors 0 to 20 (CISEL, SKLADPOL, FIRMY,
    // ZAKAZN, POHYBY, ZAKARTY, NAVSTEVY, JEDNANIA, PREVOD, TOVARY, TOVSKUP, ZASOBY, ZASSKUP,
    // SUMAR, SUMTOVAR, SUMZAKAZ, WKLSUMAR, WKLTOVAR, WKLZAKAZ, PLAN, ZAKSKUP).
    static const QList<CatalogueTable>& tables();
    // By table name ("POHYBY") or file name ("Pohyby.db"), letter case ignored; null when unknown.
    static const CatalogueTable* find(const QString& name);
    // As find(), raising EngineError for an unknown name.
    static const CatalogueTable& table(const QString& name);

    // The table files of the database directory (7) and of a store-and-year directory (14), in
    // the order they are copied.
    static QStringList sharedFiles();
    static QStringList stockFiles();
};
