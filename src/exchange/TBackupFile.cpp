#include "exchange/TBackupFile.h"

#include "app/Prompter.h"
#include "engine/EngineError.h"
#include "engine/TableFileReplacer.h"
#include "exchange/ArchiveAttribute.h"
#include "exchange/ArchiveInput.h"
#include "exchange/ArchiveName.h"
#include "exchange/ArchiveOutput.h"
#include "exchange/BackupFileError.h"
#include "exchange/BackupFileList.h"
#include "exchange/DosFileTime.h"
#include "exchange/RestorePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstring>
#include <limits>

namespace {
constexpr char Signature[4] = {'E', 'C', '2', '\0'};
constexpr int ChunkSize = ArchiveBlockCodec::ChunkSize;
// A volume is ended before a chunk once it holds MaxSize minus this many bytes: room for the
// largest block, the end-of-blocks value and the volume marker.
constexpr qint64 VolumeReserve = 16484;
// Volume numbers have three digits.
constexpr int LastVolume = 999;
const QLatin1String FileListName("FILE:LIST");
const QLatin1String VolumeMarker("NEXT:DISK");

QString markerName(int volume)
{
    return VolumeMarker + QStringLiteral("%1").arg(volume, 3, 10, QLatin1Char('0'));
}

// The volume number of a marker name, or 0.
int markerVolume(const QString& name)
{
    if (name.size() != VolumeMarker.size() + 3 || !name.startsWith(VolumeMarker))
        return 0;
    bool ok = false;
    const int volume = name.mid(VolumeMarker.size()).toInt(&ok);
    return ok && name.back().isDigit() ? volume : 0;
}

int zlibLevel(TBackupFile::CompressionLevelType level)
{
    switch (level) {
    case TBackupFile::clNone:
        return ArchiveBlockCodec::LevelNone;
    case TBackupFile::clDefault:
        return ArchiveBlockCodec::LevelDefault;
    case TBackupFile::clMax:
        return ArchiveBlockCodec::LevelMax;
    case TBackupFile::clFastest:
        break;
    }
    return ArchiveBlockCodec::LevelFastest;
}

// Code 1 with the cause on a line of its own.
BackupFileError fileError(const QString& cause)
{
    return BackupFileError(BackupFileError::CannotReadFile,
                           BackupFileError::textOf(BackupFileError::CannotReadFile) + QLatin1Char('\n') + cause);
}

qint32 fileTimeOf(const QFileInfo& info)
{
    return qint32(DosFileTime::fromDateTime(info.lastModified()));
}

// The file-ID list: per file its stored name, a TAB, the file time, "=" and the size.
QByteArray fileIdList(const QList<BackupFileList::File>& files)
{
    QByteArray text;
    for (const BackupFileList::File& file : files) {
        text += ArchiveName::encode(file.storedName) + '\t' + QByteArray::number(fileTimeOf(QFileInfo(file.path))) +
                '=' + QByteArray::number(file.size) + "\r\n";
    }
    return text;
}
} // namespace

// The file a data part is being read into (or counted, or skipped).
struct TBackupFile::Target
{
    QString storedName;
    QString path;
    qint32 fileTime = 0;
    DataUse use = DataUse::Skip;
    qint64 size = 0;
    std::unique_ptr<TableFileReplacer> file;
};

TBackupFile::TBackupFile() = default;
TBackupFile::~TBackupFile() = default;

QString TBackupFile::volumeName(const QString& archive, int volume)
{
    const qsizetype dot = archive.lastIndexOf(QLatin1Char('.'));
    const qsizetype separator = qMax(archive.lastIndexOf(QLatin1Char('/')), archive.lastIndexOf(QLatin1Char('\\')));
    const QString base = dot > separator ? archive.left(dot) : archive;
    return base + QStringLiteral(".%1").arg(volume, 3, 10, QLatin1Char('0'));
}

void TBackupFile::setBackupMode(BackupModeType mode)
{
    m_backupMode = mode;
    if (mode == bmIncremental)
        m_setArchiveFlag = true;
}

