#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

// Rows of the code-list tests: written into table files and read back by statements.
namespace codelistrows {

using Row = QList<std::pair<QString, QVariant>>;

QString s(const char* text);

// Appends one record to a table of a directory.
void insert(const QString& dir, const QString& table, const Row& values);
// A group of CISEL, a firm of FIRMY (tracked flag, A flag), a goods item of SKLADPOL.
void group(const QString& databaseDir, int kind, int code, const char* name);
void firm(const QString& databaseDir, int key, const char* name, const char* tracked, const char* a = "N");
void item(const QString& stockDir, int key, const char* name, const char* tracked);

// The rows of a statement run in a directory, each as its values joined by '|'.
QStringList rows(const QString& dir, const QString& sql);

} // namespace codelistrows
