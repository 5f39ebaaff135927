/*
 * Helpers for the code-list tests that append records to table files and read the results of
 * statements back as strings. insert opens a Table, appends a record, sets each field in order and
 * posts it. The group, firm and item wrappers fix the table and field names for their tables.
 */
#include "CodeListRows.h"

#include "engine/Query.h"
#include "engine/Table.h"

namespace codelistrows {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

void insert(const QString& dir, const QString& table, const Row& values)
{
    Table t(dir, table);
    t.open();
    t.append();
    for (const auto& [field, value] : values)
        t.setValue(field, value);
    t.post();
}

void group(const QString& databaseDir, int kind, int code, const char* name)
{
    insert(databaseDir, s("Cisel.db"), {{s("DRUH"), kind}, {s("KOD"), code}, {s("NAZOV"), s(name)}});
}

void firm(const QString& databaseDir, int key, const char* name, const char* tracked, const char* a)
{
    insert(databaseDir, s("Firmy.db"),
           {{s("IDCIS"), key}, {s("NAME"), s(name)}, {s("ZAUJEM"), s(tracked)}, {s("AFIRMA"), s(a)}});
}

void item(const QString& stockDir, int key, const char* name, const char* tracked)
{
    insert(stockDir, s("Skladpol.db"), {{s("IDCIS"), key}, {s("NAZOV"), s(name)}, {s("ZAUJEM"), s(tracked)}});
}

QStringList rows(const QString& dir, const QString& sql)
{
    Query q(dir, sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList values;
        for (int i = 0; i < q.fieldCount(); ++i)
            values << q.fieldValue(i).toString().trimmed();
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace codelistrows
