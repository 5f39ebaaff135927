/*
 * Maps an archive's stored file name to a path inside a target directory, and tells whether the
 * folders leading to such a path include a symbolic link. resolve() splits the name into parts at
 * every separator, keeps only the last part or the cleaned folder parts, and joins them under the
 * target. leadsThroughLink() walks the path one folder at a time below the target.
 */
#include "exchange/RestorePath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {
bool isSeparator(QChar c)
{
    // ':' counts as a separator, so "a:b" splits into "a" and "b".
    return c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':');
}

bool isDotName(const QString& part)
{
    return part == QLatin1String(".") || part == QLatin1String("..");
}

// Leading, trailing or doubled separators give empty parts: "\x\" gives "", "x", "".
QStringList splitParts(const QString& name)
{
    QStringList parts;
    QString part;
    for (QChar c : name) {
        if (isSeparator(c)) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    return parts;
}

// The stored path without a drive letter and colon.
QString withoutDrive(const QString& name)
{
    // Only an ASCII letter before the colon counts as a drive; otherwise the colon is split like
    // any separator.
    const bool hasDrive =
        name.size() >= 2 && name.at(0).isLetter() && name.at(0).unicode() < 0x80 && name.at(1) == QLatin1Char(':');
    return hasDrive ? name.mid(2) : name;
}
} // namespace

std::optional<QString> RestorePath::resolve(const QString& storedName, const QString& targetDirectory, bool fullPath)
{
    if (storedName.contains(QChar(0)))
        return std::nullopt;
    QStringList parts = splitParts(fullPath ? withoutDrive(storedName) : storedName);
    // splitParts always returns at least one part, so takeLast() is never called on an empty list.
    const QString last = parts.takeLast();
    if (last.isEmpty() || isDotName(last))
        return std::nullopt;
    QStringList relative;
    if (fullPath) {
        for (const QString& part : parts) {
            if (part == QLatin1String(".."))
                return std::nullopt;
            if (!part.isEmpty() && part != QLatin1String("."))
                relative << part;
        }
    }
    relative << last;
    return QDir(targetDirectory).filePath(relative.join(QLatin1Char('/')));
}

bool RestorePath::leadsThroughLink(const QString& targetDirectory, const QString& path)
{
    const QDir target(targetDirectory);
    const QString relative = target.relativeFilePath(path);
    // Such a path is not checked for links at all.
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative))
        return false; // a name the caller chose outside the target directory
    QStringList folders = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The last part is the file itself and is left out, so a file that is itself a link does not
    // count.
    if (!folders.isEmpty())
        folders.removeLast();
    QString current = target.absolutePath();
    for (const QString& folder : folders) {
        current += QLatin1Char('/') + folder;
        // Each prefix is tested in turn: for "a/b/f" these are target/a, then target/a/b.
        if (QFileInfo(current).isSymLink())
            return true;
    }
    return false;
}
