#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class DbfFile;
class WarehouseQuery;

// Writes one transfer table (a dBASE file of the transfer directory) row by row.
//
// The table is opened by file name (letter case ignored) for writing; each row's values go to
// the table's fields by position and are converted to each field's type by the dBASE writer
// (text cut to its width, numbers and dates from text). Values beyond the field count are
// ignored, missing ones left empty. Rows are collected and written in large blocks; close()
// writes the rest. A value that does not fit raises EngineError naming the file and field.
class TransferTableWriter
{
public:
    TransferTableWriter(const QString& directory, const QString& fileName);
    ~TransferTableWriter();
    TransferTableWriter(const TransferTableWriter&) = delete;
    TransferTableWriter& operator=(const TransferTableWriter&) = delete;

    int fieldCount() const;
    QString path() const;

    // Removes every row (also the ones not yet written).
    void empty();
    void appendRow(const QVariantList& values);
    // Writes the collected rows and closes the file; later calls do nothing.
    void close();

    // Appends every remaining row of the open query (from its current row to the end) and
    // returns their number.
    qint64 appendQuery(WarehouseQuery& query);

    // One extraction's writing: opens the table, empties it, appends every row of the open
    // query and closes it; returns the number of rows.
    static qint64 fill(const QString& directory, const QString& fileName, WarehouseQuery& query);

private:
    void flush();

    std::unique_ptr<DbfFile> m_file;
    QList<QVariantList> m_pending;
    int m_fieldCount = 0;
};
