#pragma once

#include "TestSupport.h"

#include "engine/TableDef.h"
#include "engine/TableFile.h"

#include <QDir>

class DataSet;

// A directory with small tables shaped like the system's own: a code list, movements, a
// monthly summary, goods groups, a dBASE goods table and a stored query.
class EngineFixture
{
public:
    EngineFixture();

    QString dir() const { return m_dir.path(); }
    QString path(const QString& name) const { return m_dir.file(name); }

    static TableDef cisel();
    static TableDef pohyby();
    static TableDef sumar();
    static TableDef tovskup();

    // The values of a field in every row, as text (the data set ends on its last row).
    static QStringList column(DataSet& ds, const QString& field);

    // Runs a statement in dir() and returns the rows as "a|b|c" lines (header first).
    QStringList select(const QString& statement) const;
    void exec(const QString& statement) const;

private:
    testsupport::TempDir m_dir;
};
