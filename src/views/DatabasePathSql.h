#pragma once

#include <QString>

// The statements of the views name the tables of the database directory by their full path in a
// quoted table name ("%sZakazn.db" with %s standing for the directory with its trailing
// separator). The directory goes into a statement only through these functions: a double quote
// in it is doubled, so that it cannot end the name and change what the statement does.
namespace DatabasePathSql {

// A directory as part of a quoted table name of local SQL: every double quote doubled. Raises
// TVaxolException for a directory with a control character (a line break would split the
// statement's lines, and the order line is found line by line).
QString quotedDirectory(const QString& directory);

// The statement with every "%s" replaced by the directory (in native separators). Each "%s" must
// open a quoted table name; the result is checked token by token: each of these names must come
// out as the directory followed by its file name. Raises TVaxolException otherwise.
QString withDirectory(const QString& statement, const QString& directory);

// A table file of the directory (in native separators) as a quoted table name.
QString quotedTable(const QString& directory, const QString& file);

} // namespace DatabasePathSql
