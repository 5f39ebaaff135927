/*
 * Converts between dBASE field descriptors and the engine's FieldDef. Reading is lenient: any type
 * letter that is not mapped becomes Text of its byte length. Writing checks names and sizes
 * against dBASE III limits and throws EngineError naming the field and the file.
 */
#include "DbfField.h"

#include "engine/EngineError.h"

bool DbfField::isBinary() const
{
    switch (type) {
    case 'I':
    case 'B':
    case 'Y':
    case 'T':
    case '0':
        return true;
    case 'M':
        // FoxPro's 4-byte memo block number is stored as binary; a memo field of any other length
        // is treated as text.
        return length == 4;
    default:
        return false;
    }
}

FieldDef DbfField::toFieldDef() const
{
    switch (type) {
    case 'N':
    case 'F':
        return {name, FieldType::Float, length, decimals};
    case 'D':
        return {name, FieldType::Date, 0, 0};
    case 'L':
        return {name, FieldType::Boolean, 0, 0};
    case 'I':
        return {name, FieldType::Integer, 0, 0};
    case 'B':
        return {name, FieldType::Float, 0, 0};
    case 'Y':
        return {name, FieldType::Money, 0, 0};
    case 'T':
        return {name, FieldType::DateTime, 0, 0};
    case 'M':
        return {name, FieldType::Memo, 0, 0};
    // Covers C as well as any letter not listed, including the hidden '0' field.
    default:
        return {name, FieldType::Text, length, 0};
    }
}

DbfField DbfField::fromFieldDef(const FieldDef& def, const QString& fileName)
{
    // Names are checked and stored upper-cased, so "qty " becomes "QTY".
    const QString name = def.name.trimmed().toUpper();
    bool validName = !name.isEmpty() && name.size() <= 10 && name.at(0) != QLatin1Char('_');
    for (const QChar c : name)
        validName = validName && c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
    if (!validName)
        throw EngineError(QStringLiteral("Pole „%1“ sa nedá zapísať do súboru dBASE %2: názov musí mať 1 až 10 znakov "
                                         "(písmená bez diakritiky, číslice, _).")
                              .arg(def.name, fileName));

    DbfField field;
    field.name = name;
    switch (def.type) {
    case FieldType::Text:
        if (def.size < 1 || def.size > 254)
            throw EngineError(QStringLiteral("Pole %1 v súbore dBASE %2: dĺžka textu %3 nie je v rozsahu 1 až 254.")
                                  .arg(name, fileName)
                                  .arg(def.size));
        field.type = 'C';
        field.length = def.size;
        break;
    case FieldType::Memo:
        field.type = 'C';
        field.length = 254;
        break;
    case FieldType::Integer:
        field.type = 'N';
        field.length = 11;
        break;
    case FieldType::Short:
        field.type = 'N';
        field.length = 6;
        break;
    case FieldType::Float:
        field.type = 'N';
        // A size of 0 means no size was given, which yields N(20,6).
        field.length = def.size > 0 ? def.size : 20;
        field.decimals = def.size > 0 ? def.decimals : 6;
        // Decimals need room for a digit and the point. N(10,8) passes, N(10,9) fails because 9 >
        // 10 - 2, and N(21,2) fails on its length.
        if (field.length > 20 || field.decimals < 0 || field.decimals > 15 ||
            (field.decimals > 0 && field.decimals > field.length - 2))
            throw EngineError(
                QStringLiteral("Pole %1 v súbore dBASE %2: číslo N(%3,%4) nemá platnú dĺžku a počet desatinných miest.")
                    .arg(name, fileName)
                    .arg(field.length)
                    .arg(field.decimals));
        break;
    case FieldType::Money:
        field.type = 'N';
        field.length = 20;
        field.decimals = 4;
        break;
    case FieldType::Date:
    case FieldType::DateTime:
        // DateTime keeps only its date, since a D field holds no time.
        field.type = 'D';
        field.length = 8;
        break;
    case FieldType::Boolean:
        field.type = 'L';
        field.length = 1;
        break;
    }
    return field;
}

QByteArray DbfField::blank() const
{
    // Binary fields blank to zero bytes, and all other fields blank to spaces.
    return QByteArray(length, isBinary() ? '\0' : ' ');
}
