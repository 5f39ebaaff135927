#pragma once

#include "engine/FieldDef.h"

#include <QString>

// A column definition exactly as it goes into a local SQL statement: a field name and a type,
// optionally followed by a size, or a size and a number of decimals, in parentheses
// (" NAME char(34) ", " VAHA numeric(15,4) "). Blanks around it are part of the text.
class ColumnDefinition
{
public:
    // The field types a definition can name; None for a type word that names none of them.
    enum class Type { None, String, Float, Currency, Integer, SmallInt, Date, Time, DateTime, Boolean };

    explicit ColumnDefinition(const QString& text);

    const QString& text() const { return m_text; }
    // The first word: words are split at blanks, or at double quotes when the text holds one.
    const QString& fieldName() const { return m_fieldName; }
    // The text after the name up to "(", trimmed and upper-cased.
    const QString& typeWord() const { return m_typeWord; }
    // The first number inside the parentheses; 0 without parentheses.
    int size() const { return m_size; }
    // The second number inside the parentheses; 0 when there is none.
    int decimals() const { return m_decimals; }
    // "CHAR" or "VARCHAR" anywhere in the type word gives String; the other types are named by
    // the whole word (NUMERIC or DECIMAL, MONEY, INTEGER, SMALLINT, DATE, TIME, TIMESTAMP,
    // BOOLEAN).
    Type fieldType() const { return m_type; }

    // The type under which a table field of the engine is seen (memo fields are none of the
    // definable types).
    static Type typeOf(const FieldDef& field);
    // True when the table field already has this definition's type and size. Fields whose
    // type carries no size in the engine (a float of a .db table) match on the type alone.
    bool matches(const FieldDef& field) const;

    // The definition with the first occurrence of its field name replaced by another name.
    QString renamedTo(const QString& name) const;
    // The engine field the definition describes; raises EngineError for a type it does not name.
    FieldDef toFieldDef() const;

private:
    QString m_text;
    QString m_fieldName;
    QString m_typeWord;
    int m_size = 0;
    int m_decimals = 0;
    Type m_type = Type::None;
};
