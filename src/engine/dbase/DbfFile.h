#pragma once

#include "engine/FieldDef.h"
#include "engine/dbase/DbfField.h"
#include "engine/dbase/DbfHeader.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class DbfMemo;
class DbfRecordCodec;

// A dBASE table file (dBASE III+/IV, FoxPro, Visual FoxPro): read, scan, and edit in place.
//
// Values follow engine/FieldDef.h: an empty field is a null QVariant, text is decoded by the
// code page of the header (CP852 when unmarked) without trailing blanks. Memo fields are read
// from the .dbt/.fpt file beside the table; without one they read as null.
//
// Records are numbered from 1 in file order, deleted ones included (dBASE's RECNO()). scan()
// hides deleted records; record() and the writes work on any record number.
//
// Every failure raises EngineError with a Slovak message naming the file: a file that is
// missing or damaged on open, a value that does not fit its field on a write (nothing is
// written then). Writes put the record first and the header's record count after it, so an
// interrupted append leaves the table as it was. One writer at a time: the object keeps the
// header it read.
class DbfFile
{
public:
    enum class Mode { ReadOnly, ReadWrite };

    // Opens and checks an existing table.
    explicit DbfFile(const QString& path, Mode mode = Mode::ReadOnly);
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    // Creates a new empty table (dBASE III, CP852), replacing a file of that name. The field
    // mapping is DbfField::fromFieldDef's; duplicate names and impossible fields raise
    // EngineError and leave any old file untouched.
    static void create(const QString& path, const FieldDefs& fields);

    // Gives a closed table a new field list, keeping values by field name (see DbfRestructure).
    static void restructure(const QString& path, const FieldDefs& fields);

    const QString& path() const { return m_path; }
    const DbfHeader& header() const { return m_header; }
    CodePage codePage() const { return m_header.codePage(); }
    bool hasMemoFile() const { return m_memo != nullptr; }

    // The fields in record order, without FoxPro's hidden _NullFlags; values use this order.
    const QList<DbfField>& fields() const { return m_fields; }
    FieldDefs fieldDefs() const;
    // Index into fields() of the named field, letter case ignored; -1 when there is none.
    int fieldIndex(const QString& name) const;

    // Records in the file, deleted ones included.
    qint64 recordCount() const { return m_header.recordCount; }
    bool isDeleted(qint64 recno) const;
    QVariantList record(qint64 recno) const;

    // Calls visit for every record not marked deleted, in file order, reading the file in large
    // blocks. values is the same list each time, refilled in place (copy what you keep).
    void scan(const std::function<void(qint64 recno, const QVariantList& values)>& visit) const;
    // Calls visit with the raw bytes (header().recordLength, deleted flag first) of every
    // record, deleted ones included.
    void scanRaw(const std::function<void(qint64 recno, const char* record)>& visit) const;

    // Writes need Mode::ReadWrite.
    // Appends a record (one value per field, null = empty) and returns its number.
    qint64 append(const QVariantList& values);
    // Appends many records with one write and one header update; returns the number of the
    // first. A value that does not fit raises EngineError before anything is written.
    qint64 appendRows(const QList<QVariantList>& rows);
    // Replaces the values of a record; its deleted flag stays.
    void update(qint64 recno, const QVariantList& values);
    // Marks a record deleted (or takes the mark away).
    void setDeleted(qint64 recno, bool deleted = true);
    // Removes every record.
    void zap();

private:
    void checkRecno(qint64 recno) const;
    void requireWritable() const;
    qint64 recordPosition(qint64 recno) const { return m_header.headerLength + (recno - 1) * m_header.recordLength; }
    QByteArray readRecord(qint64 recno) const;
    QByteArray blankRecord() const;
    qint64 appendEncoded(const QByteArray& records, qint64 count);
    void writeAt(qint64 position, const QByteArray& bytes);
    void writeDateAndCount();

    QString m_path;
    Mode m_mode;
    mutable QFile m_file;
    DbfHeader m_header;
    QList<DbfField> m_fields;
    std::unique_ptr<DbfMemo> m_memo;
    std::unique_ptr<DbfRecordCodec> m_codec;
};
