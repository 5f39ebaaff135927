/*
 * Moves data between installations as ".dat" archives. An export takes the installation lock,
 * writes an "Export.ini" header with kind, year and date into TEMP, and archives it with the
 * kind's table files; a group export first copies its tables into a temporary folder and trims
 * them there through an in-memory SQLite database with every copy attached. An import takes the
 * same lock, restores the archive into a fresh temporary folder, checks header and table
 * structures, and only then copies files over the local ones or, for the analysis kind, replaces
 * rows. It ends by re-indexing and rebuilding summaries, and the registry remembers last folders
 * and the export number.
 */
#include "exchange/TDataPort.h"

#include "app/FileChooser.h"
#include "app/IniFile.h"
#include "app/InstallationLock.h"
#include "app/MainDataReleased.h"
#include "app/Progress.h"
#include "app/Prompter.h"
#include "app/Registry.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "data/Catalogue.h"
#include "data/TdmoVaxol.h"
#include "engine/EngineError.h"
#include "engine/SqliteDb.h"
#include "engine/TableFile.h"
#include "engine/TableFileReplacer.h"
#include "exchange/BackupFileError.h"
#include "exchange/TBackupFile.h"
#include "summary/TDBA.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// The header's file name both in TEMP and inside a package; an import looks for it under this name
// in the restored folder, so export and import must agree on it.
const QString kHeaderFile = QStringLiteral("Export.ini");
// The single INI section both sides use; an import refuses a header without it.
const QString kHeaderSection = QStringLiteral("Vaxol EXPORT");
const QString kExportFailed = QStringLiteral("Export údajov neprebehol korektne !");
const QString kImportFailed = QStringLiteral("Import údajov neprebehol korektne !");
const QString kErrorCaption = QStringLiteral("CHYBA!");

// The Part's message with the cause on the next line.
QString withCause(const QString& message, const QString& cause)
{
    // With an empty cause the message stands alone; otherwise, e.g. kImportFailed with a
    // missing-table text, the box shows two lines.
    return cause.isEmpty() ? message : message + QLatin1Char('\n') + cause;
}

bool isTable(const QString& fileName)
{
    // The suffix test ignores case, so "Plan.DB" counts as a table while memo files such as
    // "Navstevy.mb" do not and are skipped by the structure checks and the row replacement.
    return QFileInfo(fileName).suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) == 0;
}

QStringList fieldNames(const TableDef& def)
{
    // Names are upper-cased so fields differing only in letter case still match; the list keeps
    // field order, and QStringList equality compares in order, so reordered fields count as a
    // different structure.
    QStringList names;
    for (const FieldDef& field : def.fields)
        names << field.name.toUpper();
    return names;
}

// Runs the archive with its errors collected into text instead of a box.
void collectErrors(TBackupFile& archive, QString& text)
{
    // Each reported error replaces the previous one, so only the last survives; the lambda holds a
    // reference to text, which must outlive every use of the archive, as both callers' locals do.
    archive.setOnError([&text](int, const QString& error) { text = error; });
}

} // namespace

QString TDataPort::kindName(Kind kind)
{
    // Any value other than Group or Analysis falls through to "ALLDATA", the TYP EXPORTU an import
    // compares with.
    switch (kind) {
    case Kind::Group:
        return QStringLiteral("SKUPINA");
    case Kind::Analysis:
        return QStringLiteral("ANALYZA");
    case Kind::AllData:
        break;
    }
    return QStringLiteral("ALLDATA");
}

