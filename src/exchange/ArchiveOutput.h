#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>
#include <vector>

class TableFileReplacer;

// Writes the archive: little-endian 32-bit integers and byte runs, into volume files or into a
// stream the caller supplied. Every failed write throws BackupFileError(CannotWriteArchive).
// Volume files are written aside and take the place of files of their names only in commit(),
// once the whole archive is written; without commit() they are removed, and an archive of that
// name stays as it was.
class ArchiveOutput
{
public:
    // Writes into volume files started with startVolume().
    ArchiveOutput();
    // Writes into the caller's stream (not owned), which must be open for writing.
    explicit ArchiveOutput(QIODevice* stream);
    ~ArchiveOutput();
    ArchiveOutput(const ArchiveOutput&) = delete;
    ArchiveOutput& operator=(const ArchiveOutput&) = delete;

    bool isStream() const { return m_stream != nullptr; }

    // Closes the current volume and starts the next one, to be named path.
    void startVolume(const QString& path);
    // Flushes and closes the current volume.
    void close();
    // Puts every volume written in place of the file of its name.
    void commit();
    // The number of bytes written into the current volume.
    qint64 position() const { return m_position; }

    void writeInt32(qint32 value);
    void write(const char* data, qint64 length);
    // The length followed by the bytes.
    void writeString(const QByteArray& bytes);

private:
    QIODevice* m_stream = nullptr;
    QIODevice* m_device = nullptr;
    std::vector<std::unique_ptr<TableFileReplacer>> m_volumes;
    qint64 m_position = 0;
};
