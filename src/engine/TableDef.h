#pragma once

#include "FieldDef.h"

#include <QStringList>

// An index of a table: the primary one is unique and named "primar"; a secondary one is named
// like its field.
struct IndexDef
{
    QString name;
    QStringList fields;
    bool unique = false;

    bool isPrimary() const { return name.compare(QLatin1String("primar"), Qt::CaseInsensitive) == 0; }
    bool operator==(const IndexDef&) const = default;
};

// The structure of one table: fields in order, primary key fields and secondary indexes.
struct TableDef
{
    QString name; // the table's name inside its file (the file's base name)
    FieldDefs fields;
    QStringList primaryKey;
    QStringList secondaryIndexes; // each names one field

    // The field's position, compared without regard to case; -1 when missing.
    int indexOf(const QString& field) const;
    const FieldDef* field(const QString& name) const;
};

inline int TableDef::indexOf(const QString& name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

inline const FieldDef* TableDef::field(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &fields[i];
}
