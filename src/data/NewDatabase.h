#pragma once

#include <QString>
#include <QStringList>

// Builds a complete, empty database directory: the shared tables, the template folders
// SAMPLE/STOCK (store-and-year tables), SAMPLE/SHARED (shared tables), SAMPLE/TRANSFER (the
// dBASE transfer templates), SAMPLE/Zoltshared and SAMPLE/Zoltyear (the accounting program's
// files), and the empty folders TRANSFER and TEMP.
class NewDatabase
{
public:
    enum class Existing {
        Refuse, // a directory that holds anything is refused
        Keep    // a non-empty directory is completed: files already there are left as they are
    };

    // Returns the files made. Raises EngineError with a Slovak message when the directory is not
    // empty (Refuse) or a file or folder cannot be made.
    static QStringList create(const QString& directory, Existing existing = Existing::Refuse);
};
