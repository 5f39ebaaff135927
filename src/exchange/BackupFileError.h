#pragma once

#include "engine/UserError.h"

// A failure of the archive container: the error code and its text as TBackupFile reports them
// (1 "Cannot read file" ... 7 "Cannot create temporary file to save the file IDs"). Restore raises
// it for an unreadable archive (3) and a data part without signature (5); the other codes are
// reported through TBackupFile's error event.
class BackupFileError : public UserError
{
public:
    enum Code {
        CannotReadFile = 1,
        OverwritingFailed = 2,
        CannotReadArchive = 3,
        CannotWriteArchive = 4,
        InvalidArchiveType = 5,
        CompressionError = 6,
        CannotCreateFileIdList = 7,
    };

    explicit BackupFileError(int code) : BackupFileError(code, textOf(code)) {}
    BackupFileError(int code, const QString& text) : UserError(text), m_code(code) {}

    int code() const { return m_code; }
    const QString& text() const { return message(); }

    static QString textOf(int code)
    {
        switch (code) {
        case CannotReadFile:
            return QStringLiteral("Cannot read file");
        case OverwritingFailed:
            return QStringLiteral("Overwriting file failed");
        case CannotReadArchive:
            return QStringLiteral("Cannot read archive");
        case CannotWriteArchive:
            return QStringLiteral("Cannot write to archive");
        case InvalidArchiveType:
            return QStringLiteral("Invalid archive type");
        case CompressionError:
            return QStringLiteral("Compression error");
        case CannotCreateFileIdList:
            return QStringLiteral("Cannot create temporary file to save the file IDs");
        }
        return QString();
    }

private:
    int m_code;
};
