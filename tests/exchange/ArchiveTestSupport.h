#pragma once

#include "exchange/TBackupFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

// Fixtures shared by the archive container tests.
namespace archivetest {

// Bytes that do not compress (a fixed pseudo-random sequence per seed).
QByteArray randomBytes(qsizetype size, quint32 seed = 1);
// Table-like text that compresses well.
QByteArray tableBytes(qsizetype size);

// Sets a file's modification time.
void setModified(const QString& path, const QDateTime& time);
QDateTime modified(const QString& path);

// The independent Python reader's description of an archive (see archive_tool.py); the n-th
// stored file is decoded into outDir/n.
QJsonObject pythonRead(const QString& archive, const QString& outDir);
// Writes an archive with the independent Python writer from a JSON description.
void pythonWrite(const QString& archive, const QJsonObject& layout, const QString& layoutPath);

// The block lengths the Python reader found for an entry, and the decoded size of each.
QList<qint32> blockLengths(const QJsonObject& entry);
QList<qint32> blockSizes(const QJsonObject& entry);

// Records what the error handler was told; the component shows no box while one is installed.
struct ErrorLog
{
    explicit ErrorLog(TBackupFile& archive);
    QList<QPair<int, QString>> errors;
};

// Builds archive bytes by hand, for damaged archives.
class ArchiveBytes
{
public:
    ArchiveBytes& int32(qint32 value);
    ArchiveBytes& bytes(const QByteArray& data);
    ArchiveBytes& string(const QByteArray& text) { return int32(qint32(text.size())).bytes(text); }
    // The header; total is the size of all files together that it declares.
    ArchiveBytes& header(qint32 files = 1, qint32 total = 1 << 20) { return string("").int32(total).int32(files); }
    ArchiveBytes& entry(const QByteArray& name, qint32 time = 0x52A56000) { return string(name).int32(time); }
    ArchiveBytes& signature() { return bytes(QByteArray("EC2\0", 4)); }
    // One compressed block of the data (zlib level 1).
    ArchiveBytes& compressed(const QByteArray& data);
    ArchiveBytes& stored(const QByteArray& data) { return int32(-qint32(data.size())).bytes(data); }
    // A data part holding the data in one compressed block.
    ArchiveBytes& file(const QByteArray& name, const QByteArray& data)
    {
        return entry(name).signature().compressed(data).int32(0);
    }

    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

} // namespace archivetest
