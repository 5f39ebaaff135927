/*
 * Converts field values between the QVariant forms the program uses and what SQLite stores, and
 * maps field types to and from column type text. check() validates and normalises a value against
 * a FieldDef and throws the error valueError builds. storedForm() turns dates, timestamps and
 * booleans into text or integers, and toStorage() chains the two. fromStorage() reverses
 * storedForm() by field type, using parseDate() for dates. declaredType() writes the column type
 * that fromDeclaredType() reads back, while fromSqlType() reads the types written in SQL column
 * definitions.
 */
#include "FieldValues.h"

#include "EngineError.h"
#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace FieldValues {

namespace {

// Builds the exception without throwing it, so each caller writes its own throw. The message
// carries the offending value, field name, table and reason.
EngineError valueError(const QString& table, const FieldDef& field, const QVariant& value, const QString& why)
{
    return EngineError(QStringLiteral("Hodnota '%1' sa nehodí do poľa %2 tabuľky %3: %4")
                           .arg(value.toString(), field.name, table, why));
}

bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Numeric variants convert directly. Anything else goes through its trimmed text with every comma
// read as a decimal point, so " 12,5 " gives 12.5. Unparsable text, infinity and NaN all raise the
// value error.
double toNumber(const FieldDef& field, const QVariant& value, const QString& table)
{
    if (isNumberType(value))
        return value.toDouble();
    QString text = value.toString().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw valueError(table, field, value, QStringLiteral("nie je to číslo"));
    return d;
}

// ISO is tried on the first ten characters only, so a stored "YYYY-MM-DD hh:mm:ss" text still
// yields its date. Otherwise day, month and year are separated by dots, with blanks allowed after
// each dot. A day or month out of range yields an invalid QDate, which callers treat as no date.
QDate parseDate(const QString& text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (d.isValid())
        return d;
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,2})\\.\\s*(\\d{1,2})\\.\\s*(\\d{4})$"));
    const auto m = dotted.match(t);
    if (m.hasMatch())
        d = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return d;
}

} // namespace

// Null, invalid and empty-string inputs return a null QVariant before the field type is consulted,
// so an empty value never fails a check.
QVariant check(const FieldDef& field, const QVariant& value, const QString& table)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int typeId = value.typeId();
    if (typeId == QMetaType::QString && value.toString().isEmpty())
        return QVariant();

    switch (field.type) {
    case FieldType::Integer:
    case FieldType::Short: {
        const bool isShort = field.type == FieldType::Short;
        // Short is held to the signed 16-bit range and Integer to the signed 32-bit range. Both
        // are returned as qlonglong.
        const qlonglong lo = isShort ? -32768 : std::numeric_limits<qint32>::min();
        const qlonglong hi = isShort ? 32767 : std::numeric_limits<qint32>::max();
        qlonglong n;
        // Integer variants skip parsing, but a UInt or LongLong can still be out of range; the
        // test after the branch catches that.
        if (typeId == QMetaType::Int || typeId == QMetaType::LongLong || typeId == QMetaType::Short ||
            typeId == QMetaType::UInt) {
            n = value.toLongLong();
        } else {
            // Other inputs are truncated toward zero: 3.9 gives 3 and "-2,7" gives -2. The range
            // is tested on the double before the cast, because converting an out-of-range double
            // to an integer is undefined.
            const double r = std::trunc(toNumber(field, value, table));
            if (r < double(lo) || r > double(hi))
                throw valueError(table, field, value, QStringLiteral("hodnota je mimo rozsahu"));
            n = qlonglong(r);
        }
        if (n < lo || n > hi)
            throw valueError(table, field, value, QStringLiteral("hodnota je mimo rozsahu"));
        return QVariant(n);
    }
    case FieldType::Float:
        // Only a double passes through as it is. Integers and text go through toNumber().
        return typeId == QMetaType::Double ? value : QVariant(toNumber(field, value, table));
    case FieldType::Money:
        // The value makes a round trip through Money, so what is kept is whatever
        // Money::fromDouble rounds it to.
        return QVariant(Money::fromDouble(toNumber(field, value, table)).toDouble());
    case FieldType::Date: {
        QDate d;
        // A QDateTime keeps only its date part, and text goes through parseDate().
        if (typeId == QMetaType::QDate)
            d = value.toDate();
        else if (typeId == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else
            d = parseDate(value.toString());
        if (!d.isValid())
            throw valueError(table, field, value, QStringLiteral("nie je to dátum"));
        return QVariant(d);
    }
    case FieldType::DateTime: {
        QDateTime dt =
            typeId == QMetaType::QDateTime ? value.toDateTime() : QDateTime::fromString(value.toString(), Qt::ISODate);
        // A QDate becomes the start of that day in local time when its text did not parse as an
        // ISO date-time.
        if (!dt.isValid() && typeId == QMetaType::QDate)
            dt = value.toDate().startOfDay();
        if (!dt.isValid())
            throw valueError(table, field, value, QStringLiteral("nie je to dátum a čas"));
        return QVariant(dt);
    }
    case FieldType::Boolean: {
        // Text is true only for T, Y, 1 or TRUE, trimmed and in any case. Anything else, including
        // "N" or "yes", is false and never an error. Other types use QVariant::toBool().
        if (typeId == QMetaType::QString) {
            const QString t = value.toString().trimmed().toUpper();
            return QVariant(t == QLatin1String("T") || t == QLatin1String("Y") || t == QLatin1String("1") ||
                            t == QLatin1String("TRUE"));
        }
        return QVariant(value.toBool());
    }
    case FieldType::Text: {
        // A string that already fits is returned unchanged. A longer or non-string value is
        // converted and cut to size characters, so size 3 turns "abcdef" into "abc". A size of
        // zero or less means no limit.
        if (typeId == QMetaType::QString && (field.size <= 0 || value.toString().size() <= field.size))
            return value;
        QString t = value.toString();
        if (field.size > 0 && t.size() > field.size)
            t.truncate(field.size);
        return QVariant(t);
    }
    case FieldType::Memo:
        return typeId == QMetaType::QString ? value : QVariant(value.toString());
    }
    // Reached only for a FieldType outside its enumerators; the value is returned unchecked.
    return value;
}

