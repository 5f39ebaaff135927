#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The files a backup takes: the caller's list of names and wildcard patterns expanded into
// files. A pattern followed by " /s" also matches in every subdirectory.
class BackupFileList
{
public:
    struct File
    {
        QString path;       // as found on disk, for reading
        QString storedName; // as stored in the archive
        qint64 size = 0;
    };

    // Files only (hidden and system files included, directories never), each once, in the order
    // of the list; within one pattern by name, a directory's own files before those of its
    // subdirectories. Names match without regard to case. The archive itself is left out; with
    // onlyChanged only files whose archive attribute is set are taken.
    static QList<File> expand(const QStringList& patterns, const QString& archivePath, bool onlyChanged);
};
