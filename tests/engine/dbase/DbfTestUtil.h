#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

// Helpers shared by the dBASE tests: our reader's view of a table and python3-dbfread's.
namespace dbftest {

// Every live record read through DbfFile::scan.
QList<QVariantList> readAll(const QString& path);

// The table as python3-dbfread reads it (see dbfread_dump.py); fails the test when it cannot.
QJsonObject dbfread(const QString& path);

// Writes the python3-dbf fixtures (see dbf_write_fixtures.py) into dir.
void writePythonFixtures(const QString& dir);

// JSON rows as values, for comparing dbfread's output with expected rows.
QList<QVariantList> toRows(const QJsonArray& rows);

// Expects our records to equal dbfread's, value by value (an empty text equals a null).
void expectSameRecords(const QList<QVariantList>& ours, const QJsonArray& theirs);

} // namespace dbftest
