/*
 * Parses and checks the header of a dBASE table from a device, and writes a header back out as
 * bytes. read takes the 32-byte table header, then reads the rest up to headerLength and walks the
 * 32-byte field descriptors until the 0x0D terminator, giving each field its place in the record.
 * Any mismatch throws EngineError. forFields and layout build a header for new fields, and toBytes
 * writes the same layout that read parses, trailer included.
 */
#include "DbfHeader.h"

#include "engine/EngineError.h"

#include <QIODevice>
#include <QtEndian>

namespace {

constexpr int kTableHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr char kTerminator = 0x0D;

[[noreturn]] void damaged(const QString& fileName, const QString& what)
{
    throw EngineError(QStringLiteral("Poškodený súbor dBASE %1: %2").arg(fileName, what));
}

// These are the accepted values of byte 0. Any other first byte means the file is not taken as a
// dBASE table at all, and that is reported with its own message rather than as damage.
bool knownVersion(quint8 version)
{
    switch (version) {
    case 0x03: // dBASE III+, dBASE IV without memo
    case 0x04: // dBASE IV
    case 0x05: // dBASE V
    case 0x30: // Visual FoxPro
    case 0x31: // Visual FoxPro with autoincrement
    case 0x32: // Visual FoxPro with varchar
    case 0x43: // dBASE IV SQL table
    case 0x63: // dBASE IV SQL system table
    case 0x83: // dBASE III+ with memo
    case 0x8B: // dBASE IV with memo
    case 0x8E: // dBASE IV with SQL table
    case 0xCB: // dBASE IV SQL table with memo
    case 0xE5: // HiPer-Six with memo
    case 0xF5: // FoxPro 2 with memo
    case 0xFB: // FoxBASE
        return true;
    default:
        return false;
    }
}

QString typeText(char type)
{
    const auto c = static_cast<unsigned char>(type);
    return c >= 0x20 && c < 0x7F ? QString(QLatin1Char(type)) : QStringLiteral("0x%1").arg(c, 2, 16, QLatin1Char('0'));
}

// Checks a descriptor's type and length; returns an empty string when it is fine.
QString checkField(const DbfField& f)
{
    // Builds the message for types with one allowed length, e.g. a D field of length 6 reports 6
    // instead of 8.
    const auto fixed = [&](int expected) {
        return f.length == expected ? QString()
                                    : QStringLiteral("pole %1 typu %2 má dĺžku %3 namiesto %4.")
                                          .arg(f.name, typeText(f.type))
                                          .arg(f.length)
                                          .arg(expected);
    };
    switch (f.type) {
    case 'C':
    case '0':
        return f.length > 0 ? QString() : QStringLiteral("pole %1 má nulovú dĺžku.").arg(f.name);
    case 'N':
    case 'F':
        // Numeric text may be at most 32 bytes and must have more bytes than decimals, so e.g.
        // N(5,5) is rejected.
        return f.length > 0 && f.length <= 32 && f.decimals < f.length
                   ? QString()
                   : QStringLiteral("číselné pole %1 má neplatnú dĺžku %2,%3.")
                         .arg(f.name)
                         .arg(f.length)
                         .arg(f.decimals);
    case 'D':
        return fixed(8);
    case 'L':
        return fixed(1);
    case 'I':
        return fixed(4);
    case 'B':
    case 'Y':
    case 'T':
        return fixed(8);
    case 'M':
        // A memo pointer is either 4 bytes (a binary block number) or 10 bytes (the number as
        // digits); for any other length the message names 10 as the expected one.
        return f.length == 4 || f.length == 10 ? QString() : fixed(10);
    default:
        return QStringLiteral("neznámy typ poľa „%1“ (pole %2).").arg(typeText(f.type), f.name);
    }
}

} // namespace

