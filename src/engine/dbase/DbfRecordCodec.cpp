/*
 * Converts between the raw bytes of a dBASE record and a list of QVariant values, one per field.
 * The constructor copies each field's offset, length, decimals and type into a Slot. decode walks
 * these slots over a record, refilling the caller's list in place, and fetches memo text through
 * the DbfMemo it was given, which may be null. encode goes the other way through encodeField and
 * builds the new bytes in a copy, so a value that does not fit throws EngineError and leaves the
 * caller's record as it was.
 */
#include "DbfRecordCodec.h"

#include "engine/EngineError.h"
#include "engine/dbase/DbfMemo.h"

#include <QDateTime>
#include <QtEndian>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\0';
}

// Bytes [begin, end) of p without surrounding blanks.
void trim(const char* p, int length, int& begin, int& end)
{
    // Trailing spaces and NULs are dropped, but only spaces at the front; e.g. "  12\0\0" gives
    // begin 2 and end 4.
    begin = 0;
    end = length;
    while (end > 0 && isBlank(p[end - 1]))
        --end;
    while (begin < end && p[begin] == ' ')
        ++begin;
}

// Parses the text of an N or F field. Returns false for text that is no number.
bool parseNumber(const char* p, int length, double& value, bool& empty)
{
    int begin, end;
    trim(p, length, begin, end);
    empty = begin == end;
    if (empty)
        return true;
    char buffer[40];
    int n = 0;
    bool stars = true;
    for (int i = begin; i < end; ++i) {
        char c = p[i];
        stars = stars && c == '*';
        // A decimal comma is read as a point and a leading plus sign is dropped, so " +1,5" parses
        // as 1.5.
        if (c == ',')
            c = '.';
        if (c == '+' && n == 0)
            continue;
        buffer[n++] = c;
    }
    if (stars) { // a value that overflowed its field when it was written
        empty = true;
        return true;
    }
    // from_chars must use up the whole text, so "12a" or "1 2" is not a number.
    const auto result = std::from_chars(buffer, buffer + n, value);
    return result.ec == std::errc() && result.ptr == buffer + n;
}

int digits(const char* p, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        value = value * 10 + (p[i] - '0');
    }
    return value;
}

// A value of one of these integer types is written as exact integer text when the field has no
// decimals, without going through double.
bool isIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Accepts a QDate, the date of a QDateTime, or text in ISO form or as yyyyMMdd. Anything else
// gives an invalid date.
QDate dateOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::QString: {
        const QString text = v.toString().trimmed();
        const QDate iso = QDate::fromString(text, Qt::ISODate);
        return iso.isValid() ? iso : QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    }
    default:
        return {};
    }
}

} // namespace

DbfRecordCodec::DbfRecordCodec(const QList<DbfField>& fields, CodePage codePage, const QString& fileName, DbfMemo* memo)
    : m_fields(fields), m_codePage(codePage), m_fileName(fileName), m_memo(memo)
{
    m_slots.reserve(fields.size());
    for (const DbfField& f : fields)
        m_slots.append({f.offset, f.length, f.decimals, f.type});
}

void DbfRecordCodec::badValue(const char* p, const Slot& s, qint64 recno) const
{
    // s is an element of m_slots, so its position there is the index of the field to name.
    const int index = int(&s - m_slots.constData());
    throw EngineError(QStringLiteral("Poškodený súbor dBASE %1: pole %2 v zázname %3 má neplatnú hodnotu „%4“.")
                          .arg(m_fileName, m_fields.at(index).name)
                          .arg(recno)
                          .arg(m_codePage.decode(p, s.length)));
}

