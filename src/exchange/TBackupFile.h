#pragma once

#include "exchange/ArchiveBlockCodec.h"

#include <QFileDevice>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class ArchiveInput;
class ArchiveOutput;
class QSaveFile;

// The archive container of the data packages. backup() packs a list of files into one archive
// (optionally split into volume files "name.002", "name.003", ...); restore() writes them back
// into a target directory. Each file is cut into chunks of 16384 bytes, every chunk compressed
// on its own with zlib or stored unchanged when it does not compress.
//
// Archive layout (32-bit little-endian integers; names are length-prefixed bytes):
//   title length, title, total size, file count,
//   entries: name length, name, file time (MS-DOS), data part,
//   volume markers "NEXT:DISK" + three digits (no time, no data part), end marker 0.
// Data part: "EC2\0", blocks (length n > 0: zlib stream of n bytes; n < 0: -n stored bytes), 0.
//
// The archive (all its volumes) is written aside and takes the place of an archive of that name
// only when the backup succeeded. A restored file replaces the target's file of that name in any
// letter case through a rename, after a journal left beside an old table is settled
// (TableFileReplacer); it never writes through a symbolic link. A volume chain that is not
// 2, 3, 4, ... and data beyond the total size the header declares are damage (code 3).
//
// Errors are reported after the operation through the error handler, or else as an error box
// of the Prompter. restore() throws BackupFileError for an unreadable archive (code 3) and for a
// data part without signature that is not being restored (code 5).
class TBackupFile
{
public:
    enum BackupModeType { bmAll, bmIncremental };
    enum CompressionLevelType { clFastest, clNone, clDefault, clMax };
    enum RestoreModeType { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };

    // After every block and at the start and end; clearing cont stops the operation.
    using ProgressHandler = std::function<void(const QString& fileName, int percent, bool& cont)>;
    // Volume diskId is needed next; clearing cont stops the operation.
    using NeedDiskHandler = std::function<void(quint16 diskId, bool& cont)>;
    // Before a file is restored: may change the target name and the decision.
    using RestoreFileHandler = std::function<void(QString& fileName, qint32 fileTime, bool& doRestore)>;
    // After a file was written, before its time is set.
    using FileRestoredHandler = std::function<void(const QString& fileName, QFileDevice& file)>;
    // Replaces the error box.
    using ErrorHandler = std::function<void(int error, const QString& errorText)>;

    // Pass as the archive name to write to, or read from, the stream set with setStream().
    static QString streamName() { return QStringLiteral(":STREAM"); }
    // The archive name of a volume: the extension replaced by "." + three digits (volume >= 2).
    static QString volumeName(const QString& archive, int volume);

    // One stored file, as contents() reports it.
    struct Entry
    {
        QString name;
        qint32 fileTime = 0;
        qint64 size = 0;
    };

    TBackupFile();
    ~TBackupFile();
    TBackupFile(const TBackupFile&) = delete;
    TBackupFile& operator=(const TBackupFile&) = delete;

    QString version() const { return QStringLiteral("5.10"); }
    void setVersion(const QString&) {}
    QString backupTitle() const { return m_backupTitle; }
    void setBackupTitle(const QString& title) { m_backupTitle = title; }
    BackupModeType backupMode() const { return m_backupMode; }
    // bmIncremental turns setArchiveFlag on.
    void setBackupMode(BackupModeType mode);
    CompressionLevelType compressionLevel() const { return m_compressionLevel; }
    void setCompressionLevel(CompressionLevelType level) { m_compressionLevel = level; }
    RestoreModeType restoreMode() const { return m_restoreMode; }
    void setRestoreMode(RestoreModeType mode) { m_restoreMode = mode; }
    // Maximum volume size in bytes; 0 = one volume of any size. Not used for streams.
    qint64 maxSize() const { return m_maxSize; }
    void setMaxSize(qint64 bytes) { m_maxSize = bytes; }
    bool setArchiveFlag() const { return m_setArchiveFlag; }
    void setSetArchiveFlag(bool on) { m_setArchiveFlag = on; }
    bool restoreFullPath() const { return m_restoreFullPath; }
    void setRestoreFullPath(bool on) { m_restoreFullPath = on; }
    bool saveFileId() const { return m_saveFileId; }
    void setSaveFileId(bool on) { m_saveFileId = on; }
    // The stream used for the archive name ":STREAM" (not owned; open for writing to back up,
    // for reading to restore).
    void setStream(QIODevice* stream) { m_stream = stream; }

