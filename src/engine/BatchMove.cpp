/*
 * Moves records from a DataSet into a table file, either replacing the file (copy) or adding to it
 * (append). Both paths send the source through forEachRecord, which visits each record from the
 * first with the filter applied, holds back the source's signals and puts the cursor back where it
 * was. matchFields pairs destination columns with source columns by name. copy defines the new
 * table from the source's fields and then hands the writing to append. dBase files are written row
 * by row through DbfFile under a lock; other formats go through a TableAppender that is committed
 * after the last record.
 */
#include "BatchMove.h"

#include "DataSet.h"
#include "EngineError.h"
#include "FieldValues.h"
#include "SqliteDb.h"
#include "TableAppender.h"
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
    // Signals are held back while the cursor moves; enableControls then sends at most one
    // dataChanged and one scrolled.
    source.disableControls();
    int written = 0;
    try {
        for (source.first(); !source.eof(); source.next()) {
            // A record the filter rejects is skipped and not counted; an empty filter passes every
            // record.
            if (filter && !filter(source))
                continue;
            write();
            ++written;
        }
    } catch (...) {
        // On failure the cursor and the disable counter are restored before the error propagates,
        // so the source is not left with its controls disabled.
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
    // Example: destination fields NAME, QTY against source fields name, price give [0, -1];
    // fieldIndex compares names case-insensitively.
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
    // Calculated and lookup fields of the source are included too, because fieldDefs() lists every
    // field slot.
    def.fields = source.fieldDefs();
    TableLocks::requireFree(destinationPath);
    if (TableFile::formatOf(destinationPath) == TableFile::Format::Dbase) {
        // dBase destinations are created directly under their final name and then filled by
        // append.
        TableFile::create(destinationPath, def);
        return append(source, destinationPath, filter);
    }
    // Built under a temporary name first, so that a failure leaves the old destination whole.
    const QString temp = destinationPath + QStringLiteral(".tmp");
    // Any file left under the temporary name is removed first.
    QFile::remove(temp);
    // completeBaseName drops only the last suffix: "data/orders.db" gives "orders", and "a.b.db"
    // gives "a.b".
    def.name = QFileInfo(destinationPath).completeBaseName();
    int written = 0;
    try {
        TableFile::create(temp + QStringLiteral(".db"), def);
        QFile::rename(temp + QStringLiteral(".db"), temp);
        // append opens the temporary file as an existing table and returns the count of records it
        // wrote.
        written = append(source, temp, filter);
    } catch (...) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral(".db"));
        throw;
    }
    // QFile::rename does not overwrite an existing file, so the old destination has to be removed
    // first.
    QFile::remove(destinationPath);
    if (!QFile::rename(temp, destinationPath)) {
        // If the rename fails, the temporary table is discarded and an EngineError naming the path
        // is raised.
        QFile::remove(temp);
        throw EngineError(
            QStringLiteral("Tabuľku %1 nemožno vytvoriť.").arg(QDir::toNativeSeparators(destinationPath)));
    }
    return written;
}

int BatchMove::append(DataSet& source, const QString& destinationPath, const RecordFilter& filter)
{
    // The destination must already exist; append never creates it.
    TableFile::requireExists(destinationPath);
    if (!source.isActive())
        source.open();

    if (TableFile::formatOf(destinationPath) == TableFile::Format::Dbase) {
        TableLocks::acquire(destinationPath, TableLocks::Mode::Shared);
        // The lock is released by this guard's destructor on every exit, including an exception
        // from the write loop.
        struct Release
        {
            QString path;
            ~Release() { TableLocks::release(path, TableLocks::Mode::Shared); }
        } release{destinationPath};
        DbfFile dbf(destinationPath, DbfFile::Mode::ReadWrite);
        const FieldDefs defs = dbf.fieldDefs();
        const QList<int> map = matchFields(source, defs);
        QVariantList values;
        return forEachRecord(source, filter, [&] {
            values.clear();
            // Destination fields without a source field of the same name are written as a null
            // QVariant.
            for (int i = 0; i < defs.size(); ++i)
                values << (map[i] >= 0 ? source.fieldValue(map[i]) : QVariant());
            dbf.append(values);
        });
    }

    const QFileInfo destination(destinationPath);
    TableAppender out(destination.absolutePath(), destination.fileName());
    const QList<int> map = matchFields(source, out.fields());
    const int written = forEachRecord(source, filter, [&] {
        // Only matched fields are set on the appender before post() adds the row.
        for (int i = 0; i < map.size(); ++i)
            if (map[i] >= 0)
                out.setValue(i, source.fieldValue(map[i]));
        out.post();
    });
    // Reached only after every record was posted; an exception from the loop skips the commit.
    out.commit();
    return written;
}
