/*
 * Writes either to the caller's stream or to a chain of volumes, each held by a TableFileReplacer.
 * startVolume closes the previous volume, close finishes writing it, and commit puts every volume
 * in place. EngineError from the replacer becomes CannotWriteArchive.
 */
#include "exchange/ArchiveOutput.h"

#include "engine/EngineError.h"
#include "engine/TableFileReplacer.h"
#include "exchange/BackupFileError.h"

#include <QFileInfo>
#include <QtEndian>

namespace {
[[noreturn]] void cannotWrite()
{
    throw BackupFileError(BackupFileError::CannotWriteArchive);
}
} // namespace

ArchiveOutput::ArchiveOutput() = default;

// m_stream stays set, so isStream() is true, close() does nothing and startVolume must not be
// used.
ArchiveOutput::ArchiveOutput(QIODevice* stream) : m_stream(stream), m_device(stream) {}

ArchiveOutput::~ArchiveOutput() = default;

void ArchiveOutput::startVolume(const QString& path)
{
    close();
    const QFileInfo info(path);
    try {
        m_volumes.push_back(
            std::make_unique<TableFileReplacer>(info.path(), info.fileName(), TableFileReplacer::NameMatch::ExactCase));
    } catch (const EngineError&) {
        cannotWrite();
    }
    // The volume is written through the replacer's file, and m_position starts again at zero for
    // each volume.
    m_device = &m_volumes.back()->file();
    m_position = 0;
}

void ArchiveOutput::close()
{
    if (isStream() || !m_device)
        return;
    // The device is cleared before finishing, so a second close returns early even if
    // finishWriting threw.
    m_device = nullptr;
    try {
        m_volumes.back()->finishWriting();
    } catch (const EngineError&) {
        cannotWrite();
    }
}

void ArchiveOutput::commit()
{
    close();
    try {
        for (const std::unique_ptr<TableFileReplacer>& volume : m_volumes)
            volume->commit();
    } catch (const EngineError&) {
        cannotWrite();
    }
    // The replacers are destroyed only after every commit has succeeded.
    m_volumes.clear();
}

void ArchiveOutput::writeInt32(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    write(bytes, sizeof bytes);
}

void ArchiveOutput::write(const char* data, qint64 length)
{
    if (!m_device || m_device->write(data, length) != length)
        cannotWrite();
    // m_position also counts bytes written to a stream.
    m_position += length;
}

void ArchiveOutput::writeString(const QByteArray& bytes)
{
    // "abc" is written as 03 00 00 00 61 62 63.
    writeInt32(qint32(bytes.size()));
    write(bytes.constData(), bytes.size());
}
