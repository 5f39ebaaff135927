/*
 * Expands backup patterns into files. expand trims each entry, strips a trailing " /s" switch and
 * splits the rest into a directory and a name pattern. Expansion walks the directories and keeps
 * the set of stored names already taken, which both removes duplicates across patterns and leaves
 * out the archive itself.
 */
#include "exchange/BackupFileList.h"

#include "exchange/ArchiveAttribute.h"
#include "exchange/ArchiveName.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace {
const QLatin1String SubdirectoriesSwitch(" /s");

class Expansion
{
public:
    // The archive's name is stored the same way as every file's, so the two compare directly. With
    // no archive path, the name stays empty and matches no file.
    Expansion(const QString& archivePath, bool onlyChanged)
        : m_archiveName(archivePath.isEmpty() ? QString()
                                              : ArchiveName::stored(QFileInfo(archivePath).absoluteFilePath())),
          m_onlyChanged(onlyChanged)
    {
    }

    void addMatches(const QDir& directory, const QString& pattern, bool subdirectories)
    {
        for (const QFileInfo& info :
             sorted(directory.entryInfoList({nameFilter(pattern)}, QDir::Files | QDir::Hidden | QDir::System)))
            add(info);
        if (!subdirectories)
            return;
        // Symbolic links to directories are not followed, so a link cannot make the walk loop.
        const QFileInfoList subdirs =
            directory.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const QFileInfo& info : sorted(subdirs))
            addMatches(QDir(info.filePath()), pattern, true);
    }

    QList<BackupFileList::File> files;

private:
    void add(const QFileInfo& info)
    {
        const QString path = info.absoluteFilePath();
        const QString storedName = ArchiveName::stored(path);
        // Stored names are lower case, so two files whose names differ only in case map to one
        // name and only the first is taken.
        if (storedName == m_archiveName || m_taken.contains(storedName))
            return;
        // The attribute is read only for files that pass the name checks, and a skipped unchanged
        // file is not marked as taken.
        if (m_onlyChanged && !ArchiveAttribute::isSet(path))
            return;
        m_taken.insert(storedName);
        files.append({path, storedName, info.size()});
    }

    // By name without regard to case, the same in every locale.
    static QFileInfoList sorted(QFileInfoList list)
    {
        std::sort(list.begin(), list.end(), [](const QFileInfo& a, const QFileInfo& b) {
            const int order = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
            // Names equal without regard to case fall back to a case-sensitive order, so "A.txt"
            // sorts before "a.txt" and the result never depends on the input order.
            return order != 0 ? order < 0 : a.fileName() < b.fileName();
        });
        return list;
    }

    // Patterns know "*" and "?" only: a "[" in a name is a plain character.
    static QString nameFilter(const QString& pattern)
    {
        QString filter = pattern;
        // QDir filters treat "[" as the start of a character set. "a[1].dbf" becomes "a[[]1].dbf"
        // so that it matches literally.
        return filter.replace(QLatin1String("["), QLatin1String("[[]"));
    }

    QString m_archiveName;
    bool m_onlyChanged;
    QSet<QString> m_taken;
};
} // namespace

QList<BackupFileList::File> BackupFileList::expand(const QStringList& patterns, const QString& archivePath,
                                                   bool onlyChanged)
{
    Expansion expansion(archivePath, onlyChanged);
    for (QString entry : patterns) {
        entry = entry.trimmed();
        // The switch matches in any letter case, so "*.dbf /S" also searches subdirectories.
        const bool subdirectories = entry.endsWith(SubdirectoriesSwitch, Qt::CaseInsensitive);
        if (subdirectories)
            entry = entry.left(entry.size() - SubdirectoriesSwitch.size()).trimmed();
        if (entry.isEmpty())
            continue;
        const QFileInfo info(entry);
        // An entry that ends in a separator names no files and is skipped.
        if (info.fileName().isEmpty())
            continue;
        // A relative pattern is resolved against the current directory.
        expansion.addMatches(QDir(info.absolutePath()), info.fileName(), subdirectories);
    }
    return expansion.files;
}
