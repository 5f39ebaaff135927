/*
 * Reads and writes a dBASE table in place, with records addressed by 1-based number and converted
 * by DbfRecordCodec over the visible fields, using DbfMemo for memo fields. Every write goes
 * straight to the file and is flushed. The header's update date and record count are then
 * rewritten, so the file matches the in-memory header after each call. create builds a new, empty
 * file separately through QSaveFile.
 */
#include "DbfFile.h"

#include "engine/EngineError.h"
#include "engine/SaveFileCommit.h"
#include "engine/dbase/DbfMemo.h"
#include "engine/dbase/DbfRecordCodec.h"
#include "engine/dbase/DbfRestructure.h"

#include <QSaveFile>
#include <QSet>

#include <vector>

namespace {

constexpr qint64 kScanBlockBytes = 1 << 20;
constexpr char kEndOfFile = 0x1A;

} // namespace

DbfFile::DbfFile(const QString& path, Mode mode) : m_path(path), m_mode(mode), m_file(path)
{
    if (!m_file.open(mode == Mode::ReadWrite ? QIODevice::ReadWrite : QIODevice::ReadOnly))
        throw EngineError(QStringLiteral("Súbor dBASE %1 sa nedá otvoriť: %2").arg(path, m_file.errorString()));
    m_header = DbfHeader::read(m_file, path);
    bool hasMemoField = false;
    // Hidden fields stay in the header, since their bytes are part of every record, but are left
    // out of m_fields. Field indexes and decoded values therefore cover visible fields only.
    for (const DbfField& f : m_header.fields) {
        if (!f.isHidden())
            m_fields.append(f);
        hasMemoField = hasMemoField || f.type == 'M';
    }
    if (hasMemoField)
        m_memo = DbfMemo::open(path, m_header.isFoxPro());
    m_codec = std::make_unique<DbfRecordCodec>(m_fields, m_header.codePage(), path, m_memo.get());
}

DbfFile::~DbfFile() = default;

void DbfFile::create(const QString& path, const FieldDefs& defs)
{
    if (defs.isEmpty())
        throw EngineError(QStringLiteral("Súbor dBASE %1 sa nedá vytvoriť: tabuľka nemá žiadne polia.").arg(path));
    QList<DbfField> fields;
    QSet<QString> names;
    for (const FieldDef& def : defs) {
        const DbfField field = DbfField::fromFieldDef(def, path);
        // The check runs on upper-cased names, so "Name" and "NAME" count as the same field.
        if (names.contains(field.name))
            throw EngineError(
                QStringLiteral("Súbor dBASE %1 sa nedá vytvoriť: pole %2 je uvedené dvakrát.").arg(path, field.name));
        names.insert(field.name);
        fields.append(field);
    }
    const DbfHeader header = DbfHeader::forFields(fields);
    // The header stores both lengths in 16 bits.
    if (header.recordLength > 0xFFFF || header.headerLength > 0xFFFF)
        throw EngineError(QStringLiteral("Súbor dBASE %1 sa nedá vytvoriť: záznam je príliš dlhý.").arg(path));

    // QSaveFile puts the file in place only on commit, so a failed create leaves no partial file
    // at path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EngineError(QStringLiteral("Súbor dBASE %1 sa nedá vytvoriť: %2").arg(path, file.errorString()));
    file.write(header.toBytes());
    file.write(&kEndOfFile, 1);
    if (const QString error = commitSaveFile(file); !error.isEmpty())
        throw EngineError(QStringLiteral("Súbor dBASE %1 sa nedá zapísať: %2").arg(path, error));
}

void DbfFile::restructure(const QString& path, const FieldDefs& fields)
{
    DbfRestructure::restructure(path, fields);
}

FieldDefs DbfFile::fieldDefs() const
{
    FieldDefs defs;
    for (const DbfField& f : m_fields)
        defs.append(f.toFieldDef());
    return defs;
}

int DbfFile::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DbfFile::checkRecno(qint64 recno) const
{
    // Valid numbers run from 1 to recordCount, deleted records included.
    if (recno < 1 || recno > m_header.recordCount)
        throw EngineError(QStringLiteral("Záznam %1 nie je v súbore dBASE %2 (záznamov: %3).")
                              .arg(recno)
                              .arg(m_path)
                              .arg(m_header.recordCount));
}

void DbfFile::requireWritable() const
{
    if (m_mode != Mode::ReadWrite)
        throw EngineError(QStringLiteral("Súbor dBASE %1 je otvorený len na čítanie.").arg(m_path));
}

QByteArray DbfFile::readRecord(qint64 recno) const
{
    checkRecno(recno);
    QByteArray bytes;
    if (m_file.seek(recordPosition(recno)))
        bytes = m_file.read(m_header.recordLength);
    // A short read from a truncated file fails instead of returning part of a record.
    if (bytes.size() != m_header.recordLength)
        throw EngineError(QStringLiteral("Súbor dBASE %1: záznam %2 sa nedá prečítať.").arg(m_path).arg(recno));
    return bytes;
}

bool DbfFile::isDeleted(qint64 recno) const
{
    // Byte 0 is '*' for a deleted record and ' ' otherwise.
    return readRecord(recno).at(0) == '*';
}

