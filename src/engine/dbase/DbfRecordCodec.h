#pragma once

#include "engine/dbase/CodePage.h"
#include "engine/dbase/DbfField.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

class DbfMemo;

// Turns the bytes of one dBASE record into values and back, after the value convention of
// engine/FieldDef.h. An empty field (blanks, a zero date, a '?' logical, a zero date-time)
// reads as a null QVariant; text is decoded by the table's code page and loses its trailing
// blanks.
class DbfRecordCodec
{
public:
    // fields: the visible fields (no _NullFlags), memo: the table's memo file or null.
    DbfRecordCodec(const QList<DbfField>& fields, CodePage codePage, const QString& fileName, DbfMemo* memo);

    // Decodes a record (deleted flag at byte 0) into values, which is resized to the field
    // count and whose strings are reused when nobody else holds them. recno only names the
    // record in the message of EngineError, raised for a value that cannot be read.
    void decode(const char* record, qint64 recno, QVariantList& values) const;

    // Puts values (one per visible field, null = empty) into record, which holds the record's
    // current bytes (or blanks for a new one). A value that does not fit its field raises
    // EngineError naming the file and the field, and record stays as it was. Text longer than
    // its field is cut. Memo fields keep their current text; they cannot be given a new one.
    void encode(const QVariantList& values, QByteArray& record) const;
    // The bytes of one value for field index (current: the field's present bytes).
    QByteArray encodeField(int index, const QVariant& value, const char* current) const;

private:
    struct Slot
    {
        int offset;
        int length;
        int decimals;
        char type;
    };

    QVariant decodeMemo(const char* p, const Slot& s, qint64 recno) const;
    [[noreturn]] void badValue(const char* p, const Slot& s, qint64 recno) const;
    [[noreturn]] void doesNotFit(const QVariant& value, int index, const QString& why) const;

    QList<DbfField> m_fields;
    QList<Slot> m_slots;
    CodePage m_codePage;
    QString m_fileName;
    DbfMemo* m_memo;
};
