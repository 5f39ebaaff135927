#pragma once

#include "engine/SqlTokenizer.h"

#include <QString>
#include <QStringList>

#include <functional>

// Translates the SQL dialect of the warehouse program's tables onto SQLite.
//
// The statements are kept in the code as the warehouse engine takes them; the translation
// changes only what SQLite reads differently:
// - "+" joins text when one of its operands is text and adds otherwise; the operand types come
//   from a small expression parser (literals, functions, CAST, IIF, CASE and the columns of the
//   loaded tables). When a type cannot be known the sum becomes vaxol_plus(a, b), which decides
//   on the values (the warehouse client installs it).
// - LEFT(s, n) and RIGHT(s, n) become substr(); IIF(c, a, b) becomes a CASE expression.
// - CAST(... AS SQL_CHAR) casts to TEXT, CAST(... AS SQL_NUMERIC) to REAL (so that a division
//   of whole numbers keeps its fraction).
// Comments, strings, joins, sub-selects, GROUP BY, ROUND, TRIM, LTRIM and UPPER pass as written.
class WarehouseDialect
{
public:
    enum class ValueType { Unknown, Text, Number };

    // The type of a column: qualifier is the table name or alias before the dot (may be empty).
    using ColumnTypes = std::function<ValueType(const QString& qualifier, const QString& column)>;

    explicit WarehouseDialect(ColumnTypes columnType = {});

    QString translate(const QString& statement) const;

    // The tables a statement reads: the names after FROM (with its comma list) and JOIN, each
    // once, in the order they appear, in the statement's spelling.
    static QStringList tableNames(const QString& statement);

private:
    ColumnTypes m_columnType;
};
