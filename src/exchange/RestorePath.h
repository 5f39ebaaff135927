#pragma once

#include <QString>
#include <optional>

// Where a stored file goes when it is restored into a target directory. The result always lies
// inside the target directory: a stored name is split at "\", "/" and ":", so a name from
// another system cannot climb out of it or name an absolute path.
class RestorePath
{
public:
    // Without fullPath the target is the directory plus the stored name's last part. With
    // fullPath it is the directory plus the stored path without its drive part ("c:" and the
    // leading separators); empty and "." parts inside the path are dropped. Returns nothing
    // when the last part is empty, "." or "..", when any part is "..", or when the name holds a
    // zero character.
    static std::optional<QString> resolve(const QString& storedName, const QString& targetDirectory, bool fullPath);
    // Whether a folder on the way from the target directory to path (path lying inside it) is a
    // symbolic link: writing there could end outside the target directory.
    static bool leadsThroughLink(const QString& targetDirectory, const QString& path);
};
