#pragma once

#include "FieldDef.h"

#include <QDate>
#include <QVariant>

// Conversions of field values between the program (QVariant per FieldDef.h) and storage.
namespace FieldValues {

// Checks a value for a field of the named table and returns it in the program's form: a short
// must fit 16 bits and an integer 32 bits, money is rounded to four decimals, a date must be a
// date (a QDate, or text "YYYY-MM-DD" or "D.M.YYYY"), text is cut to the field's size. Empty
// text and null become null. Raises EngineError naming the table and field when it does not fit.
QVariant check(const FieldDef& field, const QVariant& value, const QString& table);

// The stored form of a value already in the program's form (dates as "YYYY-MM-DD" text,
// booleans as 0/1); no checks.
QVariant storedForm(const QVariant& value);

// check() followed by storedForm().
QVariant toStorage(const FieldDef& field, const QVariant& value, const QString& table);

// "YYYY-MM-DD".
QString isoDate(const QDate& date);

// Converts a stored value (as SQLite returns it) to the program's form for the field's type.
QVariant fromStorage(FieldType type, const QVariant& stored);

// The declared SQLite column type of a field ("INTEGER", "SHORT", "FLOAT", "MONEY", "DATE",
// "CHAR(n)", "MEMO TEXT(n)", "BOOLEAN", "TIMESTAMP") and back. Unknown declared types read as
// Float for numbers and Text otherwise.
QString declaredType(const FieldDef& field);
FieldDef fromDeclaredType(const QString& name, const QString& declared);

// Parses the type of a local SQL column definition ("char(34)", "numeric(15,4)", "smallint",
// "money", "integer", "date", "timestamp", "boolean", "blob(240,1)") into a field definition.
FieldDef fromSqlType(const QString& name, const QString& type, int size, int decimals);

QString typeName(FieldType type);

} // namespace FieldValues
