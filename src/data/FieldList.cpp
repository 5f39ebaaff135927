/*
 * Turns a comma-separated list of "NAME CODE" items into field definitions in list order, raising
 * EngineError at the first item whose name, type letter or size is malformed.
 */
#include "FieldList.h"

#include "engine/EngineError.h"

#include <QStringList>

FieldDefs parseFieldList(const QString& list)
{
    FieldDefs fields;
    // Empty items are skipped, so a trailing comma adds nothing and an empty list returns no
    // fields.
    const QStringList items = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        // simplified() collapses runs of spaces, so "REF   C14" still splits into two parts; an
        // item with a third word fails the check below.
        const QStringList parts = item.simplified().split(QLatin1Char(' '));
        const QString code = parts.value(1).toUpper();
        bool sized = false;
        // "C14" gives size 14 with sized true; "D" leaves nothing after the letter, so sized is
        // false. An item with no code word falls to the default case and raises.
        const int size = code.mid(1).toInt(&sized);
        FieldDef field{parts.value(0), FieldType::Text, 0};
        switch ((code.isEmpty() ? QChar() : code.at(0)).unicode()) {
        case 'C':
            field.type = FieldType::Text;
            break;
        case 'M':
            field.type = FieldType::Memo;
            break;
        case 'N':
            field.type = FieldType::Float;
            break;
        case 'Y':
            field.type = FieldType::Money;
            break;
        case 'I':
            field.type = FieldType::Integer;
            break;
        case 'S':
            field.type = FieldType::Short;
            break;
        case 'D':
            field.type = FieldType::Date;
            break;
        default:
            throw EngineError(QStringLiteral("Chybný popis poľa „%1“.").arg(item.trimmed()));
        }
        const bool needsSize = field.type == FieldType::Text || field.type == FieldType::Memo;
        // Text and memo need a positive size and every other type needs none, so "REF C", "REF C0"
        // and "SUMA Y2" are all refused.
        if (parts.size() != 2 || field.name.isEmpty() || needsSize != sized || (sized && size <= 0))
            throw EngineError(QStringLiteral("Chybný popis poľa „%1“.").arg(item.trimmed()));
        field.size = needsSize ? size : 0;
        fields << field;
    }
    return fields;
}
