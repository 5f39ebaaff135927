#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

// Writes the archive: little-endian 32-bit integers and byte runs, into volume files or into a
// stream the caller supplied. Every failed write throws BackupFileError(CannotWriteArchive).
class ArchiveOutput
{
public:
    // Writes into volume files started with startVolume().
    ArchiveOutput() = default;
    // Writes into the caller's stream (not owned), which must be open for writing.
    explicit ArchiveOutput(QIODevice* stream) : m_device(stream) {}

    bool isStream() const { return m_device && m_device != &m_file; }

    // Closes the current volume and creates (or empties) the file.
    void startVolume(const QString& path);
    // Flushes and closes the current volume.
    void close();
    // The number of bytes written into the current volume.
    qint64 position() const { return m_position; }

    void writeInt32(qint32 value);
    void write(const char* data, qint64 length);
    // The length followed by the bytes.
    void writeString(const QByteArray& bytes);

private:
    QFile m_file;
    QIODevice* m_device = nullptr;
    qint64 m_position = 0;
};