QStringList TDataPort::packageFiles(Kind kind)
{
    // A group package carries no memo files and no plan; Analysis carries three tables with their
    // ".mb" memo files plus Plan.db; AllData carries all 17 names.
    if (kind == Kind::Group)
        return {QStringLiteral("Cisel.db"),    QStringLiteral("Zakazn.db"), QStringLiteral("Zakskup.db"),
                QStringLiteral("Pohyby.db"),   QStringLiteral("Tovary.db"), QStringLiteral("Tovskup.db"),
                QStringLiteral("Skladpol.db"), QStringLiteral("Zasoby.db"), QStringLiteral("ZasSkup.db"),
                QStringLiteral("Firmy.db")};
    if (kind == Kind::Analysis)
        return {QStringLiteral("Navstevy.db"), QStringLiteral("Navstevy.mb"), QStringLiteral("Jednania.db"),
                QStringLiteral("Jednania.mb"), QStringLiteral("Zakarty.db"),  QStringLiteral("Zakarty.mb"),
                QStringLiteral("Plan.db")};
    return {QStringLiteral("Cisel.db"),    QStringLiteral("Zakarty.db"),  QStringLiteral("Zakazn.db"),
            QStringLiteral("Zakskup.db"),  QStringLiteral("Navstevy.db"), QStringLiteral("Navstevy.mb"),
            QStringLiteral("Jednania.db"), QStringLiteral("Jednania.mb"), QStringLiteral("Zakarty.mb"),
            QStringLiteral("Pohyby.db"),   QStringLiteral("Tovary.db"),   QStringLiteral("Tovskup.db"),
            QStringLiteral("Skladpol.db"), QStringLiteral("Zasoby.db"),   QStringLiteral("ZasSkup.db"),
            QStringLiteral("Plan.db"),     QStringLiteral("Firmy.db")};
}

TDataPort::TDataPort(TRukApplication& app) : m_app(app) {}

QString TDataPort::directoryOf(const QString& fileName) const
{
    // A memo file is placed by its table: "Navstevy.mb" becomes "Navstevy.db" for the catalogue
    // lookup, so both files land in the same directory.
    const QString tableFile = QFileInfo(fileName).completeBaseName() + QStringLiteral(".db");
    const CatalogueTable* table = Catalogue::find(tableFile);
    // Only tables the catalogue files under the stock-year directory go to the stock path; unknown
    // names and all others go to the database path.
    return table && table->directory == DirectoryKind::StockYear ? m_app.getStockPath() : m_app.databasePath();
}

QString TDataPort::proposedName(Kind kind) const
{
    if (kind == Kind::Analysis)
        return QStringLiteral("Navstevy");
    // E.g. a stored Number of 5 proposes "Vaxol5"; without the registry value the default 1 gives
    // "Vaxol1".
    return QStringLiteral("Vaxol%1").arg(Registry::value(m_app.getExportKey(), QStringLiteral("Number"), 1).toInt());
}