DbfHeader DbfHeader::read(QIODevice& device, const QString& fileName)
{
    const qint64 fileSize = device.size();
    device.seek(0);
    const QByteArray top = device.read(kTableHeaderSize);
    if (top.size() < kTableHeaderSize)
        damaged(fileName, QStringLiteral("súbor je kratší ako hlavička (%1 bajtov).").arg(fileSize));

    const auto* b = reinterpret_cast<const uchar*>(top.constData());
    DbfHeader h;
    h.version = b[0];
    if (!knownVersion(h.version))
        throw EngineError(QStringLiteral("Súbor %1 nie je tabuľka dBASE (neznáma verzia 0x%2).")
                              .arg(fileName)
                              .arg(h.version, 2, 16, QLatin1Char('0')));
    // The year byte counts from 1900. Zero month or day bytes give an invalid QDate, which
    // dateAndCount replaces by today when writing.
    h.lastUpdate = QDate(1900 + b[1], b[2], b[3]);
    h.recordCount = qFromLittleEndian<quint32>(b + 4);
    h.headerLength = qFromLittleEndian<quint16>(b + 8);
    h.recordLength = qFromLittleEndian<quint16>(b + 10);
    h.tableFlags = b[28];
    h.languageDriver = b[29];

    if (h.headerLength > fileSize)
        damaged(fileName,
                QStringLiteral("dĺžka hlavičky %1 presahuje veľkosť súboru %2.").arg(h.headerLength).arg(fileSize));
    // The smallest header that can hold a table is 65 bytes: the 32-byte table header, one
    // descriptor and the terminator.
    if (h.headerLength < kTableHeaderSize + kDescriptorSize + 1)
        damaged(fileName, QStringLiteral("dĺžka hlavičky %1 je príliš malá.").arg(h.headerLength));

    const QByteArray rest = device.read(h.headerLength - kTableHeaderSize);
    if (rest.size() != h.headerLength - kTableHeaderSize)
        damaged(fileName, QStringLiteral("hlavička sa nedá prečítať."));

    // pos indexes the buffer read above, whose byte 0 is file byte 32. offset starts at 1 because
    // byte 0 of every record is the deleted flag.
    int pos = 0;
    int offset = 1;
    while (true) {
        // Running out of bytes before a 0x0D, or finding less than a whole descriptor, both mean
        // the terminator is missing.
        if (pos >= rest.size())
            damaged(fileName, QStringLiteral("popis polí nie je ukončený."));
        if (rest.at(pos) == kTerminator)
            break;
        if (pos + kDescriptorSize > rest.size())
            damaged(fileName, QStringLiteral("popis polí nie je ukončený."));
        const auto* d = reinterpret_cast<const uchar*>(rest.constData() + pos);
        DbfField f;
        int nameLength = 0;
        while (nameLength < 11 && d[nameLength] != 0)
            ++nameLength;
        f.name = QString::fromLatin1(reinterpret_cast<const char*>(d), nameLength).trimmed();
        f.type = static_cast<char>(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        f.flags = d[18];
        // For C fields the decimals byte is the high byte of the length, e.g. length byte 44 with
        // decimals 1 gives 300.
        if (f.type == 'C') { // Clipper and FoxPro keep the high byte of long texts here
            f.length += f.decimals * 256;
            f.decimals = 0;
        }
        // Offsets are summed from the lengths in descriptor order; the offset stored in the
        // descriptor is not read.
        f.offset = offset;
        const QString problem = checkField(f);
        if (!problem.isEmpty())
            damaged(fileName, problem);
        offset += f.length;
        h.fields.append(f);
        pos += kDescriptorSize;
    }
    // Whatever lies between the terminator and headerLength is kept, so toBytes can write it back
    // unchanged.
    h.trailer = rest.mid(pos + 1);

    if (h.fields.isEmpty())
        damaged(fileName, QStringLiteral("tabuľka nemá žiadne polia."));
    // offset is now the deleted flag plus all field lengths. A recordLength longer than that is
    // allowed; a shorter one is not.
    if (h.recordLength < offset)
        damaged(fileName,
                QStringLiteral("dĺžka záznamu %1 je menšia ako súčet dĺžok polí %2.").arg(h.recordLength).arg(offset));
    // Every record the header counts must lie within the file. The message reports how many whole
    // records the data could hold.
    if (h.dataEnd() > fileSize)
        damaged(fileName, QStringLiteral("počet záznamov %1 v hlavičke je väčší ako údaje v súbore (%2 záznamov).")
                              .arg(h.recordCount)
                              .arg((fileSize - h.headerLength) / h.recordLength));
    return h;
}

DbfHeader DbfHeader::forFields(const QList<DbfField>& fields)
{
    DbfHeader h;
    // Offsets and the record and header lengths come from layout, not from the fields passed in.
    h.version = 0x03;
    h.lastUpdate = QDate::currentDate();
    h.languageDriver = CodePage(CodePage::Cp852).languageDriver();
    h.fields = fields;
    h.layout();
    return h;
}

void DbfHeader::layout()
{
    int offset = 1;
    for (DbfField& f : fields) {
        f.offset = offset;
        offset += f.length;
    }
    recordLength = offset;
    // E.g. three fields and no trailer: 32 + 3 × 32 + 1 = 129, so the first record starts at byte
    // 129.
    headerLength = kTableHeaderSize + kDescriptorSize * int(fields.size()) + 1 + int(trailer.size());
}

QByteArray DbfHeader::dateAndCount() const
{
    QByteArray bytes(7, '\0');
    auto* b = reinterpret_cast<uchar*>(bytes.data());
    const QDate date = lastUpdate.isValid() ? lastUpdate : QDate::currentDate();
    // The year is clamped into one byte, so a date outside 1900 to 2155 is stored as the nearest
    // end of that range.
    b[0] = uchar(qBound(0, date.year() - 1900, 255));
    b[1] = uchar(date.month());
    b[2] = uchar(date.day());
    qToLittleEndian<quint32>(quint32(recordCount), b + 3);
    return bytes;
}

QByteArray DbfHeader::toBytes() const
{
    QByteArray bytes(kTableHeaderSize, '\0');
    auto* b = reinterpret_cast<uchar*>(bytes.data());
    b[0] = version;
    const QByteArray dc = dateAndCount();
    memcpy(b + 1, dc.constData(), dc.size());
    qToLittleEndian<quint16>(quint16(headerLength), b + 8);
    qToLittleEndian<quint16>(quint16(recordLength), b + 10);
    b[28] = tableFlags;
    b[29] = languageDriver;

    for (const DbfField& f : fields) {
        QByteArray d(kDescriptorSize, '\0');
        auto* p = reinterpret_cast<uchar*>(d.data());
        // Names are cut to 10 Latin-1 bytes, so byte 10 stays zero and ends the name.
        const QByteArray name = f.name.toLatin1().left(10);
        memcpy(p, name.constData(), name.size());
        p[11] = uchar(f.type);
        qToLittleEndian<quint32>(quint32(f.offset), p + 12);
        // A C length over 255 is split into a low and a high byte, the reverse of read: 300
        // becomes 44 and 1.
        const bool longText = f.type == 'C' && f.length > 255;
        p[16] = uchar(longText ? f.length % 256 : f.length);
        p[17] = uchar(longText ? f.length / 256 : f.decimals);
        p[18] = f.flags;
        bytes.append(d);
    }
    bytes.append(kTerminator);
    bytes.append(trailer);
    return bytes;
}

bool DbfHeader::isFoxPro() const
{
    // These are the Visual FoxPro versions, FoxPro 2 with memo, and FoxBASE, all taken from the
    // versions that knownVersion accepts.
    return version == 0x30 || version == 0x31 || version == 0x32 || version == 0xF5 || version == 0xFB;
}
