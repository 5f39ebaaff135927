/*
 * Lists the template files of the accounting folders as file names paired with compact field
 * lists, and creates them on disk. The two lists are built once on first use and handed out by
 * reference. create walks one of them in order: for each entry with fields it makes a real table
 * through TableFile, and for each placeholder it makes an empty file.
 */
#include "AccountingTemplates.h"

#include "FieldList.h"
#include "engine/EngineError.h"
#include "engine/SaveFileCommit.h"
#include "engine/TableFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QStringList namesOf(const QList<AccountingTemplates::File>& files)
{
    QStringList names;
    for (const auto& f : files)
        names << f.fileName;
    return names;
}

} // namespace

const QList<AccountingTemplates::File>& AccountingTemplates::sharedFiles()
{
    static const QList<File> files = {
        {QStringLiteral("Cftxt.dbf"), QStringLiteral("KOD C10, TEXT C60")},
        {QStringLiteral("Satxt.dbf"), QStringLiteral("KOD C10, TEXT C60")},
        {QStringLiteral("Skuska.dbf"), QStringLiteral("KOD C10, TEXT C60")},
        {QStringLiteral("Sptxt.dbf"), QStringLiteral("KOD C10, TEXT C60")},
        {QStringLiteral("Ucf.dbf"), QStringLiteral("UCET C10, NAZOV C40")},
        {QStringLiteral("Usuvahaa.dbf"), QStringLiteral("RIADOK N, TEXT C60, UCTY C80")},
        {QStringLiteral("Usuvahap.dbf"), QStringLiteral("RIADOK N, TEXT C60, UCTY C80")},
        {QStringLiteral("Uvyzas.dbf"), QStringLiteral("RIADOK N, TEXT C60, UCTY C80")},
        {QStringLiteral("Vykdef.dbf"), QStringLiteral("RIADOK N, TEXT C60, VZOREC C80")},
        {QStringLiteral("Vykdef.mdx"), QString()},
        {QStringLiteral("Vzstxt.dbf"), QStringLiteral("KOD C10, TEXT C60")},
    };
    return files;
}

const QList<AccountingTemplates::File>& AccountingTemplates::yearFiles()
{
    static const QList<File> files = {
        {QStringLiteral("Pohyby.db"), QStringLiteral("DOKLAD C10, DATUM D, UCETMD C10, UCETD C10, SUMA Y, TEXT C40")},
        {QStringLiteral("Pohyby.px"), QString()},
        {QStringLiteral("Stred.db"), QStringLiteral("KOD C6, NAZOV C30")},
        {QStringLiteral("Stred.px"), QString()},
        {QStringLiteral("Ucty.db"), QStringLiteral("UCET C10, NAZOV C40")},
        {QStringLiteral("Ucty.px"), QString()},
        {QStringLiteral("Ufaktury.dbf"), QStringLiteral("CISLO C10, INTFIRMA C10, DATUM D, SUMA N")},
        {QStringLiteral("Ufirmy.dbf"),
         QStringLiteral("INTFIRMA C10, ICO C8, DIC C14, NAME C30, STREET C30, CITY C20, ZIPCODE C6")},
        {QStringLiteral("Urfakta.db"), QStringLiteral("CISLO C10, INTFIRMA C10, DATUM D, SUMA Y")},
        {QStringLiteral("Urfakta.px"), QString()},
        {QStringLiteral("Urfaktb.db"), QStringLiteral("CISLO C10, RIADOK S, TEXT C40, SUMA Y")},
        {QStringLiteral("Urfaktb.px"), QString()},
        {QStringLiteral("Uuhrady.dbf"), QStringLiteral("CISLO C10, DATUM D, SUMA N")},
        {QStringLiteral("Uuhrady.mdx"), QString()},
        {QStringLiteral("Uuroky.dbf"), QStringLiteral("CISLO C10, UROK N")},
        {QStringLiteral("Uurokyb.dbf"), QStringLiteral("CISLO C10, UROK N")},
        {QStringLiteral("Ydoklady.dbf"), QStringLiteral("DOKLAD C10, DATUM D, SUMA N")},
        {QStringLiteral("Ystred.dbf"), QStringLiteral("KOD C6, NAZOV C30")},
        {QStringLiteral("Yucty.dbf"), QStringLiteral("UCET C10, NAZOV C40")},
    };
    return files;
}

QStringList AccountingTemplates::sharedFileNames()
{
    return namesOf(sharedFiles());
}

QStringList AccountingTemplates::yearFileNames()
{
    return namesOf(yearFiles());
}

// Each entry is checked on its own, so with keepExisting a missing index placeholder is still made
// next to an existing table. The first failure throws EngineError and ends the loop; files made
// before it stay on disk, and their paths are not returned.
QStringList AccountingTemplates::create(const QString& directory, const QList<File>& files, bool keepExisting)
{
    QStringList made;
    for (const File& f : files) {
        const QString path = TableFile::resolve(directory, f.fileName);
        if (keepExisting && QFileInfo::exists(path))
            continue;
        if (f.fields.isEmpty()) {
            // The empty placeholder goes through QSaveFile and commitSaveFile, and a non-empty
            // result from commitSaveFile is taken as the error. If opening already fails, the
            // file's own error string is used instead.
            QSaveFile placeholder(path);
            const QString error =
                placeholder.open(QIODevice::WriteOnly) ? commitSaveFile(placeholder) : placeholder.errorString();
            if (!error.isEmpty())
                throw EngineError(
                    QStringLiteral("Súbor %1 nemožno vytvoriť: %2").arg(QDir::toNativeSeparators(path), error));
        } else {
            // When the format is Sqlite, the first parsed field becomes the only key field, so the
            // list must yield at least one field; with "UCET C10, NAZOV C40" that key is UCET.
            // Other formats get no key.
            const FieldDefs fields = parseFieldList(f.fields);
            const QStringList key = TableFile::formatOf(path) == TableFile::Format::Sqlite
                                        ? QStringList{fields.first().name}
                                        : QStringList{};
            // The table definition has an empty name and no indexes; only its fields and key come
            // from the entry.
            TableFile::create(path, TableDef{QString(), fields, key, {}});
        }
        // The resolved path is recorded, not the bare file name of the entry.
        made << path;
    }
    return made;
}