void TDataPort::writeHeader(Kind kind) const
{
    // The TEMP folder is created if absent before the header is written into it.
    QDir().mkpath(m_app.getTempPath());
    const QString path = m_app.getTempPath() + kHeaderFile;
    // Removing the old header first keeps keys of an earlier export from surviving in the
    // rewritten file.
    QFile::remove(path);
    IniFile header(path);
    header.writeString(kHeaderSection, QStringLiteral("TYP EXPORTU"), kindName(kind));
    header.writeString(kHeaderSection, QStringLiteral("ROK"), m_app.year().trimmed());
    header.writeString(kHeaderSection, QStringLiteral("DATUM"),
                       QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    // The file's existence afterwards is the only check that the header was written; without it
    // the archive would carry no header and every import of it would be refused.
    if (!QFileInfo(path).isFile())
        throw TVaxolException(QStringLiteral("Súbor %1 sa nepodarilo zapísať.").arg(QDir::toNativeSeparators(path)));
}

bool TDataPort::exportPackage(Kind kind, const QString& file)
{
    const QFileInfo chosen(file);
    // The extension is replaced, not appended: "pack/Shop.zip" becomes "pack/Shop.dat";
    // completeBaseName keeps inner dots, so "a.b.zip" gives "a.b.dat".
    const QString archiveName =
        chosen.absolutePath() + QLatin1Char('/') + chosen.completeBaseName() + QStringLiteral(".dat");
    Progress& progress = Progress::current();
    QString error;
    try {
        // The lock lives only for the try block, so it is released before any error box appears
        // and before the registry is updated.
        const InstallationLock lock(m_app, InstallationLock::Reach::Database);
        // The group code is checked before the header or any copy is made, so a wrong code fails
        // before any work is done.
        if (kind == Kind::Group)
            requireGroup();
        writeHeader(kind);
        progress.start(kind == Kind::Analysis ? QStringLiteral("Export návštev")
                                              : QStringLiteral("Export dátových súborov"),
                       QStringLiteral("Exportujem súbory  ..."), 0, 100);
        // The header is the archive's first file, followed by the kind's tables in packageFiles
        // order.
        QStringList files{m_app.getTempPath() + kHeaderFile};
        // Made for every kind but used only for a group; as a QTemporaryDir it is removed with its
        // copies when the try block ends, after the archive was written.
        QTemporaryDir prepared(m_app.getTempPath() + QStringLiteral("group-XXXXXX"));
        if (kind == Kind::Group) {
            if (!prepared.isValid())
                throw TVaxolException(prepared.errorString());
            // prepareGroup's own progress texts replace the export text, which is set back once
            // the copies are ready.
            prepareGroup(prepared.path());
            progress.setText(QStringLiteral("Exportujem súbory  ..."));
        }
        for (const QString& name : packageFiles(kind))
            files << TableFile::resolve(kind == Kind::Group ? prepared.path() : directoryOf(name), name);
        TBackupFile archive;
        collectErrors(archive, error);
        archive.setOnProgress([&progress](const QString& name, int percent, bool&) {
            progress.setText(QStringLiteral("%1 %2 %").arg(QFileInfo(name).fileName()).arg(percent));
            progress.setPosition(percent);
        });
        // The generic message is used only when backup failed without reporting a cause through
        // collectErrors.
        if (!archive.backup(files, archiveName) && error.isEmpty())
            error = QStringLiteral("Balík %1 sa nepodarilo zapísať.").arg(QDir::toNativeSeparators(archiveName));
    } catch (const std::runtime_error& e) {
        const auto* known = dynamic_cast<const TVaxolException*>(&e);
        const auto* engine = dynamic_cast<const EngineError*>(&e);
        // TVaxolException and EngineError supply their own message text; any other runtime_error
        // falls back to what().
        error = known ? known->message() : engine ? engine->message() : QString::fromUtf8(e.what());
    }
    if (!error.isEmpty()) {
        // The function returns here before any registry value changes.
        progress.closeUnfinished();
        Prompter::current().error(withCause(kExportFailed, error), kErrorCaption);
        return false;
    }
    Registry::setValue(m_app.getExportKey(), QStringLiteral("Adresar"),
                       QDir::toNativeSeparators(chosen.absolutePath() + QLatin1Char('/')));
    // Only a full-data export advances the number, so after "Vaxol5" the next proposal is
    // "Vaxol6"; group and analysis exports leave it.
    if (kind == Kind::AllData)
        Registry::setValue(m_app.getExportKey(), QStringLiteral("Number"),
                           Registry::value(m_app.getExportKey(), QStringLiteral("Number"), 1).toInt() + 1);
    progress.finish();
    return true;
}

QString TDataPort::packageFilter()
{
    // The "description|pattern" form handed to FileChooser as its filter.
    return QStringLiteral("Export súbory|*.dat");
}

bool TDataPort::exportCommand(Kind kind, const Hooks& hooks)
{
    QString proposed = proposedName(kind);
    if (kind == Kind::Group) {
        int code = 0;
        QString name;
        // A missing chooseGroup hook cancels just like the user's refusal.
        if (!hooks.chooseGroup || !hooks.chooseGroup(code, name))
            return false;
        // Stored before the dialog so exportPackage, reached only after it, checks and prepares
        // that code.
        setGroup(code);
        // The group's name is only the proposed file name: separators in it name no folder.
        proposed = name.trimmed();
        // E.g. a group named "North/East: A" proposes "North_East_ A".
        for (const QChar c : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')})
            proposed.replace(c, QLatin1Char('_'));
    }
    // Lives until the function returns, so the main data stays released through both dialog and
    // export and is restored on every return path.
    const MainDataReleased<Hooks> released(hooks);
    const QString file = choosePackage(true, proposed);
    // An empty name means the dialog was cancelled and nothing is exported.
    return !file.isEmpty() && exportPackage(kind, file);
}

bool TDataPort::importCommand(Kind kind, const Hooks& hooks)
{
    // Set before the dialog; importPackage sets it again for callers that reach it directly.
    m_app.setExchangeType(kindName(kind));
    const MainDataReleased<Hooks> released(hooks);
    const QString file = choosePackage(false, QString());
    return !file.isEmpty() && importPackage(kind, file);
}

QString TDataPort::choosePackage(bool save, const QString& proposed) const
{
    FileChooser::Request request;
    request.kind = save ? FileChooser::Kind::Save : FileChooser::Kind::Open;
    // Export and import remember their folders under separate registry keys, each written back
    // only after a successful run.
    request.directory =
        Registry::value(save ? m_app.getExportKey() : m_app.getImportKey(), QStringLiteral("Adresar")).toString();
    request.fileName = proposed;
    request.filter = packageFilter();
    request.defaultSuffix = QStringLiteral("dat");
    return FileChooser::current().choose(request);
}

QString TDataPort::checkTables(Kind kind, const QString& folder) const
{
    for (const QString& name : packageFiles(kind)) {
        // Memo files get no check here; they are copied later only if present.
        if (!isTable(name))
            continue;
        const QString restored = TableFileReplacer::localPath(folder, name);
        // A missing table refuses the import, whereas the later copy step would silently skip a
        // missing file.
        if (!QFileInfo(restored).isFile())
            return QStringLiteral("V balíku chýba tabuľka %1.").arg(name);
        try {
            const TableDef def = TableFile::readDef(restored);
            // Extra, missing or reordered fields against the catalogue's definition refuse the
            // package.
            if (fieldNames(def) != fieldNames(Catalogue::table(name).def))
                return QStringLiteral("Tabuľka %1 v balíku nemá štruktúru tabuľky %2.")
                    .arg(name, Catalogue::table(name).name());
        } catch (const EngineError& e) {
            // A table that cannot be read refuses the package with the engine's message instead of
            // propagating.
            return e.message();
        }
    }
    return {};
}

void TDataPort::requireGroup() const
{
    // A code that names no customer group would make a package without customers that looks
    // like a good one.
    const QString path = TableFile::resolve(m_app.databasePath(), QStringLiteral("Cisel.db"));
    SqliteDb db(path, true);
    // The inner table name is quoted and spliced in, while the code is bound as a parameter; DRUH
    // = 1 is the same code-list kind the plan's customer-group choices filter on.
    SqlStatement find = db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE DRUH = 1 AND KOD = ?")
                                       .arg(SqliteDb::quoteName(TableFile::innerTableName(db, path))));
    find.bind(1, m_group);
    // No row means no code-list entry of that kind carries the code, which refuses the export.
    if (!find.step())
        throw TVaxolException(QStringLiteral("Skupina zákazníkov %1 nie je v číselníku.").arg(m_group));
}

void TDataPort::prepareGroup(const QString& folder) const
{
    Progress& progress = Progress::current();
    progress.setText(QStringLiteral("Pripravujem súbory ..."));
    SqliteDb db(QStringLiteral(":memory:"));
    QHash<QString, QString> tables; // file name -> schema.table in db
    for (const QString& name : packageFiles(Kind::Group)) {
        progress.setText(QStringLiteral("Pripravujem súbor ") + name);
        progress.step();
        // Each file is copied into folder first, so the deletes below touch only the copies, never
        // the live tables.
        TableFileReplacer::copy(TableFile::resolve(directoryOf(name), name), folder, name);
        const QString path = TableFileReplacer::localPath(folder, name);
        // Schemas are t0, t1, ... by insertion order, giving each attached copy a unique prefix;
        // Cisel.db, first in the list, becomes t0.
        const QString schema = QStringLiteral("t%1").arg(tables.size());
        // All copies hang off one in-memory connection, so one transaction spans every statement
        // below.
        db.attach(path, schema);
        SqliteDb one(path, true);
        // A separate connection to the copy finds its inner table name, stored as schema plus
        // quoted name for splicing into SQL.
        tables.insert(name, schema + QLatin1Char('.') + SqliteDb::quoteName(TableFile::innerTableName(one, path)));
    }
    // Keeps the rows whose customer (field) is a key of the customer table, as a join on the
    // customer would: a row without a customer goes, and a blank key matches nothing (NOT IN
    // over a list holding a null would keep every row).
    const auto keepCustomers = [&db, &tables](const QString& file, const QString& field, const QString& customerTable,
                                              const QString& condition) {
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IS NULL OR %2 NOT IN "
                               "(SELECT INTFIRMA FROM %3 WHERE INTFIRMA IS NOT NULL%4)")
                    .arg(tables.value(file), field, tables.value(customerTable), condition));
    };
    // Thirteen assignments, PRICE and PRICE1 to PRICE12, all set to 0 in every goods row.
    QStringList prices{QStringLiteral("PRICE = 0")};
    for (int month = 1; month <= 12; ++month)
        prices << QStringLiteral("PRICE%1 = 0").arg(month);
    SqlTransaction transaction(db);
    // The group's members, then their movements and firms.
    keepCustomers(QStringLiteral("Zakazn.db"), QStringLiteral("INTFIRMA"), QStringLiteral("Zakskup.db"),
                  QStringLiteral(" AND SKUPINA = %1").arg(m_group));
    keepCustomers(QStringLiteral("Pohyby.db"), QStringLiteral("INTFIRMA"), QStringLiteral("Zakazn.db"), QString());
    // Firms match through IDCIS against the remaining customer keys.
    keepCustomers(QStringLiteral("Firmy.db"), QStringLiteral("IDCIS"), QStringLiteral("Zakazn.db"), QString());
    // Stock tables are emptied but stay in the package, so the import's table check still finds
    // every file.
    db.exec(QStringLiteral("DELETE FROM %1").arg(tables.value(QStringLiteral("Zasoby.db"))));
    db.exec(QStringLiteral("DELETE FROM %1").arg(tables.value(QStringLiteral("ZasSkup.db"))));
    progress.setText(QStringLiteral("Upravujem súbor tovarov ..."));
    db.exec(QStringLiteral("UPDATE %1 SET %2")
                .arg(tables.value(QStringLiteral("Tovary.db")), prices.join(QStringLiteral(", "))));
    transaction.commit();
}

