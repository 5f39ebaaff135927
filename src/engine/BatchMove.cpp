#include "BatchMove.h"

#include "DataSet.h"
#include "EngineError.h"
#include "FieldValues.h"
#include "SqliteDb.h"
#include "TableDef.h"
#include "TableFile.h"
#include "TableLocks.h"
#include "dbase/DbfFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Walks the source from its first record, restoring its position afterwards.
int forEachRecord(DataSet& source, const BatchMove::RecordFilter& filter, const std::function<void()>& write)
{
    if (!source.isActive())
        source.open();
    const int saved = source.recNo();
    source.disableControls();
    int written = 0;
    try {
        for (source.first(); !source.eof(); source.next()) {
            if (filter && !filter(source))
                continue;
            write();
            ++written;
        }
    } catch (...) {
        source.moveTo(saved);
        source.enableControls();
        throw;
    }
    source.moveTo(saved);
    source.enableControls();
    return written;
}

// For each destination field, the source field of the same name (-1 when the source has none).
QList<int> matchFields(DataSet& source, const FieldDefs& destination)
{
    QList<int> map;
    for (const FieldDef& f : destination)
        map << source.fieldIndex(f.name);
    return map;
}

} // namespace

int BatchMove::copy(DataSet& source, const QString& destinationPath, const RecordFilter& filter)
{
    if (!source.isActive())
        source.open();
    TableDef def;
    def.fields = source.fieldDefs();
    TableLocks::requireFree(destinationPath);
    if (TableFile::formatOf(destinationPath) == TableFile::Format::Dbase) {
        TableFile::create(destinationPath, def);
        return append(source, destinationPath, filter);
    }
    // Built under a temporary name first, so that a failure leaves the old destination whole.
    const QString temp = destinationPath + QStringLiteral(".tmp");
    QFile::remove(temp);
    def.name = QFileInfo(destinationPath).completeBaseName();
    int written = 0;
    try {
        TableFile::create(temp + QStringLiteral(".db"), def);
        QFile::rename(temp + QStringLiteral(".db"), temp);
        written = append(source, temp, filter);
    } catch (...) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral(".db"));
        throw;
    }
    QFile::remove(destinationPath);
    if (!QFile::rename(temp, destinationPath)) {
        QFile::remove(temp);
        throw EngineError(QStringLiteral("Tabuľku %1 nemožno vytvoriť.").arg(QDir::toNativeSeparators(destinationPath)));
    }
    return written;
}

int BatchMove::append(DataSet& source, const QString& destinationPath, const RecordFilter& filter)
{
    TableFile::requireExists(destinationPath);
    TableLocks::acquire(destinationPath, TableLocks::Mode::Shared);
    struct Release
    {
        QString path;
        ~Release() { TableLocks::release(path, TableLocks::Mode::Shared); }
    } release{destinationPath};
    if (!source.isActive())
        source.open();

    if (TableFile::formatOf(destinationPath) == TableFile::Format::Dbase) {
        DbfFile dbf(destinationPath, DbfFile::Mode::ReadWrite);
        const FieldDefs defs = dbf.fieldDefs();
        const QList<int> map = matchFields(source, defs);
        QVariantList values;
        return forEachRecord(source, filter, [&] {
            values.clear();
            for (int i = 0; i < defs.size(); ++i)
                values << (map[i] >= 0 ? source.fieldValue(map[i]) : QVariant());
            dbf.append(values);
        });
    }

    SqliteDb db(destinationPath);
    const QString table = SqliteDb::quoteName(TableFile::innerTableName(db, destinationPath));
    FieldDefs defs;
    {
        SqlStatement info = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (info.step())
            defs << FieldValues::fromDeclaredType(info.text(1), info.text(2));
    }
    const QList<int> map = matchFields(source, defs);
    QStringList cols, marks;
    for (int i = 0; i < defs.size(); ++i) {
        cols << SqliteDb::quoteName(defs[i].name);
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    SqlStatement insert = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    const QString name = QFileInfo(destinationPath).fileName();
    SqlTransaction tx(db);
    int written = 0;
    try {
        written = forEachRecord(source, filter, [&] {
            for (int i = 0; i < defs.size(); ++i)
                insert.bind(i + 1, map[i] >= 0 ? FieldValues::toStorage(defs[i], source.fieldValue(map[i]), name) : QVariant());
            insert.exec();
            insert.reset();
        });
    } catch (const EngineError& e) {
        if (e.message().contains(QLatin1String("UNIQUE constraint failed")))
            throw EngineError(QStringLiteral("Porušenie kľúča v tabuľke %1: záznam s týmto kľúčom už existuje.").arg(name));
        throw;
    }
    tx.commit();
    return written;
}
