#pragma once

#include <QString>

// The archive attribute of a file, which incremental backups go by. Our file systems have no
// such attribute, so clearing it records the file's modification time and size in an extended
// attribute; a file counts as changed (attribute set) while that record is missing or no longer
// matches. Where the file system keeps no extended attributes every file counts as changed.
class ArchiveAttribute
{
public:
    static bool isSet(const QString& path);
    // False when the record cannot be written.
    static bool clear(const QString& path);
};