void TBackupFile::startOperation()
{
    m_continue = true;
    m_error = 0;
    m_errorText.clear();
    m_totalSize = 0;
    m_bytesDone = 0;
    m_bytesDecoded = 0;
    m_filesDone = 0;
    m_volume = 1;
    m_blocksInVolume = 0;
    m_output.reset();
    m_input.reset();
    m_target.reset();
    m_entries.clear();
    m_codec = std::make_unique<ArchiveBlockCodec>(zlibLevel(m_compressionLevel));
}

void TBackupFile::setError(int code, const QString& text)
{
    m_continue = false;
    if (m_error != 0)
        return;
    m_error = code;
    m_errorText = text;
}

void TBackupFile::finishOperation()
{
    if (m_error == 0)
        return;
    if (m_onError)
        m_onError(m_error, m_errorText);
    else
        Prompter::current().error(m_errorText);
}

int TBackupFile::percentDone() const
{
    if (m_totalSize <= 0)
        return 0;
    const qint64 percent = (m_bytesDone * 100 + m_totalSize / 2) / m_totalSize;
    return int(qBound(qint64(0), percent, qint64(100)));
}

void TBackupFile::reportProgress(const QString& fileName, int percent)
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    if (!m_onProgress)
        return;
    bool cont = true;
    m_onProgress(fileName, percent, cont);
    if (!cont)
        m_continue = false;
}

bool TBackupFile::askForDisk(int volume)
{
    bool cont = true;
    if (m_onNeedDisk) {
        m_onNeedDisk(quint16(volume), cont);
        return cont;
    }
    const QString text = QStringLiteral("Please insert disk %1 and click OK to continue.").arg(volume);
    return Prompter::current().ask(Prompter::defaultCaption(), text, Prompter::Icon::Information,
                                   Prompter::Ok | Prompter::Cancel) != Prompter::Cancel;
}

// ---- Backup ----

bool TBackupFile::backup(const QStringList& files, const QString& archive)
{
    startOperation();
    try {
        writeArchive(files, archive);
        // Only a complete archive takes the place of the one of that name; a failed or stopped
        // backup leaves it as it was.
        if (m_output && m_error == 0 && m_continue)
            m_output->commit();
    } catch (const BackupFileError& e) {
        setError(e.code(), e.text());
    }
    m_output.reset();
    reportProgress(archive, 100);
    finishOperation();
    return m_error == 0 && m_continue;
}

void TBackupFile::writeArchive(const QStringList& files, const QString& archive)
{
    const bool toStream = archive == streamName();
    if (toStream && !m_stream)
        throw BackupFileError(BackupFileError::CannotWriteArchive);
    QList<BackupFileList::File> sources =
        BackupFileList::expand(files, toStream ? QString() : archive, m_backupMode == bmIncremental);
    const int fileCount = int(sources.size());
    for (const BackupFileList::File& source : sources)
        m_totalSize += source.size;

    QTemporaryFile fileIds(QDir::tempPath() + QStringLiteral("/FIDXXXXXX"));
    if (m_saveFileId) {
        const QByteArray text = fileIdList(sources);
        if (!fileIds.open() || fileIds.write(text) != text.size() || !fileIds.flush())
            throw BackupFileError(BackupFileError::CannotCreateFileIdList);
        fileIds.close();
        m_totalSize += text.size();
        sources.prepend({fileIds.fileName(), FileListName, text.size()});
    }

    reportProgress(archive, 0);
    if (toStream)
        m_output = std::make_unique<ArchiveOutput>(m_stream);
    else
        m_output = std::make_unique<ArchiveOutput>();
    if (!toStream)
        m_output->startVolume(archive);
    m_output->writeString(ArchiveName::encode(m_backupTitle));
    m_output->writeInt32(qint32(qMin<qint64>(m_totalSize, std::numeric_limits<qint32>::max())));
    m_output->writeInt32(fileCount);

    for (const BackupFileList::File& source : sources) {
        if (!m_continue)
            break;
        QFile file(source.path);
        if (!file.exists())
            continue;
        // Opened before its entry is written, so that a file that cannot be read leaves no
        // half entry behind.
        if (!file.open(QIODevice::ReadOnly)) {
            setError(BackupFileError::CannotReadFile, BackupFileError::textOf(BackupFileError::CannotReadFile));
            break;
        }
        m_output->writeString(ArchiveName::encode(source.storedName));
        m_output->writeInt32(fileTimeOf(QFileInfo(source.path)));
        writeDataPart(file, source.size, archive);
        if (!m_output)
            return; // the volume question was cancelled: the archive is not replaced
        if (m_error != 0)
            break;
        if (source.storedName != FileListName) {
            ++m_filesDone;
            if (m_setArchiveFlag)
                ArchiveAttribute::clear(source.path);
        }
    }
    m_output->writeInt32(0);
    m_output->close();
}