void TDataPort::replaceAnalysis(const QString& folder) const
{
    // A short-lived connection used only to read a file's inner table name.
    const auto innerName = [](const QString& path) {
        SqliteDb db(path, true);
        return TableFile::innerTableName(db, path);
    };
    SqliteDb db(QStringLiteral(":memory:"));
    const QString customers = TableFile::resolve(m_app.databasePath(), QStringLiteral("Zakazn.db"));
    // The local customer table, attached once; its keys decide which package rows are taken.
    db.attach(customers, QStringLiteral("known"));
    const QString known =
        QStringLiteral("SELECT INTFIRMA FROM known.%1").arg(SqliteDb::quoteName(innerName(customers)));
    QStringList statements;
    int n = 0;
    for (const QString& name : packageFiles(Kind::Analysis)) {
        if (!isTable(name))
            continue;
        const QString local = TableFile::resolve(directoryOf(name), name);
        const QString restored = TableFileReplacer::localPath(folder, name);
        // Local and package copies of each table get paired schemas l0/p0, l1/p1, ... in
        // packageFiles order.
        const QString localSchema = QStringLiteral("l%1").arg(n);
        const QString packageSchema = QStringLiteral("p%1").arg(n++);
        db.attach(local, localSchema);
        db.attach(restored, packageSchema);
        // Columns come from the catalogue, so the INSERT and its SELECT list the same fields and
        // any other column of either file is left out.
        QStringList columns;
        for (const FieldDef& field : Catalogue::table(name).def.fields)
            columns << SqliteDb::quoteName(field.name);
        // Plan rows of customer groups (INTFIRMA 0) are this installation's own.
        const QString customerRows =
            name == QLatin1String("Plan.db") ? QStringLiteral(" AND INTFIRMA <> 0") : QString();
        const QString target = localSchema + QLatin1Char('.') + SqliteDb::quoteName(innerName(local));
        // "WHERE 1 = 1" lets the optional plan condition be appended unchanged; for Plan.db both
        // delete and insert carry " AND INTFIRMA <> 0". Package rows whose INTFIRMA is no local
        // customer are not inserted.
        statements << QStringLiteral("DELETE FROM %1 WHERE 1 = 1%2").arg(target, customerRows)
                   << QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3.%4 WHERE INTFIRMA IN (%5)%6")
                          .arg(target, columns.join(QLatin1Char(',')), packageSchema,
                               SqliteDb::quoteName(innerName(restored)), known, customerRows);
    }
    // All statements are built before any runs, and every table's delete and insert commit
    // together in one transaction.
    SqlTransaction transaction(db);
    for (const QString& statement : statements)
        db.exec(statement);
    transaction.commit();
}

