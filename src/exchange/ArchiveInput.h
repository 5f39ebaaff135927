#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

// Reads the archive: little-endian 32-bit integers and byte runs, from a volume file or from a
// stream the caller supplied. Every short read throws BackupFileError(CannotReadArchive), so a
// damaged archive never yields made-up values; lengths are checked against what the volume holds
// before anything is allocated.
class ArchiveInput
{
public:
    // Reads from a volume file opened with openVolume().
    ArchiveInput() = default;
    // Reads from the caller's stream (not owned); it cannot be followed by other volumes.
    explicit ArchiveInput(QIODevice* stream) : m_device(stream) {}

    bool isStream() const { return m_device && m_device != &m_file; }

    // Closes the current volume and opens the file; false when it cannot be opened.
    bool openVolume(const QString& path);
    void close();

    qint32 readInt32();
    void read(char* out, qint64 length);
    // A length-prefixed string's bytes; the length must be positive and present in the archive.
    QByteArray readBytes(qint32 length);

private:
    QFile m_file;
    QIODevice* m_device = nullptr;
};