void TBackupFile::writeDataPart(QFileDevice& file, qint64 size, const QString& archive)
{
    const bool volumes = m_maxSize != 0 && !m_output->isStream();
    m_output->write(Signature, sizeof Signature);
    // A file is archived with the size it had when the list was made, so that the archive holds
    // what its header declares even when the file grows meanwhile.
    qint64 remaining = size;
    try {
        while (m_continue && remaining > 0 && !file.atEnd()) {
            // A new volume holds at least one block before it may end, however small MaxSize is.
            if (volumes && m_output->position() >= m_maxSize - VolumeReserve &&
                (m_volume == 1 || m_blocksInVolume > 0)) {
                endVolume(archive);
                if (!m_output)
                    return;
            }
            const qint64 length = file.read(m_chunk.data(), qMin<qint64>(ChunkSize, remaining));
            if (length < 0)
                throw BackupFileError(BackupFileError::CannotReadFile);
            if (length == 0)
                break;
            const int packed = m_codec->compress(m_chunk.data(), int(length), m_packed.data());
            if (packed > 0) {
                m_output->writeInt32(packed);
                m_output->write(m_packed.data(), packed);
            } else {
                m_output->writeInt32(-qint32(length));
                m_output->write(m_chunk.data(), length);
            }
            ++m_blocksInVolume;
            m_bytesDone += length;
            remaining -= length;
            reportProgress(file.fileName(), percentDone());
        }
    } catch (const BackupFileError& e) {
        // Stop after this file: end its data part and the archive, so that the files before
        // it stay readable.
        if (e.code() != BackupFileError::CannotWriteArchive) {
            setError(e.code(), e.text());
            m_output->writeInt32(0);
            return;
        }
        throw;
    }
    m_output->writeInt32(0);
}

void TBackupFile::endVolume(const QString& archive)
{
    if (m_volume >= LastVolume)
        throw BackupFileError(BackupFileError::CannotWriteArchive);
    ++m_volume;
    m_output->writeInt32(0);
    m_output->writeString(ArchiveName::encode(markerName(m_volume)));
    m_output->close();
    if (!askForDisk(m_volume)) {
        m_continue = false;
        m_output.reset();
        return;
    }
    m_output->startVolume(volumeName(archive, m_volume));
    m_blocksInVolume = 0;
    m_output->write(Signature, sizeof Signature);
}

// ---- Restore ----

bool TBackupFile::restore(const QString& archive, const QString& targetDirectory)
{
    startOperation();
    if (targetDirectory.isEmpty()) {
        // Files are written only inside a target directory, never to the stored paths.
        setError(BackupFileError::CannotReadFile, BackupFileError::textOf(BackupFileError::CannotReadFile));
        finishOperation();
        return false;
    }
    return readArchive(archive, targetDirectory, ReadPurpose::Restore);
}

QList<TBackupFile::Entry> TBackupFile::contents(const QString& archive)
{
    startOperation();
    readArchive(archive, QString(), ReadPurpose::List);
    return m_entries;
}

