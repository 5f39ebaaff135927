#pragma once

#include "engine/FieldDef.h"

#include <QList>
#include <QString>
#include <QVariant>

// Small dBASE tables for the transfer tests.
namespace transfertest {

FieldDef text(const char* name, int size);
FieldDef number(const char* name, int width, int decimals);
FieldDef date(const char* name);

// Creates dir/fileName with the fields and rows; the rows whose 0-based positions are listed
// in deleted are marked deleted.
void writeTable(const QString& dir, const QString& fileName, const FieldDefs& fields, const QList<QVariantList>& rows,
                const QList<int>& deleted = {});

// The live records of a dBASE table.
QList<QVariantList> readRows(const QString& path);

} // namespace transfertest
