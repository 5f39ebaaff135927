#pragma once

#include "engine/FieldDef.h"

#include <QString>

// Changes the field list of a dBASE table ("alter table ... add / drop"). The table is
// rewritten through QSaveFile: a failure leaves the old file whole. Records keep their deleted
// mark and their values by field name; the memo file is not touched. The table must not be
// open for writing meanwhile.
class DbfRestructure
{
public:
    // Gives the table the field list fields, in that order. A field whose name (letter case
    // ignored) and definition match an existing field keeps that field's descriptor and bytes
    // as they are; a known name with another definition gets the old values converted (a
    // value that does not fit raises EngineError and nothing is written); a new name is added
    // empty, mapped as DbfField::fromFieldDef does. Fields left out are dropped.
    static void restructure(const QString& path, const FieldDefs& fields);

    // Adds a field at the end; a name already in the table raises EngineError.
    static void addField(const QString& path, const FieldDef& field);

    // Drops the named field (letter case ignored). An unknown name or the table's last field
    // raises EngineError.
    static void dropField(const QString& path, const QString& name);
};