    void setOnProgress(ProgressHandler handler) { m_onProgress = std::move(handler); }
    void setOnNeedDisk(NeedDiskHandler handler) { m_onNeedDisk = std::move(handler); }
    void setOnRestoreFile(RestoreFileHandler handler) { m_onRestoreFile = std::move(handler); }
    void setOnFileRestored(FileRestoredHandler handler) { m_onFileRestored = std::move(handler); }
    void setOnError(ErrorHandler handler) { m_onError = std::move(handler); }

    // Packs the files (names or wildcard patterns, " /s" for subdirectories too) into the archive.
    bool backup(const QStringList& files, const QString& archive);
    // Restores the archive's files into the target directory; false without a message when the
    // archive does not exist.
    bool restore(const QString& archive, const QString& targetDirectory);
    // The files the archive holds (the file-ID list left out), with the size of each decoded.
    QList<Entry> contents(const QString& archive);

    // The outcome of the last operation: error code (0 = none) and text, files restored.
    int lastError() const { return m_error; }
    QString lastErrorText() const { return m_errorText; }
    int filesDone() const { return m_filesDone; }

private:
    enum class ReadPurpose { Restore, List };
    enum class DataUse { Skip, Count, Write };
    struct Target;

    void startOperation();
    void finishOperation();
    void setError(int code, const QString& text);
    void reportProgress(const QString& fileName, int percent);
    int percentDone() const;
    bool askForDisk(int volume);

    void writeArchive(const QStringList& files, const QString& archive);
    void writeDataPart(QFileDevice& file, qint64 size, const QString& archive);
    void endVolume(const QString& archive);

    bool readArchive(const QString& archive, const QString& targetDirectory, ReadPurpose purpose);
    void readEntries(const QString& archive, const QString& targetDirectory, ReadPurpose purpose);
    void openNextVolume(const QString& archive, int volume);
    bool shouldRestore(const QString& target, qint32 fileTime) const;
    void startTarget(const QString& storedName, qint32 fileTime, const QString& targetDirectory);
    void continueTarget();
    void finishTarget();
    qint64 readDataPart(QIODevice* out, DataUse use, const QString& fileName);

    QString m_backupTitle;
    BackupModeType m_backupMode = bmAll;
    CompressionLevelType m_compressionLevel = clFastest;
    RestoreModeType m_restoreMode = rmAll;
    qint64 m_maxSize = 0;
    bool m_setArchiveFlag = false;
    bool m_restoreFullPath = false;
    bool m_saveFileId = false;
    QIODevice* m_stream = nullptr;

    ProgressHandler m_onProgress;
    NeedDiskHandler m_onNeedDisk;
    RestoreFileHandler m_onRestoreFile;
    FileRestoredHandler m_onFileRestored;
    ErrorHandler m_onError;

    // State of one operation.
    bool m_continue = true;
    int m_error = 0;
    QString m_errorText;
    qint64 m_totalSize = 0;
    qint64 m_bytesDone = 0;
    qint64 m_bytesDecoded = 0;
    int m_filesDone = 0;
    int m_volume = 1;
    int m_blocksInVolume = 0;
    std::unique_ptr<ArchiveOutput> m_output;
    std::unique_ptr<ArchiveInput> m_input;
    std::unique_ptr<Target> m_target;
    std::unique_ptr<ArchiveBlockCodec> m_codec;
    QList<Entry> m_entries;

    // The two chunk buffers: what is read, and what it is compressed or inflated into.
    std::array<char, ArchiveBlockCodec::ChunkSize> m_chunk;
    std::array<char, ArchiveBlockCodec::ChunkSize> m_packed;
};
