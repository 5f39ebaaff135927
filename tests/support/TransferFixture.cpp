/*
 * Builds and reads back small dBASE tables for the transfer tests through DbfFile. The field
 * helpers make text, numeric and date definitions, and writeTable creates the file, appends the
 * rows and marks the deleted ones.
 */
#include "TransferFixture.h"

#include "engine/dbase/DbfFile.h"

#include <QDir>

namespace transfertest {

FieldDef text(const char* name, int size)
{
    return {QLatin1String(name), FieldType::Text, size, 0};
}
FieldDef number(const char* name, int width, int decimals)
{
    return {QLatin1String(name), FieldType::Float, width, decimals};
}
FieldDef date(const char* name)
{
    return {QLatin1String(name), FieldType::Date, 0, 0};
}

void writeTable(const QString& dir, const QString& fileName, const FieldDefs& fields, const QList<QVariantList>& rows,
                const QList<int>& deleted)
{
    const QString path = QDir(dir).filePath(fileName);
    DbfFile::create(path, fields);
    DbfFile file(path, DbfFile::Mode::ReadWrite);
    if (!rows.isEmpty())
        file.appendRows(rows);
    // DbfFile numbers its records from 1, so each 0-based position is shifted by one.
    for (int i : deleted)
        file.setDeleted(i + 1);
}

QList<QVariantList> readRows(const QString& path)
{
    QList<QVariantList> rows;
    DbfFile(path).scan([&](qint64, const QVariantList& values) { rows << values; });
    return rows;
}

} // namespace transfertest
