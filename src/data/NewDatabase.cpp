/*
 * Builds a new database tree after checking the target. The database-kind catalogue tables go in
 * the root first, then the template folders with their tables, then the empty TRANSFER and TEMP
 * folders. Each step adds the files it made to one returned list. With Keep, table files already
 * present are skipped, so a partly built tree can be completed. A failure partway raises and
 * leaves in place what was already made.
 */
#include "NewDatabase.h"

#include "AccountingTemplates.h"
#include "Catalogue.h"
#include "TransferTemplates.h"
#include "engine/EngineError.h"
#include "engine/TableFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// mkpath makes missing parents too and succeeds when the folder already exists; only a failure to
// make it raises.
QString makeFolder(const QString& parent, const QString& relative)
{
    const QString path = QDir(parent).filePath(relative);
    if (!QDir().mkpath(path))
        throw EngineError(QStringLiteral("Nepodarilo sa vytvorit priecinok %1").arg(QDir::toNativeSeparators(path)));
    return path;
}

// Only catalogue tables of the given kind are made, in catalogue order.
QStringList createTables(const QString& directory, DirectoryKind kind, bool keepExisting)
{
    QStringList made;
    for (const CatalogueTable& t : Catalogue::tables()) {
        if (t.directory != kind)
            continue;
        const QString path = TableFile::resolve(directory, t.fileName);
        if (keepExisting && TableFile::exists(path))
            continue;
        TableFile::create(path, t.def);
        made << path;
    }
    return made;
}

} // namespace

QStringList NewDatabase::create(const QString& directory, Existing existing)
{
    const QFileInfo info(directory);
    if (info.exists() && !info.isDir())
        throw EngineError(QStringLiteral("%1 nie je adresár.").arg(QDir::toNativeSeparators(directory)));
    // Hidden and system entries count too; a directory that does not exist yet passes this check
    // and is made below.
    if (existing == Existing::Refuse && info.isDir() &&
        !QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        throw EngineError(QStringLiteral("Adresár %1 nie je prázdny; novú databázu doň nemožno založiť.")
                              .arg(QDir::toNativeSeparators(directory)));
    const bool keep = existing == Existing::Keep;

    const QString root = makeFolder(directory, QStringLiteral("."));
    QStringList made = createTables(root, DirectoryKind::Database, keep);
    made += createTables(makeFolder(root, QStringLiteral("SAMPLE/STOCK")), DirectoryKind::StockYear, keep);
    // SAMPLE/SHARED repeats the root's database-kind tables, while SAMPLE/STOCK above gets the
    // store-and-year ones.
    made += createTables(makeFolder(root, QStringLiteral("SAMPLE/SHARED")), DirectoryKind::Database, keep);
    made += TransferTemplates::create(makeFolder(root, QStringLiteral("SAMPLE/TRANSFER")), keep);
    made += AccountingTemplates::create(makeFolder(root, QStringLiteral("SAMPLE/Zoltshared")),
                                        AccountingTemplates::sharedFiles(), keep);
    made += AccountingTemplates::create(makeFolder(root, QStringLiteral("SAMPLE/Zoltyear")),
                                        AccountingTemplates::yearFiles(), keep);
    // These two folders hold no files and are not in the returned list.
    makeFolder(root, QStringLiteral("TRANSFER"));
    makeFolder(root, QStringLiteral("TEMP"));
    return made;
}
