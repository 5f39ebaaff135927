#pragma once

#include "engine/dbase/CodePage.h"
#include "engine/dbase/DbfField.h"

#include <QByteArray>
#include <QDate>
#include <QList>

class QIODevice;

// The header of a dBASE table: the 32-byte table header, the field descriptors, the 0x0D
// terminator and whatever follows it up to the data (FoxPro's 263-byte backlink).
class DbfHeader
{
public:
    quint8 version = 0x03;     // byte 0: 0x03 dBASE III/IV, 0x83/0x8B with memo, 0x30 Visual FoxPro, ...
    QDate lastUpdate;          // bytes 1-3
    qint64 recordCount = 0;    // bytes 4-7, records including the deleted ones
    int headerLength = 0;      // bytes 8-9, where the first record starts
    int recordLength = 0;      // bytes 10-11, deleted flag included
    quint8 tableFlags = 0;     // byte 28 (FoxPro: 0x01 index, 0x02 memo)
    quint8 languageDriver = 0; // byte 29, the code page
    QList<DbfField> fields;    // every descriptor, FoxPro's hidden _NullFlags too
    QByteArray trailer;        // the bytes after the terminator

    // Reads and checks the header from the start of a table file. A file that is no dBASE table
    // or whose header or size does not add up (truncated, header longer than the file, record
    // count beyond the data, unknown field type, descriptors without terminator) raises
    // EngineError naming fileName.
    static DbfHeader read(QIODevice& device, const QString& fileName);

    // A dBASE III header (version 0x03, CP852, dated today, no records) for the given fields.
    static DbfHeader forFields(const QList<DbfField>& fields);

    // Recomputes the field offsets, the record length and the header length.
    void layout();

    QByteArray toBytes() const;
    // Bytes 1-7 (date and record count) for updating an existing file in place.
    QByteArray dateAndCount() const;

    bool isFoxPro() const;
    CodePage codePage() const { return CodePage::forLanguageDriver(languageDriver); }
    qint64 dataEnd() const { return headerLength + recordCount * recordLength; }
};
