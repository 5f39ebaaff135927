#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The template files of the separate accounting program (ZOLT) that a new year or store gets
// when its accounting folders are missing. The program is outside the system: only the firm
// table Ufirmy.dbf is read (INTFIRMA, ICO, DIC, NAME, STREET, CITY, ZIPCODE); the other tables
// carry a small structure of their own, and the index files (.px, .mdx), whose content lives
// inside our table files, are empty placeholders so that the file sets stay complete.
class AccountingTemplates
{
public:
    struct File
    {
        QString fileName;
        QString fields; // compact field list (FieldList.h); empty for an index placeholder
    };

    // The shared files (11) and the year files (19), in the order they are copied.
    static const QList<File>& sharedFiles();
    static const QList<File>& yearFiles();
    static QStringList sharedFileNames();
    static QStringList yearFileNames();

    // Creates the files of a set in a directory; with keepExisting, files already there are
    // left alone. Returns the files made.
    static QStringList create(const QString& directory, const QList<File>& files, bool keepExisting = false);
};
