// Feeds arbitrary bytes to the dBASE header reader as the start of a table file, and decodes the
// records of every header it accepts the way a scan of the table does (no memo file beside it).
//
// A finding is a crash, a sanitizer report, or an accepted header that does not fit the file or
// itself (std::abort): the header or the records reaching beyond the file, a field beyond the
// record.
#include "engine/EngineError.h"
#include "engine/dbase/DbfHeader.h"
#include "engine/dbase/DbfRecordCodec.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr qint64 kMaxDecodedRecords = 64;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    DbfHeader header;
    try {
        header = DbfHeader::read(buffer, QStringLiteral("fuzz.dbf"));
    } catch (const EngineError&) {
        return 0;
    }
    if (header.headerLength > qint64(size) || header.dataEnd() > qint64(size) || header.recordLength <= 0)
        std::abort();
    QList<DbfField> visible;
    for (const DbfField& field : header.fields) {
        if (field.offset < 1 || field.length <= 0 || field.offset + field.length > header.recordLength)
            std::abort();
        if (!field.isHidden())
            visible << field;
    }
    const DbfRecordCodec codec(visible, header.codePage(), QStringLiteral("fuzz.dbf"), nullptr);
    QVariantList values;
    for (qint64 recno = 1; recno <= qMin(header.recordCount, kMaxDecodedRecords); ++recno) {
        try {
            codec.decode(bytes.constData() + header.headerLength + (recno - 1) * header.recordLength, recno, values);
        } catch (const EngineError&) {
        }
    }
    return 0;
}