void DbfRecordCodec::decode(const char* record, qint64 recno, QVariantList& values) const
{
    // The list is resized only when the count changes, so a list reused across records keeps its
    // QString values, which decodeInto then refills in place.
    if (values.size() != m_slots.size())
        values.resize(m_slots.size());
    QVariant* out = values.data();
    for (const Slot& s : m_slots) {
        const char* p = record + s.offset;
        QVariant& v = *out++;
        switch (s.type) {
        case 'C': {
            // Only trailing spaces and NULs are cut. Leading spaces stay part of the text, and an
            // all-blank field is null.
            int end = s.length;
            while (end > 0 && isBlank(p[end - 1]))
                --end;
            if (end == 0) {
                v = QVariant();
            } else {
                if (v.typeId() != QMetaType::QString)
                    v = QVariant(QMetaType::fromType<QString>());
                m_codePage.decodeInto(*static_cast<QString*>(v.data()), p, end);
            }
            break;
        }
        case 'N':
        case 'F': {
            double d;
            bool empty;
            if (!parseNumber(p, s.length, d, empty))
                badValue(p, s, recno);
            // Text that is no number throws with the record number. Fields of stars have already
            // been turned into empty.
            v = empty ? QVariant() : QVariant(d);
            break;
        }
        case 'D': {
            // Blank or all-zero dates are null. Non-digits, or an impossible date such as month
            // 13, throw.
            if (p[0] == ' ' || p[0] == '\0' || memcmp(p, "00000000", 8) == 0) {
                v = QVariant();
                break;
            }
            const int y = digits(p, 4), m = digits(p + 4, 2), d = digits(p + 6, 2);
            const QDate date(y, m, d);
            if (y < 0 || m < 0 || d < 0 || !date.isValid())
                badValue(p, s, recno);
            v = QVariant(date);
            break;
        }
        case 'L':
            switch (p[0]) {
            case 'T':
            case 't':
            case 'Y':
            case 'y':
                v = QVariant(true);
                break;
            case 'F':
            case 'f':
            case 'N':
            case 'n':
                v = QVariant(false);
                break;
            // Any other byte, such as '?' or a space, is an unknown logical value and reads as
            // null.
            default:
                v = QVariant();
            }
            break;
        case 'I':
            v = QVariant(qlonglong(qFromLittleEndian<qint32>(p)));
            break;
        case 'B': {
            // The 8 bytes are the bits of an IEEE double in little-endian order.
            const quint64 bits = qFromLittleEndian<quint64>(p);
            double d;
            memcpy(&d, &bits, sizeof d);
            v = QVariant(d);
            break;
        }
        case 'Y':
            // Currency is a 64-bit integer in ten-thousandths, e.g. 125000 reads as 12.5.
            v = QVariant(double(qFromLittleEndian<qint64>(p)) / 10000.0);
            break;
        case 'T': {
            // A T field holds a Julian day number followed by milliseconds since midnight. Both
            // zero mean an empty value, and the milliseconds must lie in 0 to 86399999.
            const qint32 day = qFromLittleEndian<qint32>(p);
            const qint32 ms = qFromLittleEndian<qint32>(p + 4);
            if (day == 0 && ms == 0) {
                v = QVariant();
                break;
            }
            const QDate date = QDate::fromJulianDay(day);
            if (!date.isValid() || ms < 0 || ms >= 86400000)
                badValue(p, s, recno);
            v = QVariant(QDateTime(date, QTime::fromMSecsSinceStartOfDay(ms)));
            break;
        }
        case 'M':
            v = decodeMemo(p, s, recno);
            break;
        // Types without a case here, such as '0', read as null.
        default:
            v = QVariant();
        }
    }
}

QVariant DbfRecordCodec::decodeMemo(const char* p, const Slot& s, qint64 recno) const
{
    if (!m_memo)
        return {};
    quint32 block = 0;
    // A 4-byte pointer is a binary block number, and a 10-byte one is decimal digits, e.g. "
    // 12" is block 12. Blanks give block 0, which reads as an empty memo and so as null.
    if (s.length == 4) {
        block = qFromLittleEndian<quint32>(p);
    } else {
        int begin, end;
        trim(p, s.length, begin, end);
        for (int i = begin; i < end; ++i) {
            if (p[i] < '0' || p[i] > '9')
                badValue(p, s, recno);
            block = block * 10 + quint32(p[i] - '0');
        }
    }
    QByteArray bytes = m_memo->read(block);
    while (!bytes.isEmpty() && (bytes.back() == '\x1A' || bytes.back() == '\0'))
        bytes.chop(1);
    if (bytes.isEmpty())
        return {};
    return m_codePage.decode(bytes);
}

void DbfRecordCodec::doesNotFit(const QVariant& value, int index, const QString& why) const
{
    const DbfField& f = m_fields.at(index);
    throw EngineError(QStringLiteral("Hodnota „%1“ sa nedá zapísať do poľa %2 súboru dBASE %3: %4")
                          .arg(value.toString(), f.name, m_fileName, why));
}

void DbfRecordCodec::encode(const QVariantList& values, QByteArray& record) const
{
    if (values.size() != m_slots.size())
        throw EngineError(QStringLiteral("Záznam pre súbor dBASE %1 má %2 hodnôt, tabuľka má %3 polí.")
                              .arg(m_fileName)
                              .arg(values.size())
                              .arg(m_slots.size()));
    // encodeField reads the old field bytes from record while the new bytes go into result. record
    // is replaced only after every field has been encoded.
    QByteArray result = record;
    for (int i = 0; i < m_slots.size(); ++i) {
        const Slot& s = m_slots.at(i);
        const QByteArray bytes = encodeField(i, values.at(i), record.constData() + s.offset);
        memcpy(result.data() + s.offset, bytes.constData(), s.length);
    }
    record = result;
}

