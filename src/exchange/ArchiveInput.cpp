/*
 * Reads from the current device, which is either an opened volume file or the caller's stream.
 * Every read passes through read(), which throws when there is no device, the length is negative
 * or the read comes up short.
 */
#include "exchange/ArchiveInput.h"

#include "exchange/BackupFileError.h"

#include <QtEndian>

namespace {
constexpr qint64 StreamPiece = 16384;

[[noreturn]] void cannotRead()
{
    throw BackupFileError(BackupFileError::CannotReadArchive);
}
} // namespace

bool ArchiveInput::openVolume(const QString& path)
{
    // The previous volume is closed first, so switching volumes releases its file.
    close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_device = &m_file;
    return true;
}

void ArchiveInput::close()
{
    if (m_file.isOpen())
        m_file.close();
    // The pointer is cleared only when it pointed to the volume file, so a caller's stream stays
    // in use.
    if (m_device == &m_file)
        m_device = nullptr;
}

qint32 ArchiveInput::readInt32()
{
    char bytes[4];
    read(bytes, sizeof bytes);
    // The bytes 01 00 00 00 give the value 1.
    return qFromLittleEndian<qint32>(bytes);
}

void ArchiveInput::read(char* out, qint64 length)
{
    if (!m_device || length < 0 || m_device->read(out, length) != length)
        cannotRead();
}

QByteArray ArchiveInput::readBytes(qint32 length)
{
    // A zero or negative length counts as a damaged archive.
    if (!m_device || length <= 0)
        cannotRead();
    if (!m_device->isSequential()) {
        // On a file, the claimed length is checked against the bytes left before allocating. A
        // claim of 1,000,000 bytes with only 100 left fails without allocating anything.
        if (length > m_device->size() - m_device->pos())
            cannotRead();
        QByteArray bytes(length, Qt::Uninitialized);
        read(bytes.data(), length);
        return bytes;
    }
    // A stream does not tell how much it holds: grow with what actually arrives.
    QByteArray bytes;
    while (bytes.size() < length) {
        // A stream is read in pieces of at most 16,384 bytes. A length of 40,000 reads 16,384,
        // then 16,384, then 7,232, so a false length fails at a short read after allocating at
        // most one piece beyond what actually arrived.
        const qint64 piece = qMin<qint64>(StreamPiece, length - bytes.size());
        const qsizetype start = bytes.size();
        bytes.resize(start + piece);
        read(bytes.data() + start, piece);
    }
    return bytes;
}
