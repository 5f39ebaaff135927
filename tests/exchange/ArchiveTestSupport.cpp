/*
 * Support for the archive tests: repeatable test data, helpers for file modification times, calls
 * to a Python tool that reads and writes archives for cross-checks, and ArchiveBytes, which
 * appends little-endian integers, raw bytes and zlib-compressed blocks to build archive files byte
 * by byte. ErrorLog hooks a TBackupFile's error callback and collects each code and text that it
 * reports.
 */
#include "ArchiveTestSupport.h"

#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

namespace archivetest {

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The same seed gives the same bytes on every run; for seed 0 the +1 gives a nonzero start,
    // since a zero state would stay zero under the shift-and-xor steps below.
    quint32 state = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Only the top byte of each 32-bit state is stored.
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

QByteArray tableBytes(qsizetype size)
{
    QByteArray bytes;
    // Adds semicolon-separated text rows ending in CRLF until size is reached, then cuts the
    // result to exactly size, so the last row may be partial.
    for (int row = 0; bytes.size() < size; ++row)
        bytes += QByteArray::number(row) + ";Tovar " + QByteArray::number(row % 97) + ";" +
                 QByteArray::number(row * 13 % 1000) + ",50;2024-01-" + QByteArray::number(row % 28 + 1) + "\r\n";
    bytes.truncate(size);
    return bytes;
}

void setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // The file is opened because setFileTime works on an open file; an ASSERT failure returns only
    // from this helper.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

QDateTime modified(const QString& path)
{
    return QFileInfo(path).lastModified();
}

QJsonObject pythonRead(const QString& archive, const QString& outDir)
{
    const testsupport::ProcessResult result =
        testsupport::runPython(QStringLiteral("exchange/archive_tool.py"), {QStringLiteral("read"), archive, outDir});
    // EXPECT, so a failing run still returns the parsed object, which is empty when the output is
    // not JSON.
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    return QJsonDocument::fromJson(result.out).object();
}

void pythonWrite(const QString& archive, const QJsonObject& layout, const QString& layoutPath)
{
    QFile file(layoutPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(layout).toJson());
    // Closed before the tool runs, so the whole layout is on disk when it reads the file.
    file.close();
    const testsupport::ProcessResult result = testsupport::runPython(QStringLiteral("exchange/archive_tool.py"),
                                                                     {QStringLiteral("write"), archive, layoutPath});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
}

namespace {
// Picks one column from each block entry of the tool's output: column 0 is the length and column 1
// the size.
QList<qint32> blockColumn(const QJsonObject& entry, int column)
{
    QList<qint32> values;
    for (const QJsonValue& block : entry.value(QStringLiteral("blocks")).toArray())
        values << block.toArray().at(column).toInt();
    return values;
}
} // namespace

QList<qint32> blockLengths(const QJsonObject& entry)
{
    return blockColumn(entry, 0);
}
QList<qint32> blockSizes(const QJsonObject& entry)
{
    return blockColumn(entry, 1);
}

ErrorLog::ErrorLog(TBackupFile& archive)
{
    // The lambda captures this, so the ErrorLog must outlive any error that archive reports.
    archive.setOnError([this](int code, const QString& text) { errors.append({code, text}); });
}

ArchiveBytes& ArchiveBytes::int32(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    m_data.append(bytes, 4);
    return *this;
}

ArchiveBytes& ArchiveBytes::bytes(const QByteArray& data)
{
    m_data += data;
    return *this;
}

ArchiveBytes& ArchiveBytes::compressed(const QByteArray& data)
{
    // compressBound gives the largest possible output; compress2 at level 1 sets length to the
    // real size, and the block is written as that 32-bit length followed by the data.
    QByteArray packed(int(compressBound(uLong(data.size()))), Qt::Uninitialized);
    uLongf length = uLongf(packed.size());
    compress2(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), 1);
    packed.truncate(qsizetype(length));
    return int32(qint32(packed.size())).bytes(packed);
}

} // namespace archivetest