bool TDataPort::importPackage(Kind kind, const QString& file)
{
    m_app.setExchangeType(kindName(kind));
    Progress& progress = Progress::current();
    // Every refusal closes the progress, shows one box and returns false.
    const auto refuse = [&progress](const QString& text, const QString& caption) {
        progress.closeUnfinished();
        Prompter::current().error(text, caption);
        return false;
    };
    // Held until return, covering re-indexing and summary rebuilding too.
    std::unique_ptr<InstallationLock> lock;
    try {
        lock = std::make_unique<InstallationLock>(m_app, InstallationLock::Reach::Database);
    } catch (const TVaxolException& e) {
        return refuse(withCause(kImportFailed, e.message()), kErrorCaption);
    }
    progress.start(QStringLiteral("Import dátových súborov"), QStringLiteral("Importujem súbory  ..."), 0, 100);

    // Into a fresh folder inside TEMP, on the same disk as the tables.
    QDir().mkpath(m_app.getTempPath());
    // A header an export left in TEMP is removed; the import reads its header only from the
    // restored folder.
    QFile::remove(m_app.getTempPath() + kHeaderFile);
    // Fresh for each import, so no file of an earlier restore can pass for part of this package;
    // removed with its contents on return.
    QTemporaryDir folder(m_app.getTempPath() + QStringLiteral("import-XXXXXX"));
    if (!folder.isValid())
        return refuse(withCause(kImportFailed, folder.errorString()), kErrorCaption);
    QString error;
    // A name that is no existing file skips the restore; the empty folder then fails the header
    // check below.
    if (QFileInfo(file).isFile()) {
        TBackupFile archive;
        collectErrors(archive, error);
        try {
            if (!archive.restore(file, folder.path()) && error.isEmpty())
                error = QStringLiteral("Balík %1 sa nedá prečítať.").arg(QDir::toNativeSeparators(file));
        } catch (const BackupFileError& e) {
            // The archive's own error type supplies the cause text.
            error = e.text();
        }
    }
    if (!error.isEmpty())
        return refuse(withCause(kImportFailed, error), kErrorCaption);

    // The header: the kind and this installation's year.
    const QString headerPath = TableFileReplacer::localPath(folder.path(), kHeaderFile);
    const IniFile header(headerPath);
    // A missing file or section means the archive is not one this export wrote.
    if (!QFileInfo(headerPath).isFile() || !header.sectionExists(kHeaderSection))
        return refuse(QStringLiteral("Chyba identifikácie súboru. ") + kImportFailed, QStringLiteral("Import údajov"));
    // Both values are trimmed before comparing; a group package offered to the full-data import,
    // or one from another year, is refused.
    if (header.readString(kHeaderSection, QStringLiteral("TYP EXPORTU")).trimmed() != kindName(kind) ||
        header.readString(kHeaderSection, QStringLiteral("ROK")).trimmed() != m_app.year().trimmed())
        return refuse(QStringLiteral("Súbor nezodpovedá požadovanému typu importu. ") + kImportFailed,
                      QStringLiteral("Import údajov"));
    // Only after header and structures pass does anything local change.
    const QString problem = checkTables(kind, folder.path());
    if (!problem.isEmpty())
        return refuse(withCause(kImportFailed, problem), kErrorCaption);

    try {
        if (kind == Kind::Analysis) {
            progress.setText(QStringLiteral("Aktualizujem analýzu zákazníkov."));
            replaceAnalysis(folder.path());
        } else {
            // Files are replaced one at a time in package order; a file absent from the package,
            // which after checkTables can only be a memo file, leaves the local one.
            for (const QString& name : packageFiles(kind)) {
                const QString restored = TableFileReplacer::localPath(folder.path(), name);
                if (QFileInfo(restored).isFile())
                    TableFileReplacer::copy(restored, directoryOf(name), name);
            }
        }
    } catch (const EngineError& e) {
        return refuse(withCause(kImportFailed, e.message()), kErrorCaption);
    }
    // The folder is remembered only after a successful import.
    Registry::setValue(m_app.getImportKey(), QStringLiteral("Adresar"),
                       QDir::toNativeSeparators(QFileInfo(file).absolutePath() + QLatin1Char('/')));
    // The progress closes before re-indexing and summary rebuilding, which still run under the
    // lock.
    progress.finish();
    TdmoVaxol::reindexAll(m_app);
    TDBA(m_app).buildSummaries();
    return true;
}
