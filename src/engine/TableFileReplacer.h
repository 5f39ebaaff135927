#pragma once

#include <QFile>
#include <QString>
#include <memory>

class QTemporaryFile;

// Replaces one file of a directory by a complete new file, the way every table file is replaced
// (copy from another installation, archive restore, package import).
//
// The new contents are written aside, into a temporary file in the same directory. commit() then
// settles what belongs to the file being replaced: a program killed while writing the old table
// leaves its SQLite journal beside it, and a journal left there would later be rolled back onto
// the new file. So the old table is opened and closed once (SQLite rolls back its own hot
// journal), any "-journal", "-wal" and "-shm" of the name is removed, and only then is the new
// file renamed over the old one. The old file is found without regard to letter case (the engine
// finds tables that way), so the new file never lands beside the one it replaces; it keeps the
// local spelling. A symbolic link of that name is replaced itself, never written through. A table
// file (".db", ".dbf") is held exclusively meanwhile (TableLocks): it is not replaced while it is
// open here or in another program.
//
// Failures raise EngineError with the file's name and the system's reason; the temporary file is
// removed when the replacer goes without commit().
class TableFileReplacer
{
public:
    enum class NameMatch { AnyCase, ExactCase };

    TableFileReplacer(const QString& directory, const QString& name, NameMatch match = NameMatch::AnyCase);
    ~TableFileReplacer();
    TableFileReplacer(const TableFileReplacer&) = delete;
    TableFileReplacer& operator=(const TableFileReplacer&) = delete;

    // The new file, open for writing.
    QFileDevice& file();
    // The path commit() replaces: the existing file of the name, or directory + name.
    QString targetPath() const;
    // Flushes the new file to disk and closes it; commit() does it when it has not been done.
    void finishWriting();
    // Settles the old file and renames the new file into place.
    void commit();

    // The existing entry of the directory named like name without regard to case (an exact
    // match first; a symbolic link counts, a dangling one too), or directory + name.
    static QString localPath(const QString& directory, const QString& name);
    // Copies source over the directory's file of that name.
    static void copy(const QString& source, const QString& directory, const QString& name);
    // Settles and removes what an SQLite program left beside the file at path (journals of any
    // letter case), so that a new file of that name starts clean. Raises EngineError when another
    // program still holds the table.
    static void settle(const QString& path);

private:
    QString m_directory;
    QString m_name;
    NameMatch m_match;
    std::unique_ptr<QTemporaryFile> m_file;
};
