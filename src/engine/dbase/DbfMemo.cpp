/*
 * Finds the memo file beside a table and reads memo entries from it by block number. open locates
 * the file, takes the block size from its first bytes and refuses a zero size. read then turns a
 * block number into a byte position and reads the entry in FoxPro, dBASE IV or dBASE III form.
 */
#include "DbfMemo.h"

#include "engine/EngineError.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

namespace {

[[noreturn]] void damaged(const QString& fileName, const QString& what)
{
    throw EngineError(QStringLiteral("Poškodený súbor poznámok dBASE %1: %2").arg(fileName, what));
}

// An exact name match wins. Otherwise the first directory entry that matches when letter case is
// ignored is used, hidden files included. An empty string means there is no memo file.
QString findBeside(const QString& tablePath, const QString& extension)
{
    const QFileInfo table(tablePath);
    const QString wanted = table.completeBaseName() + QLatin1Char('.') + extension;
    const QDir dir = table.absoluteDir();
    if (dir.exists(wanted))
        return dir.filePath(wanted);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return {};
}

} // namespace

std::unique_ptr<DbfMemo> DbfMemo::open(const QString& tablePath, bool foxPro)
{
    const QString path = findBeside(tablePath, foxPro ? QStringLiteral("fpt") : QStringLiteral("dbt"));
    if (path.isEmpty())
        return nullptr;
    std::unique_ptr<DbfMemo> memo(new DbfMemo(path, foxPro));
    if (!memo->m_file.open(QIODevice::ReadOnly))
        throw EngineError(
            QStringLiteral("Súbor poznámok dBASE %1 sa nedá otvoriť: %2").arg(path, memo->m_file.errorString()));
    const QByteArray head = memo->m_file.read(512);
    if (head.size() < 8)
        damaged(path, QStringLiteral("hlavička je kratšia ako 8 bajtov."));
    const auto* b = reinterpret_cast<const uchar*>(head.constData());
    if (foxPro) {
        // FoxPro keeps the block size big-endian at bytes 6-7. dBASE IV keeps it little-endian at
        // bytes 20-21, and a zero there keeps the 512-byte default.
        memo->m_blockSize = qFromBigEndian<quint16>(b + 6);
    } else if (head.size() >= 22) {
        const quint16 size = qFromLittleEndian<quint16>(b + 20); // dBASE IV; 0 in dBASE III files
        if (size != 0)
            memo->m_blockSize = size;
    }
    // With a zero size every block would start at byte 0.
    if (memo->m_blockSize == 0)
        damaged(path, QStringLiteral("veľkosť bloku je nulová."));
    return memo;
}

DbfMemo::DbfMemo(const QString& path, bool foxPro) : m_file(path), m_foxPro(foxPro) {}

QByteArray DbfMemo::read(quint32 block)
{
    if (block == 0)
        return {};
    // E.g. block 3 with 64-byte blocks starts at byte 192.
    const qint64 start = qint64(block) * m_blockSize;
    const qint64 size = m_file.size();
    if (start >= size || !m_file.seek(start))
        damaged(path(), QStringLiteral("blok %1 je mimo súboru.").arg(block));

    if (m_foxPro) {
        const QByteArray head = m_file.read(8);
        if (head.size() < 8)
            damaged(path(), QStringLiteral("blok %1 je neúplný.").arg(block));
        // The FoxPro entry header is 8 bytes, with the text length big-endian in its last four;
        // that length counts only the text.
        const quint32 length = qFromBigEndian<quint32>(head.constData() + 4);
        if (start + 8 + qint64(length) > size)
            damaged(path(), QStringLiteral("poznámka v bloku %1 presahuje koniec súboru.").arg(block));
        return m_file.read(length);
    }

    const QByteArray first = m_file.read(8);
    if (first.startsWith(QByteArray("\xFF\xFF\x08\x00", 4)) && first.size() == 8) { // dBASE IV entry
        // Here the length includes the 8-byte entry header. That is why lengths under 8 are
        // refused and only length minus 8 bytes are read.
        const quint32 length = qFromLittleEndian<quint32>(first.constData() + 4);
        if (length < 8 || start + qint64(length) > size)
            damaged(path(), QStringLiteral("poznámka v bloku %1 presahuje koniec súboru.").arg(block));
        return m_file.read(length - 8);
    }

    // dBASE III: the text runs to the first 0x1A.
    m_file.seek(start);
    // Without the dBASE IV marker the entry is read again from its start, one block at a time. If
    // there is no 0x1A, the text runs to the end of the file.
    QByteArray text;
    while (!m_file.atEnd()) {
        const QByteArray chunk = m_file.read(m_blockSize);
        const qsizetype end = chunk.indexOf('\x1A');
        if (end >= 0) {
            text.append(chunk.constData(), end);
            break;
        }
        text.append(chunk);
    }
    return text;
}