// Builds the ten characters by hand, so year 987 becomes "0987" and month 4 becomes "04". Years
// outside 0 to 9999 do not fit four digits and fall back to Qt's ISO formatting.
QString isoDate(const QDate& date)
{
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (y < 0 || y > 9999)
        return date.toString(Qt::ISODate);
    const char text[10] = {char('0' + y / 1000),
                           char('0' + y / 100 % 10),
                           char('0' + y / 10 % 10),
                           char('0' + y % 10),
                           '-',
                           char('0' + m / 10),
                           char('0' + m % 10),
                           '-',
                           char('0' + d / 10),
                           char('0' + d % 10)};
    return QString::fromLatin1(text, 10);
}

// The timestamp text has no zone and a space between date and time. fromStorage() tries this exact
// pattern first. Null and all other types pass through unchanged.
QVariant storedForm(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QVariant(isoDate(value.toDate()));
    case QMetaType::QDateTime:
        return QVariant(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::Bool:
        return QVariant(qlonglong(value.toBool()));
    default:
        return value;
    }
}

QVariant toStorage(const FieldDef& field, const QVariant& value, const QString& table)
{
    return storedForm(check(field, value, table));
}

// The field type, not the stored type, decides the result, so mixed storage classes are
// normalised: a stored 7.9 in an Integer field reads as 7.
QVariant fromStorage(FieldType type, const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Integer:
    case FieldType::Short:
        if (stored.typeId() == QMetaType::LongLong)
            return stored;
        return QVariant(qlonglong(std::trunc(stored.toDouble())));
    case FieldType::Float:
    case FieldType::Money:
        return QVariant(stored.toDouble());
    case FieldType::Date: {
        // A date text that does not parse reads back as null rather than raising, unlike check().
        const QDate d = parseDate(stored.toString());
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::DateTime: {
        // The storedForm() pattern is tried first, then Qt's ISO form. Neither matching gives
        // null.
        QDateTime dt = QDateTime::fromString(stored.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(stored.toString(), Qt::ISODate);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Boolean:
        // Any nonzero number is true. Text goes through toLongLong(), so non-numeric text reads as
        // false.
        return QVariant(stored.toLongLong() != 0);
    case FieldType::Text:
    case FieldType::Memo:
        return stored.typeId() == QMetaType::QString ? stored : QVariant(stored.toString());
    }
    return stored;
}

// Float carries "(size,decimals)" only when size is positive. Text and Memo always carry their
// size, even 0, in the form fromDeclaredType() parses back.
QString declaredType(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::Short:
        return QStringLiteral("SHORT");
    case FieldType::Float:
        if (f.size > 0)
            return QStringLiteral("FLOAT(%1,%2)").arg(f.size).arg(f.decimals);
        return QStringLiteral("FLOAT");
    case FieldType::Money:
        return QStringLiteral("MONEY");
    case FieldType::Date:
        return QStringLiteral("DATE");
    case FieldType::Text:
        return QStringLiteral("CHAR(%1)").arg(f.size);
    case FieldType::Memo:
        return QStringLiteral("MEMO TEXT(%1)").arg(f.size);
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::DateTime:
        return QStringLiteral("TIMESTAMP");
    }
    return QStringLiteral("TEXT");
}

// The first parenthesised pair gives the size, so "FLOAT(15,4)" yields size 15 and decimals 4.
// Tests run in order: "MEMO TEXT(240)" is Memo before the TEXT test, SHORT, SMALLINT and DATE must
// match exactly, and any other non-empty type falls to Float with its size and decimals.
FieldDef fromDeclaredType(const QString& name, const QString& declared)
{
    FieldDef f;
    f.name = name;
    const QString d = declared.trimmed().toUpper();
    static const QRegularExpression sizes(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const auto m = sizes.match(d);
    const int size = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int decimals = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : 0;
    if (d.contains(QLatin1String("MEMO")))
        f = {name, FieldType::Memo, size, 0};
    else if (d.startsWith(QLatin1String("CHAR")) || d.contains(QLatin1String("VARCHAR")) ||
             d.startsWith(QLatin1String("TEXT")))
        f = {name, FieldType::Text, size, 0};
    else if (d == QLatin1String("SHORT") || d == QLatin1String("SMALLINT"))
        f = {name, FieldType::Short, 0, 0};
    else if (d.startsWith(QLatin1String("INT")))
        f = {name, FieldType::Integer, 0, 0};
    else if (d.startsWith(QLatin1String("MONEY")))
        f = {name, FieldType::Money, 0, 0};
    else if (d == QLatin1String("DATE"))
        f = {name, FieldType::Date, 0, 0};
    else if (d.startsWith(QLatin1String("TIMESTAMP")))
        f = {name, FieldType::DateTime, 0, 0};
    else if (d.startsWith(QLatin1String("BOOL")))
        f = {name, FieldType::Boolean, 0, 0};
    else if (d.isEmpty())
        f = {name, FieldType::Text, 0, 0};
    else
        f = {name, FieldType::Float, size, decimals};
    return f;
}

// The type is matched by substring in a fixed order, and size and decimals come from the caller;
// only Text, Float and Memo keep them. "blob(240,1)" gives Memo of size 240. A bare INT must match
// exactly, so "BIGINT" matches no test and raises EngineError.
FieldDef fromSqlType(const QString& name, const QString& type, int size, int decimals)
{
    const QString t = type.trimmed().toUpper();
    if (t.contains(QLatin1String("CHAR")))
        return {name, FieldType::Text, size, 0};
    if (t.contains(QLatin1String("NUMERIC")) || t.contains(QLatin1String("DECIMAL")) ||
        t.contains(QLatin1String("FLOAT")))
        return {name, FieldType::Float, size, decimals};
    if (t.contains(QLatin1String("MONEY")))
        return {name, FieldType::Money, 0, 0};
    if (t.contains(QLatin1String("SMALLINT")))
        return {name, FieldType::Short, 0, 0};
    if (t.contains(QLatin1String("INTEGER")) || t == QLatin1String("INT"))
        return {name, FieldType::Integer, 0, 0};
    if (t.contains(QLatin1String("TIMESTAMP")))
        return {name, FieldType::DateTime, 0, 0};
    if (t.contains(QLatin1String("DATE")))
        return {name, FieldType::Date, 0, 0};
    if (t.contains(QLatin1String("BOOLEAN")))
        return {name, FieldType::Boolean, 0, 0};
    if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("MEMO")))
        return {name, FieldType::Memo, size, 0};
    throw EngineError(QStringLiteral("Neznámy typ poľa %1: %2").arg(name, type));
}

// Lower-case names per type; a value outside the enumerators gives an empty string.
QString typeName(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return QStringLiteral("integer");
    case FieldType::Short:
        return QStringLiteral("short");
    case FieldType::Float:
        return QStringLiteral("float");
    case FieldType::Money:
        return QStringLiteral("money");
    case FieldType::Date:
        return QStringLiteral("date");
    case FieldType::Text:
        return QStringLiteral("text");
    case FieldType::Memo:
        return QStringLiteral("memo");
    case FieldType::Boolean:
        return QStringLiteral("boolean");
    case FieldType::DateTime:
        return QStringLiteral("timestamp");
    }
    return {};
}

} // namespace FieldValues