bool TBackupFile::readArchive(const QString& archive, const QString& targetDirectory, ReadPurpose purpose)
{
    if (archive == streamName()) {
        if (!m_stream)
            return false;
        m_input = std::make_unique<ArchiveInput>(m_stream);
    } else {
        if (!QFileInfo(archive).isFile())
            return false;
        m_input = std::make_unique<ArchiveInput>();
    }
    try {
        if (!m_input->isStream() && !m_input->openVolume(archive))
            throw BackupFileError(BackupFileError::CannotReadArchive);
        const qint32 titleLength = m_input->readInt32();
        if (titleLength > 0)
            m_input->readBytes(titleLength);
        else if (titleLength < 0)
            throw BackupFileError(BackupFileError::CannotReadArchive);
        m_totalSize = qMax(0, m_input->readInt32());
        m_input->readInt32(); // the file count: the entries tell
        reportProgress(archive, 0);
        readEntries(archive, targetDirectory, purpose);
    } catch (const BackupFileError& e) {
        m_target.reset();
        m_input.reset();
        if (e.code() == BackupFileError::CannotReadArchive || e.code() == BackupFileError::InvalidArchiveType) {
            m_error = e.code();
            m_errorText = e.text();
            throw;
        }
        setError(e.code(), e.text());
    }
    m_target.reset();
    m_input.reset();
    reportProgress(archive, 100);
    finishOperation();
    return m_error == 0 && m_continue;
}

void TBackupFile::readEntries(const QString& archive, const QString& targetDirectory, ReadPurpose purpose)
{
    while (m_continue) {
        qint32 length = 0;
        QString name;
        try {
            length = m_input->readInt32();
            if (length != 0)
                name = ArchiveName::decode(m_input->readBytes(length));
        } catch (const BackupFileError&) {
            // The damage lies after the data part of the file before: that file stays.
            finishTarget();
            throw;
        }
        if (length == 0) {
            finishTarget();
            return;
        }
        if (const int volume = markerVolume(name)) {
            openNextVolume(archive, volume);
            if (m_continue)
                continueTarget();
            continue;
        }
        finishTarget();
        const qint32 fileTime = m_input->readInt32();
        if (purpose == ReadPurpose::List) {
            m_target = std::make_unique<Target>();
            m_target->storedName = name;
            m_target->fileTime = fileTime;
            m_target->use = name == FileListName ? DataUse::Skip : DataUse::Count;
            continueTarget();
        } else {
            startTarget(name, fileTime, targetDirectory);
        }
    }
}

void TBackupFile::openNextVolume(const QString& archive, int volume)
{
    // Volumes follow one another in order: a marker that names an earlier volume, itself or
    // skips one is damage (a chain that loops would never end).
    if (m_input->isStream() || volume != m_volume + 1)
        throw BackupFileError(BackupFileError::CannotReadArchive);
    m_input->close();
    while (askForDisk(volume)) {
        if (m_input->openVolume(volumeName(archive, volume))) {
            m_volume = volume;
            return;
        }
    }
    m_continue = false;
}

bool TBackupFile::shouldRestore(const QString& target, qint32 fileTime) const
{
    const QFileInfo info(target);
    const bool exists = info.exists() || info.isSymLink();
    const bool older = exists && DosFileTime::fromDateTime(info.lastModified()) < quint32(fileTime);
    switch (m_restoreMode) {
    case rmAll:
        return true;
    case rmNoOverwrite:
        return !exists;
    case rmNewer:
        return !exists || older;
    case rmExisting:
        return exists;
    case rmExistingNewer:
        return older;
    }
    return false;
}