QByteArray DbfRecordCodec::encodeField(int index, const QVariant& value, const char* current) const
{
    const Slot& s = m_slots.at(index);
    const DbfField& field = m_fields.at(index);
    // Memo text cannot be written. Clearing gives a blank pointer, the text already stored keeps
    // its pointer bytes, and anything else throws. Record number 0 in decodeMemo only labels
    // errors.
    if (s.type == 'M') {
        const QVariant stored = decodeMemo(current, s, 0);
        if (value.isNull() || value.toString().isEmpty())
            return field.blank();
        if (stored.toString() == value.toString())
            return QByteArray(current, s.length);
        doesNotFit(value, index, QStringLiteral("zápis poznámok (memo) nie je podporovaný."));
    }
    if (value.isNull())
        return field.blank();

    switch (s.type) {
    case 'C': {
        // The encoded text is cut to the field length in bytes and padded with spaces on the
        // right.
        QByteArray bytes = m_codePage.encode(value.toString()).left(s.length);
        return bytes.leftJustified(s.length, ' ');
    }
    case 'N':
    case 'F': {
        QByteArray text;
        if (isIntegral(value) && s.decimals == 0) {
            text = QByteArray::number(value.toLongLong());
        } else {
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                doesNotFit(value, index, QStringLiteral("nie je to číslo."));
            // Other numbers are formatted with exactly the field's decimals, e.g. 3.14159 in
            // N(6,2) gives "3.14". -0.001 gives "-0.00", which is shortened to "0.00" below.
            text = QByteArray::number(d, 'f', s.decimals);
            if (text.startsWith('-') && text.count('0') + text.count('.') == text.size() - 1)
                text.remove(0, 1); // no "-0.00"
        }
        // E.g. 12345.6 in N(6,2) formats as "12345.60", which is eight bytes and is refused.
        // Shorter text is right-aligned with spaces.
        if (text.size() > s.length)
            doesNotFit(value, index,
                       QStringLiteral("číslo je širšie ako pole N(%1,%2).").arg(s.length).arg(s.decimals));
        return text.rightJustified(s.length, ' ');
    }
    case 'D': {
        const QDate date = dateOf(value);
        if (!date.isValid() || date.year() < 1 || date.year() > 9999)
            doesNotFit(value, index, QStringLiteral("nie je to dátum."));
        return date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    }
    case 'L': {
        bool flag = false;
        // Text is judged by its first letter: empty or '?' gives a blank field, T, Y or 1 gives
        // true, and F, N or 0 gives false, so "yes" is true. Values that are not text go through
        // toBool.
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            const QChar c = text.isEmpty() ? QLatin1Char('?') : text.at(0).toUpper();
            if (c == QLatin1Char('?'))
                return field.blank();
            if (!QStringLiteral("TYFN10").contains(c))
                doesNotFit(value, index, QStringLiteral("nie je to logická hodnota."));
            flag = QStringLiteral("TY1").contains(c);
        } else {
            flag = value.toBool();
        }
        return QByteArray(1, flag ? 'T' : 'F');
    }
    case 'I': {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // The negated range test also refuses NaN. Values in range are rounded to the nearest
        // integer, e.g. 2.5 becomes 3.
        if (!ok || !(d >= std::numeric_limits<qint32>::min() && d <= std::numeric_limits<qint32>::max()))
            doesNotFit(value, index, QStringLiteral("celé číslo mimo rozsahu 32 bitov."));
        QByteArray bytes(4, '\0');
        qToLittleEndian<qint32>(qint32(std::llround(d)), bytes.data());
        return bytes;
    }
    case 'B': {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            doesNotFit(value, index, QStringLiteral("nie je to číslo."));
        quint64 bits;
        memcpy(&bits, &d, sizeof d);
        QByteArray bytes(8, '\0');
        qToLittleEndian<quint64>(bits, bytes.data());
        return bytes;
    }
    case 'Y': {
        bool ok = false;
        // The value is scaled to ten-thousandths, e.g. 12.34 is stored as 123400; 9.2e18 stays
        // under the 64-bit limit.
        const double d = value.toDouble(&ok) * 10000.0;
        if (!ok || !(std::fabs(d) < 9.2e18))
            doesNotFit(value, index, QStringLiteral("suma mimo rozsahu."));
        QByteArray bytes(8, '\0');
        qToLittleEndian<qint64>(std::llround(d), bytes.data());
        return bytes;
    }
    case 'T': {
        // Text is parsed as an ISO date and time. A value that gives no date and time, but does
        // give a date through dateOf, is taken at midnight.
        QDateTime dt = value.typeId() == QMetaType::QString ? QDateTime::fromString(value.toString(), Qt::ISODate)
                                                            : value.toDateTime();
        if (!dt.isValid() && dateOf(value).isValid())
            dt = QDateTime(dateOf(value), QTime(0, 0));
        if (!dt.isValid())
            doesNotFit(value, index, QStringLiteral("nie je to dátum a čas."));
        QByteArray bytes(8, '\0');
        qToLittleEndian<qint32>(qint32(dt.date().toJulianDay()), bytes.data());
        qToLittleEndian<qint32>(dt.time().msecsSinceStartOfDay(), bytes.data() + 4);
        return bytes;
    }
    default:
        return QByteArray(current, s.length); // FoxPro's hidden fields are not among ours
    }
}
