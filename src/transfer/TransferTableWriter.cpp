/*
 * Buffers the rows of one dBASE transfer table and appends them to the file in blocks. The
 * constructor resolves and opens the file for writing and records its field count. appendRow fits
 * each row to that count and queues it, writing a block whenever enough rows are queued. close
 * writes the rest and releases the file. fill runs these steps in order for one query.
 */
#include "TransferTableWriter.h"

#include "engine/TableFile.h"
#include "engine/dbase/DbfFile.h"
#include "transfer/WarehouseQuery.h"

namespace {
// Rows queued before each write. A 50000-row query is written as 20000 and 20000 rows while
// appending, and the last 10000 on close.
constexpr int BlockRows = 20000;
}

TransferTableWriter::TransferTableWriter(const QString& directory, const QString& fileName)
{
    const QString path = TableFile::resolve(directory, fileName);
    TableFile::requireExists(path);
    m_file = std::make_unique<DbfFile>(path, DbfFile::Mode::ReadWrite);
    m_fieldCount = int(m_file->fields().size());
}

TransferTableWriter::~TransferTableWriter()
{
    try {
        close();
    } catch (...) {
        // Only reached when an error is already on its way; the rows not written are lost.
    }
}

int TransferTableWriter::fieldCount() const
{
    return m_fieldCount;
}

QString TransferTableWriter::path() const
{
    return m_file ? m_file->path() : QString();
}

void TransferTableWriter::empty()
{
    m_pending.clear();
    if (m_file)
        m_file->zap();
}

void TransferTableWriter::appendRow(const QVariantList& values)
{
    // mid then resize fits the row to the table. With 5 fields, 7 values keep their first 5, and 3
    // values gain two default (empty) ones.
    QVariantList row = values.mid(0, m_fieldCount);
    row.resize(m_fieldCount);
    m_pending.append(std::move(row));
    if (m_pending.size() >= BlockRows)
        flush();
}

void TransferTableWriter::flush()
{
    if (!m_file || m_pending.isEmpty())
        return;
    QList<QVariantList> rows;
    // The queue is emptied before the write, so rows whose write raises are not written again by a
    // later flush or close.
    rows.swap(m_pending);
    m_file->appendRows(rows);
}

void TransferTableWriter::close()
{
    flush();
    m_file.reset();
}

qint64 TransferTableWriter::appendQuery(WarehouseQuery& query)
{
    qint64 rows = 0;
    for (; !query.eof(); query.next()) {
        appendRow(query.row());
        ++rows;
    }
    return rows;
}

qint64 TransferTableWriter::fill(const QString& directory, const QString& fileName, WarehouseQuery& query)
{
    TransferTableWriter writer(directory, fileName);
    writer.empty();
    const qint64 rows = writer.appendQuery(query);
    writer.close();
    return rows;
}