void TBackupFile::startTarget(const QString& storedName, qint32 fileTime, const QString& targetDirectory)
{
    m_target = std::make_unique<Target>();
    m_target->storedName = storedName;
    m_target->fileTime = fileTime;
    if (storedName != FileListName) {
        const std::optional<QString> path = RestorePath::resolve(storedName, targetDirectory, m_restoreFullPath);
        if (!path)
            throw BackupFileError(BackupFileError::CannotReadFile);
        // Names are stored in lower case: a file restored onto a local file of another letter
        // case replaces it under the local spelling.
        const QFileInfo resolved(*path);
        QString target = TableFileReplacer::localPath(resolved.path(), resolved.fileName());
        bool doRestore = shouldRestore(target, fileTime);
        if (m_onRestoreFile)
            m_onRestoreFile(target, fileTime, doRestore);
        // Never through a symbolic link to a folder outside (the file's own name, when it is a
        // link, is replaced as a link, not written through).
        if (doRestore && RestorePath::leadsThroughLink(targetDirectory, target))
            throw fileError(
                QStringLiteral("Cesta %1 vedie cez symbolický odkaz.").arg(QDir::toNativeSeparators(target)));
        const QFileInfo info(target);
        const QString directory = info.absolutePath();
        if (doRestore && !QDir().mkpath(directory))
            doRestore = false;
        if (doRestore) {
            m_target->path = target;
            try {
                m_target->file = std::make_unique<TableFileReplacer>(directory, info.fileName());
            } catch (const EngineError& e) {
                throw fileError(e.message());
            }
            m_target->use = DataUse::Write;
        }
    }
    continueTarget();
}

void TBackupFile::continueTarget()
{
    if (!m_target) {
        readDataPart(nullptr, DataUse::Skip, QString());
        return;
    }
    Target& target = *m_target;
    if (target.use != DataUse::Write) {
        target.size += readDataPart(nullptr, target.use, target.storedName);
        return;
    }
    // Whatever goes wrong while a file is being restored fails that file (code 1); the text
    // tells why.
    try {
        target.size += readDataPart(&target.file->file(), DataUse::Write, target.path);
    } catch (const BackupFileError& e) {
        const int code =
            e.code() == BackupFileError::CompressionError ? e.code() : int(BackupFileError::CannotReadFile);
        throw BackupFileError(code, e.text());
    }
}

void TBackupFile::finishTarget()
{
    const std::unique_ptr<Target> target = std::move(m_target);
    if (!target)
        return;
    if (target->use == DataUse::Count)
        m_entries.append({target->storedName, target->fileTime, target->size});
    if (!target->file)
        return;
    QFileDevice& file = target->file->file();
    if (m_onFileRestored)
        m_onFileRestored(target->path, file);
    const QDateTime time = DosFileTime::toDateTime(quint32(target->fileTime));
    if (!file.flush())
        throw fileError(file.errorString());
    if (time.isValid())
        file.setFileTime(time, QFileDevice::FileModificationTime);
    try {
        target->file->commit();
    } catch (const EngineError& e) {
        throw fileError(e.message());
    }
    ++m_filesDone;
}

qint64 TBackupFile::readDataPart(QIODevice* out, DataUse use, const QString& fileName)
{
    char signature[sizeof Signature];
    m_input->read(signature, sizeof signature);
    if (std::memcmp(signature, Signature, sizeof Signature) != 0)
        throw BackupFileError(BackupFileError::InvalidArchiveType);
    qint64 produced = 0;
    while (m_continue) {
        const qint32 length = m_input->readInt32();
        if (length == 0)
            break;
        // No writer makes a block longer than a chunk: a longer one is damage.
        if (length < -ChunkSize || length > ChunkSize)
            throw BackupFileError(BackupFileError::CannotReadArchive);
        const int blockLength = length < 0 ? -length : length;
        m_input->read(m_packed.data(), blockLength);
        if (use == DataUse::Skip) {
            m_bytesDone += ChunkSize;
        } else {
            const char* data = m_packed.data();
            int size = blockLength;
            if (length > 0) {
                size = m_codec->inflate(m_packed.data(), blockLength, m_chunk.data());
                data = m_chunk.data();
            }
            // The header declares the size of all files together; an archive that decodes to more
            // is damaged or made to fill the disk. (A total of 2 GB or more is not declared.)
            m_bytesDecoded += size;
            if (m_totalSize < std::numeric_limits<qint32>::max() && m_bytesDecoded > m_totalSize)
                throw BackupFileError(BackupFileError::CannotReadArchive);
            if (out && out->write(data, size) != size)
                throw BackupFileError(BackupFileError::CannotReadFile);
            produced += size;
            m_bytesDone += size;
        }
        reportProgress(fileName, percentDone());
    }
    return produced;
}
