#include "exchange/ArchiveOutput.h"

#include "exchange/BackupFileError.h"

#include <QtEndian>

namespace {
[[noreturn]] void cannotWrite() { throw BackupFileError(BackupFileError::CannotWriteArchive); }
} // namespace

void ArchiveOutput::startVolume(const QString& path)
{
    close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        cannotWrite();
    m_device = &m_file;
    m_position = 0;
}

void ArchiveOutput::close()
{
    if (!m_file.isOpen())
        return;
    const bool flushed = m_file.flush();
    m_file.close();
    m_device = nullptr;
    if (!flushed || m_file.error() != QFileDevice::NoError)
        cannotWrite();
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
    m_position += length;
}

void ArchiveOutput::writeString(const QByteArray& bytes)
{
    writeInt32(qint32(bytes.size()));
    write(bytes.constData(), bytes.size());
}
