#pragma once

#include <QList>
#include <QString>

// The field types of the system's tables. Boolean and DateTime occur only in dBASE files.
enum class FieldType { Integer, Short, Float, Money, Date, Text, Memo, Boolean, DateTime };

// One field of a table: its name as the table spells it, its type, and for text and memo the
// size in characters (for dBASE numbers the width, with decimals).
struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;
    int decimals = 0;

    bool operator==(const FieldDef&) const = default;
};

using FieldDefs = QList<FieldDef>;

// Values travel as QVariant: Integer and Short as qlonglong, Float and Money as double (money
// rounded to four decimals), Date as QDate, Text and Memo as QString (text without trailing
// blanks when it comes from a dBASE file), Boolean as bool, DateTime as QDateTime; a null
// QVariant is an empty field.