QVariantList DbfFile::record(qint64 recno) const
{
    const QByteArray bytes = readRecord(recno);
    QVariantList values;
    m_codec->decode(bytes.constData(), recno, values);
    return values;
}

void DbfFile::scanRaw(const std::function<void(qint64 recno, const char* record)>& visit) const
{
    const qint64 length = m_header.recordLength;
    // Computes the records per 1 MiB block, at least one. With 100-byte records, 10485 are read at
    // a time, and a record longer than the block is read alone.
    const qint64 perBlock = qMax<qint64>(1, kScanBlockBytes / length);
    std::vector<char> buffer(size_t(perBlock * length));
    qint64 recno = 1;
    while (recno <= m_header.recordCount) {
        const qint64 count = qMin(perBlock, m_header.recordCount - recno + 1);
        const qint64 bytes = count * length;
        if (!m_file.seek(recordPosition(recno)) || m_file.read(buffer.data(), bytes) != bytes)
            throw EngineError(
                QStringLiteral("Poškodený súbor dBASE %1: záznamy od %2 sa nedajú prečítať.").arg(m_path).arg(recno));
        const char* record = buffer.data();
        for (qint64 i = 0; i < count; ++i, record += length)
            visit(recno++, record);
    }
}

void DbfFile::scan(const std::function<void(qint64 recno, const QVariantList& values)>& visit) const
{
    QVariantList values;
    scanRaw([&](qint64 recno, const char* record) {
        // Deleted records are skipped. One values list is reused for every record, so a visitor
        // that keeps it must copy it.
        if (record[0] == '*')
            return;
        m_codec->decode(record, recno, values);
        visit(recno, values);
    });
}

void DbfFile::writeAt(qint64 position, const QByteArray& bytes)
{
    if (!m_file.seek(position) || m_file.write(bytes) != bytes.size() || !m_file.flush())
        throw EngineError(QStringLiteral("Súbor dBASE %1 sa nedá zapísať: %2").arg(m_path, m_file.errorString()));
}

void DbfFile::writeDateAndCount()
{
    m_header.lastUpdate = QDate::currentDate();
    // Rewrites from offset 1, where the dBASE header keeps the last-update date followed by the
    // record count.
    writeAt(1, m_header.dateAndCount());
}

QByteArray DbfFile::blankRecord() const
{
    // Builds a blank deleted flag followed by the blanks of every header field, hidden ones too.
    QByteArray record(1, ' ');
    for (const DbfField& f : m_header.fields)
        record.append(f.blank());
    return record.leftJustified(m_header.recordLength, ' ');
}

qint64 DbfFile::appendEncoded(const QByteArray& records, qint64 count)
{
    // New records go at the data end, over the old end marker, and a new marker follows them.
    writeAt(m_header.dataEnd(), records + QByteArray(1, kEndOfFile));
    // Example: with 5 records, appending 3 returns 6 and leaves recordCount at 8. If the header
    // write fails, the count is restored in memory so it still matches the file's header.
    const qint64 first = m_header.recordCount + 1;
    m_header.recordCount += count;
    try {
        writeDateAndCount();
    } catch (...) {
        m_header.recordCount -= count;
        throw;
    }
    return first;
}

qint64 DbfFile::append(const QVariantList& values)
{
    requireWritable();
    QByteArray record = blankRecord();
    m_codec->encode(values, record);
    return appendEncoded(record, 1);
}

qint64 DbfFile::appendRows(const QList<QVariantList>& rows)
{
    requireWritable();
    const QByteArray blank = blankRecord();
    QByteArray records;
    records.reserve(rows.size() * blank.size() + 1);
    for (const QVariantList& values : rows) {
        QByteArray record = blank;
        m_codec->encode(values, record);
        records.append(record);
    }
    return appendEncoded(records, rows.size());
}

void DbfFile::update(qint64 recno, const QVariantList& values)
{
    requireWritable();
    // Starts from the stored bytes rather than a blank record, so the deleted flag and any bytes
    // encode leaves alone keep their values.
    QByteArray record = readRecord(recno);
    m_codec->encode(values, record);
    writeAt(recordPosition(recno), record);
    writeDateAndCount();
}

void DbfFile::setDeleted(qint64 recno, bool deleted)
{
    requireWritable();
    // Only the flag byte is written, so the range check happens here rather than in readRecord.
    checkRecno(recno);
    writeAt(recordPosition(recno), QByteArray(1, deleted ? '*' : ' '));
    writeDateAndCount();
}

void DbfFile::zap()
{
    requireWritable();
    const qint64 oldCount = m_header.recordCount;
    // The header is set to zero records before the file is cut. Its in-memory count is restored if
    // that write fails.
    m_header.recordCount = 0;
    try {
        writeDateAndCount();
    } catch (...) {
        m_header.recordCount = oldCount;
        throw;
    }
    if (!m_file.resize(m_header.headerLength))
        throw EngineError(QStringLiteral("Súbor dBASE %1 sa nedá skrátiť: %2").arg(m_path, m_file.errorString()));
    // After the cut the file ends at the header, so the end marker follows it directly.
    writeAt(m_header.headerLength, QByteArray(1, kEndOfFile));
}
