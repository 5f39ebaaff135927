/*
 * Holds the configuration of one running installation: which database alias, year and store are
 * open, where their table folders lie, and under which registry keys and ini sections settings
 * live. The constructor derives the version key and the ini and alias file names. loadSettings
 * then reads the chosen database's ini section, validates the year and store code, and resolves
 * the database and accounting directories through the alias file. openYear and useExistingYear
 * switch the year and store; openYear builds missing folders from sample templates via copyFiles,
 * which copies table files one at a time under the progress window.
 */
#include "TRukApplication.h"

#include "BusyCursor.h"

#include "Aliases.h"
#include "DataSetCsvWriter.h"
#include "DataSetXlsxWriter.h"
#include "FileChooser.h"
#include "Progress.h"
#include "Prompter.h"
#include "Registry.h"
#include "TVaxolException.h"
#include "data/AccountingTemplates.h"
#include "data/Catalogue.h"
#include "data/NewDatabase.h"
#include "engine/EngineError.h"
#include "engine/SaveFileCommit.h"
#include "engine/TableFile.h"
#include "engine/TableFileReplacer.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Ini section that records the chosen database; every other section is named after a database,
// which databaseNames relies on.
const QString kSystem = QStringLiteral("System");
const QString kSeparator = QStringLiteral("/");

// One table file to copy: the name is resolved in the source folder and written under the same
// name in the target folder.
struct CopyItem
{
    QString sourceDir;
    QString targetDir;
    QString name;
};

// Copies the files one by one through the progress window. A failure shows "Chyba pri
// kopírovaní!", closes the window and passes the error on; the remaining files are not copied.
template <typename CopyOne> void copyWithProgress(const QList<CopyItem>& items, int maximum, CopyOne copyOne)
{
    Progress& progress = Progress::current();
    progress.start(QStringLiteral("Prenos dátových súborov"), QStringLiteral("Kopírujem súbory  ..."), 0, maximum);
    try {
        for (const CopyItem& item : items) {
            progress.setText(QStringLiteral("Kopírujem súbor ") + item.name);
            // Stepping before the copy makes the gauge show 1 of 3 while the first of three files
            // is still being copied.
            progress.step();
            copyOne(item);
        }
    } catch (...) {
        // The gauge stays where the failed file left it instead of being filled. The bare rethrow
        // keeps the original exception type for the caller.
        progress.closeUnfinished();
        Prompter::current().ask(Prompter::defaultCaption(), QStringLiteral("Chyba pri kopírovaní!"),
                                Prompter::Icon::Error, Prompter::Ok);
        throw;
    }
    progress.finish();
}

} // namespace

// May throw TVaxolException from loadSettings, for an unknown alias or a bad year or store code;
// openWithFallback relies on that.
TRukApplication::TRukApplication(const Options& options)
    : m_defaultDatabase(QStringLiteral("Vaxol")), m_appTitle(QStringLiteral("Pelto Vaxol"))
{
    m_fileVersion = options.fileVersion.isEmpty() ? QStringLiteral(VAXOL_VERSION) : options.fileVersion;
    // Only major.minor reaches the registry key, so builds that share them share the registry
    // settings.
    m_versionKey = versionKeyOf(m_fileVersion);
    m_ini = std::make_unique<IniFile>(iniFileNameFor(options.iniFileName));
    // The default alias file name depends on the ini file name finally chosen, whether it came
    // from the options, the environment or the program folder.
    m_aliasFileName =
        options.aliasFileName.isEmpty() ? Aliases::defaultFileName(m_ini->fileName()) : options.aliasFileName;
    loadSettings(options.database);
}

TRukApplication::~TRukApplication() = default;

// Order of choice: an explicit name, then the VAXOL_INI environment variable, then the program's
// folder if it is writable, else a subfolder of the user's generic config location.
// applicationDirPath is asked only when an application object exists.
QString TRukApplication::iniFileNameFor(const QString& explicitName)
{
    if (!explicitName.isEmpty())
        return explicitName;
    const QString fromEnvironment = qEnvironmentVariable("VAXOL_INI");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString name = QStringLiteral("Vaxol.ini");
    if (QCoreApplication::instance()) {
        const QString programDir = QCoreApplication::applicationDirPath();
        if (QFileInfo(programDir).isWritable())
            return QDir(programDir).filePath(name);
    }
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("ZUB/Vaxol/") + name);
}

QString TRukApplication::versionKeyOf(const QString& fileVersion)
{
    // Example: "2.15.3" gives "2.15"; " 1.07 " gives "1.7" because the numbers are printed again;
    // "2" or "beta" gives "0.0" because the minor part is missing or not a number.
    const QStringList parts = fileVersion.trimmed().split(QLatin1Char('.'));
    bool okMajor = false;
    bool okMinor = false;
    const int major = parts.value(0).toInt(&okMajor);
    const int minor = parts.value(1).toInt(&okMinor);
    if (!okMajor || !okMinor)
        return QStringLiteral("0.0");
    return QStringLiteral("%1.%2").arg(major).arg(minor);
}

// An empty directory stays empty instead of becoming "/", so a path built on it is never rooted at
// the filesystem root.
QString TRukApplication::withSeparator(const QString& directory)
{
    if (directory.isEmpty() || directory.endsWith(QLatin1Char('/')) || directory.endsWith(QDir::separator()))
        return directory;
    return directory + kSeparator;
}

QStringList TRukApplication::sharedFiles()
{
    return Catalogue::sharedFiles();
}
QStringList TRukApplication::stockFiles()
{
    return Catalogue::stockFiles();
}
QStringList TRukApplication::accountingSharedFiles()
{
    return AccountingTemplates::sharedFileNames();
}
QStringList TRukApplication::accountingYearFiles()
{
    return AccountingTemplates::yearFileNames();
}

// ---- paths and keys ----

QString TRukApplication::getStockPath() const
{
    return buildStockPath(m_databasePath, m_year, m_stockId);
}

// Example: databasePath "/data/db", year " 2023", store " A1 " give "/data/db/2023/STOCKS/A1/". A
// blank store gives "/data/db/2023/STOCKS/", and a blank year drops the year and STOCKS parts.
QString TRukApplication::buildStockPath(const QString& databasePath, const QString& year, const QString& store)
{
    const QString trimmed = store.trimmed();
    return getStocksRoot(databasePath, year) + (trimmed.isEmpty() ? QString() : trimmed + kSeparator);
}

QString TRukApplication::getStocksRoot(const QString& databasePath, const QString& year)
{
    const QString trimmed = year.trimmed();
    return withSeparator(databasePath) + (trimmed.isEmpty() ? QString() : trimmed + QStringLiteral("/STOCKS/"));
}

QString TRukApplication::getStockPathForYear(const QString& year) const
{
    return buildStockPath(m_databasePath, year, m_stockId);
}

QString TRukApplication::getTransferPath() const
{
    // These fixed subfolders assume m_databasePath ends with a separator, which getAliasPath
    // returns.
    return m_databasePath + QStringLiteral("TRANSFER/");
}
QString TRukApplication::getTempPath() const
{
    return m_databasePath + QStringLiteral("TEMP/");
}
QString TRukApplication::getSampleStockPath() const
{
    return m_databasePath + QStringLiteral("SAMPLE/STOCK/");
}
QString TRukApplication::getSampleTransferPath() const
{
    return m_databasePath + QStringLiteral("SAMPLE/TRANSFER/");
}
QString TRukApplication::getSampleZoltSharedPath() const
{
    return m_databasePath + QStringLiteral("SAMPLE/Zoltshared/");
}
QString TRukApplication::getSampleZoltYearPath() const
{
    return m_databasePath + QStringLiteral("SAMPLE/Zoltyear/");
}

QString TRukApplication::getZoltYearPath() const
{
    // Stays empty when no accounting directory is known, so no year path is built on an empty
    // root.
    if (m_zoltPath.isEmpty())
        return {};
    return m_zoltPath + m_year.trimmed() + kSeparator;
}

QString TRukApplication::getRegistryKey() const
{
    // Backslash keys as the registry spells them; Registry::groupOf strips the common prefix and
    // turns the rest into settings groups.
    return QStringLiteral("Software\\ZUB\\Vaxol\\") + m_versionKey;
}
QString TRukApplication::getDirKey() const
{
    return getRegistryKey() + QStringLiteral("\\Adresar");
}
QString TRukApplication::getFormsKey(const QString& name) const
{
    // An empty name yields the Forms key itself; a name adds one more level below it.
    return getRegistryKey() + QStringLiteral("\\Forms") + (name.isEmpty() ? QString() : QStringLiteral("\\") + name);
}
QString TRukApplication::getExportKey() const
{
    return getRegistryKey() + QStringLiteral("\\Export");
}
QString TRukApplication::getImportKey() const
{
    return getRegistryKey() + QStringLiteral("\\Import");
}

QString TRukApplication::getCaption() const
{
    QString caption = QStringLiteral("Skladový informačný monitor za rok ") + m_year;
    if (!m_stockId.trimmed().isEmpty())
        caption += QStringLiteral(" a sklad ") + m_stockId;
    return caption;
}

QString TRukApplication::getTitleVersion() const
{
    return m_appTitle + QStringLiteral(" v") + m_fileVersion;
}

int TRukApplication::getYearNumber() const
{
    // toInt yields 0 for a year that is not a number.
    return m_year.trimmed().toInt();
}

QString TRukApplication::getStockCode4() const
{
    return stockCode4(m_stockId);
}

QString TRukApplication::stockCode4(const QString& store)
{
    // Example: "A1" becomes "  A1", a blank code becomes four spaces, and "ABCDE" becomes "BCDE"
    // because right(4) keeps only the last four characters.
    return (QStringLiteral("    ") + store.trimmed()).right(4);
}

// ---- configuration ----

void TRukApplication::loadSettings(const QString& database)
{
    // An explicit database wins over the System section's Database entry, which wins over the
    // default. A blank ini value also falls back to the default.
    m_databaseName = database;
    if (m_databaseName.isEmpty())
        m_databaseName = m_ini->readString(kSystem, QStringLiteral("Database"), m_defaultDatabase).trimmed();
    if (m_databaseName.isEmpty())
        m_databaseName = m_defaultDatabase;
    const QString& section = m_databaseName;

    // Throws for an unknown alias or one without a directory, in which case nothing below runs.
    m_databasePath = getAliasPath(m_databaseName);

    QString year = m_ini->readString(section, QStringLiteral("Year")).trimmed();
    if (year.isEmpty())
        year = QString::number(QDate::currentDate().year());
    const QString store = m_ini->readString(section, QStringLiteral("StockID"));
    // Validation runs before m_year and m_stockId are assigned, so a bad entry leaves the previous
    // year and store in place. The rethrown message adds the ini file and database, so the user
    // knows what to edit.
    try {
        checkYear(year);
        checkStoreCode(store);
    } catch (const TVaxolException& e) {
        throw TVaxolException(QStringLiteral("%1\nKonfiguračný súbor %2, databáza %3.")
                                  .arg(e.message(), QDir::toNativeSeparators(m_ini->fileName()), m_databaseName));
    }
    m_year = year;
    m_stockId = store;
    // Only YES, in any case and with spaces trimmed, turns detail on; a missing entry means NO.
    m_detailMode = m_ini->readString(section, QStringLiteral("Detail"), QStringLiteral("NO")).trimmed().toUpper() ==
                   QLatin1String("YES");
    m_stockOnly = m_ini->readBool(section, QStringLiteral("LenZasoby"), false);
    // The user is asked only when the ini has no entry; saveSettings writes the answer whenever it
    // runs.
    if (m_ini->valueExists(section, QStringLiteral("Obchodnik")))
        m_salesman = m_ini->readBool(section, QStringLiteral("Obchodnik"), true);
    else
        m_salesman = Prompter::current().confirm(QStringLiteral("Je táto inštalácia pre obchodníka ?"), m_appTitle);
    m_excelDir = m_ini->readString(section, QStringLiteral("Excel"));

    m_zoltAlias = m_ini->readString(section, QStringLiteral("ZoltAlias"), QStringLiteral("VAXOLZOLT"));
    // When the alias yields no path, the user is only warned and m_zoltPath keeps its value;
    // openYear then skips the accounting folders.
    const QString zolt = zoltPathOf(m_zoltAlias);
    if (zolt.isEmpty())
        Prompter::current().ask(m_appTitle, QStringLiteral("ZOLT databáza nie je definovaná."), Prompter::Icon::Warning,
                                Prompter::Ok);
    else
        m_zoltPath = zolt;
    // Without a known accounting directory the path stays empty: never the filesystem root.
    m_zoltPath = withSeparator(m_zoltPath);
}

bool TRukApplication::realProfit() const
{
    // Read from the ini on every call, not cached. Only an explicit N (any case, spaces ignored)
    // turns it off; a missing entry counts as Y.
    const QString value = m_ini->readString(m_databaseName, QStringLiteral("RealProfit"), QStringLiteral("Y"));
    return value.trimmed().compare(QLatin1String("N"), Qt::CaseInsensitive) != 0;
}

void TRukApplication::saveSettings()
{
    // Writes the current database's section and records that database in the System section, so
    // the next start opens it again.
    const QString& section = m_databaseName;
    m_ini->writeString(kSystem, QStringLiteral("Database"), m_databaseName);
    m_ini->writeString(section, QStringLiteral("Year"), m_year);
    m_ini->writeString(section, QStringLiteral("StockID"), m_stockId);
    m_ini->writeString(section, QStringLiteral("Detail"), m_detailMode ? QStringLiteral("YES") : QStringLiteral("NO"));
    m_ini->writeBool(section, QStringLiteral("Obchodnik"), m_salesman);
    m_ini->writeBool(section, QStringLiteral("LenZasoby"), m_stockOnly);
    m_ini->writeString(section, QStringLiteral("ZoltAlias"), m_zoltAlias);
}

QString TRukApplication::zoltPathOf(const QString& alias) const
{
    // Does not check that the alias exists; it returns the trimmed path from the alias file, and
    // loadSettings treats an empty result as undefined.
    const Aliases aliases(m_aliasFileName);
    return aliases.path(alias).trimmed();
}

QString TRukApplication::getAliasPath(const QString& alias) const
{
    Aliases::checkName(alias);
    const Aliases aliases(m_aliasFileName);
    if (!aliases.exists(alias))
        throw TVaxolException(QStringLiteral("Databáza %1 neexistuje").arg(alias));
    const QString path = aliases.path(alias).trimmed();
    // An alias without a directory would otherwise point at the filesystem root.
    if (path.isEmpty())
        throw TVaxolException(QStringLiteral("Databáza %1 nemá zadaný adresár.").arg(alias));
    return withSeparator(path);
}

// ---- year, store and files ----

void TRukApplication::makeFolder(const QString& path)
{
    // mkpath creates every missing parent and also succeeds when the folder already exists.
    if (!QDir().mkpath(path))
        throw TVaxolException(
            QStringLiteral("Nepodarilo sa vytvorit priecinok %1").arg(QDir::toNativeSeparators(path)));
}

namespace {

// Creates a missing folder and fills it from its template folder. When the copying fails, the
// folder made here is removed again, so that the next attempt starts afresh instead of finding
// a half-filled folder and taking it as complete.
void createFromTemplate(const QString& folder, const QString& templateDir, const QStringList& files,
                        void (*makeFolder)(const QString&))
{
    // An existing folder, even an empty one, counts as complete and is left untouched.
    if (QFileInfo(folder).isDir())
        return;
    makeFolder(folder);
    try {
        TRukApplication::copyFiles(templateDir, folder, files);
    } catch (...) {
        QDir(folder).removeRecursively();
        throw;
    }
}

} // namespace

namespace {

// A value as the messages quote it.
QString quoted(const QString& value)
{
    return QStringLiteral("„") + value + QStringLiteral("“");
}

} // namespace

void TRukApplication::checkYear(const QString& year)
{
    const QString trimmed = year.trimmed();
    // Exactly four ASCII digits are required after trimming: " 2023 " passes, while "023" or
    // "20a3" becomes 0 and fails the range test, as does any four-digit year outside
    // FirstYear..LastYear. The message quotes the input as given.
    bool digits = trimmed.size() == 4;
    for (const QChar c : trimmed)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int number = digits ? trimmed.toInt() : 0;
    if (number < FirstYear || number > LastYear)
        throw TVaxolException(QStringLiteral("Rok %1 nie je platný: rok má štyri číslice od %2 do %3.")
                                  .arg(quoted(year), QString::number(FirstYear), QString::number(LastYear)));
}

void TRukApplication::checkStoreCode(const QString& store)
{
    // A blank code passes and means no store, so buildStockPath adds no store folder. isLetter and
    // isDigit accept any Unicode letters and digits, not only ASCII.
    for (const QChar c : store.trimmed())
        if (!c.isLetter() && !c.isDigit())
            throw TVaxolException(QStringLiteral("Kód skladu %1 nie je platný: smie obsahovať len písmená a číslice.")
                                      .arg(quoted(store)));
}

void TRukApplication::openYear(const QString& database, const QString& year, const QString& store)
{
    // Year, store and alias are checked before anything else, so invalid input changes neither the
    // disk nor the settings.
    checkYear(year);
    checkStoreCode(store);
    const QString databasePath = getAliasPath(database);
    const QString storeFolder = buildStockPath(databasePath, year, store);
    // The store folder is made first; if its template copy fails, the folder is removed, the
    // exception propagates, and the open year stays as it was.
    createFromTemplate(storeFolder, databasePath + QStringLiteral("SAMPLE/STOCK/"), stockFiles(), &makeFolder);

    // Re-reading the target database's section picks up its accounting alias and flags; without a
    // section the current values carry over. The explicit database, year and store below then
    // override what loadSettings read.
    if (m_ini->sectionExists(database))
        loadSettings(database);
    m_databaseName = database;
    m_databasePath = databasePath;
    m_year = year.trimmed();
    m_stockId = store.trimmed();
    // Saved before the accounting folders are made, so a failure there still leaves the new year
    // recorded in the ini.
    saveSettings();

    if (m_zoltPath.isEmpty())
        return;
    // Shared accounting files go into the accounting root and year files into its year subfolder;
    // each folder is filled only if it is missing.
    createFromTemplate(m_zoltPath, getSampleZoltSharedPath(), accountingSharedFiles(), &makeFolder);
    createFromTemplate(getZoltYearPath(), getSampleZoltYearPath(), accountingYearFiles(), &makeFolder);
}

void TRukApplication::useExistingYear(const QString& year, const QString& store)
{
    // Unlike openYear, this creates and saves nothing: it only switches to a year and store whose
    // folder already exists in the current database.
    checkYear(year);
    checkStoreCode(store);
    const QString folder = buildStockPath(m_databasePath, year, store);
    if (!QFileInfo(folder).isDir())
        throw TVaxolException(
            QStringLiteral("Rok %1 so skladom %2 v databáze %3 neexistuje (%4).")
                .arg(year.trimmed(), quoted(store.trimmed()), m_databaseName, QDir::toNativeSeparators(folder)));
    m_year = year.trimmed();
    m_stockId = store.trimmed();
}

void TRukApplication::copyOneFile(const QString& sourceDir, const QString& targetDir, const QString& name)
{
    // The target is replaced only by a complete copy, after a journal that a crashed program left
    // beside the old table is settled: it would otherwise be rolled back onto the copy.
    try {
        TableFileReplacer::copy(TableFile::resolve(sourceDir, name), targetDir, name);
    } catch (const EngineError& e) {
        // Only the message is kept, so callers see the same exception type as for the other
        // failures in this class.
        throw TVaxolException(e.message());
    }
}

void TRukApplication::copyFiles(const QString& sourceDir, const QString& targetDir, const QStringList& files)
{
    QList<CopyItem> items;
    for (const QString& name : files)
        items.append({sourceDir, targetDir, name});
    // The gauge maximum is the number of names; an empty list opens and finishes the window
    // without copying anything.
    copyWithProgress(items, int(files.size()),
                     [](const CopyItem& item) { copyOneFile(item.sourceDir, item.targetDir, item.name); });
}

void TRukApplication::copyFromOtherInstallation()
{
    // Trimming happens before withSeparator, so a blank registry value stays empty and is caught
    // below rather than turning into "/".
    const QString other = withSeparator(Registry::readString(getDirKey(), QStringLiteral("InaInstal")).trimmed());
    if (other.isEmpty())
        throw TVaxolException(QStringLiteral("Adresár inej inštalácie nie je zadaný. Doplňte v časti Systém - "
                                             "Nastavenia adresárov"));
    if (!QFileInfo(other).isDir())
        throw TVaxolException(
            QStringLiteral("Adresár inej inštalácie %1 neexistuje.").arg(QDir::toNativeSeparators(other)));
    QList<CopyItem> items;
    for (const QString& name : sharedFiles())
        items.append({other, m_databasePath, name});
    // Year files come straight from the other installation's year folder, not its STOCKS tree:
    // "/old/" with year 2023 gives "/old/2023/". They go into the current store folder, such as
    // ".../2023/STOCKS/A1/".
    const QString otherYear = other + m_year.trimmed() + kSeparator;
    for (const QString& name : stockFiles())
        items.append({otherYear, getStockPath(), name});
    // All shared files are copied before any year file. A failure stops the rest, and files
    // already copied stay replaced.
    copyWithProgress(items, int(items.size()),
                     [](const CopyItem& item) { copyOneFile(item.sourceDir, item.targetDir, item.name); });
}

// ---- warehouse ----

void TRukApplication::loadWarehousePath()
{
    m_warehousePath = Registry::readString(getDirKey(), QStringLiteral("Sklad")).trimmed();
    if (m_warehousePath.isEmpty())
        throw TVaxolException(
            QStringLiteral("Cesta k údajom skladu nie je zadaná. Doplňte v časti Systém - Nastavenia adresárov"));
    // A separator is appended so that isWarehouseDir and later table lookups can append file names
    // directly.
    m_warehousePath = withSeparator(m_warehousePath);
    if (!isWarehouseDir(m_warehousePath)) {
        QString quoted = m_warehousePath;
        // Single quotes inside the path are doubled and the whole path is wrapped in single quotes
        // for the message: /a/b'c/ is shown as '/a/b''c/'.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        throw TVaxolException(QStringLiteral("Údaje skladu na zadanej ceste %1 sa nepodarilo identifikovať!")
                                  .arg(QLatin1Char('\'') + quoted + QLatin1Char('\'')));
    }
}

bool TRukApplication::isWarehouseDir(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    // A directory counts as warehouse data only if s_headio.dbf can be found there as
    // TableFile::resolve locates it.
    return QFileInfo(TableFile::resolve(withSeparator(path), QStringLiteral("s_headio.dbf"))).isFile();
}

// ---- export ----

QString TRukApplication::exportFilter()
{
    return QStringLiteral("Textové tabuľky pre Excel (*.csv) |*.csv|Zošity programu Excel (*.xlsx) |*.xlsx");
}

bool TRukApplication::exportDataSet(DataSet& dataSet, const QHash<QString, int>& columnWidths) const
{
    FileChooser::Request request;
    request.kind = FileChooser::Kind::Save;
    request.directory = m_excelDir;
    request.filter = exportFilter();
    request.defaultSuffix = QStringLiteral("csv");
    QString fileName = FileChooser::current().choose(request);
    // An empty name means the choice was abandoned: nothing is written, no message is shown, and
    // the result is false.
    if (fileName.isEmpty())
        return false;
    // A name without an extension gets .csv. Only an .xlsx extension, in any case, selects a
    // workbook; any other extension is written as CSV text.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".csv");
    const bool workbook = QFileInfo(fileName).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;

    QString error;
    // The busy cursor lasts until the function returns, including while the error box is shown.
    BusyCursor busy;
    try {
        if (workbook) {
            DataSetXlsxWriter writer;
            writer.setColumnWidths(columnWidths);
            writer.write(dataSet, fileName);
        } else {
            // QSaveFile writes to a temporary file that replaces the target only when committed,
            // so a failed CSV export leaves an existing file as it was. commitSaveFile returns the
            // error text, which is empty on success.
            QSaveFile file(fileName);
            if (!file.open(QIODevice::WriteOnly))
                error = file.errorString();
            else {
                DataSetCsvWriter().write(dataSet, file);
                error = commitSaveFile(file);
            }
        }
    } catch (const UserError& e) {
        error = e.message();
    }
    if (error.isEmpty())
        return true;
    Prompter::current().error(
        QStringLiteral("Súbor %1 sa nepodarilo zapísať: %2").arg(QDir::toNativeSeparators(fileName), error),
        m_appTitle);
    return false;
}

std::unique_ptr<TRukApplication> TRukApplication::openWithFallback(Options options)
{
    // If opening a database other than the default fails, the default database is opened instead.
    // When the default alias has no directory, a new database is first created in the user's
    // app-data folder and registered. The user is told which case applied.
    try {
        return std::make_unique<TRukApplication>(options);
    } catch (const TVaxolException& missing) {
        const QString defaultDatabase = QStringLiteral("Vaxol");
        // A failure of the default database itself, compared case-insensitively, is rethrown,
        // since there is nothing further to fall back to.
        if (options.database.compare(defaultDatabase, Qt::CaseInsensitive) == 0)
            throw;
        // The alias file is located the same way the constructor does, because the failed
        // constructor left no object to ask.
        Aliases aliases(options.aliasFileName.isEmpty()
                            ? Aliases::defaultFileName(TRukApplication::iniFileNameFor(options.iniFileName))
                            : options.aliasFileName);
        QString text = missing.message() + QStringLiteral(".\n");
        if (aliases.path(defaultDatabase).trimmed().isEmpty()) {
            const QString directory =
                QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(defaultDatabase);
            {
                // Scoped so that the busy cursor ends before the message box appears.
                BusyCursor busy;
                NewDatabase::create(directory, NewDatabase::Existing::Keep);
            }
            aliases.setPath(defaultDatabase, TRukApplication::withSeparator(directory));
            text += QStringLiteral("Nová databáza %1 je založená v adresári %2.")
                        .arg(defaultDatabase, QDir::toNativeSeparators(directory));
        } else {
            text += QStringLiteral("Pokračujem s databázou %1 (%2).")
                        .arg(defaultDatabase, QDir::toNativeSeparators(aliases.path(defaultDatabase)));
        }
        Prompter::current().message(text, Prompter::defaultCaption());
        options.database = defaultDatabase;
        // The retry uses the same ini and alias files and can still throw, for example for a bad
        // year in the default database's ini section.
        return std::make_unique<TRukApplication>(options);
    }
}

QStringList TRukApplication::databaseNames() const
{
    QStringList databases;
    // Every ini section except System, in any case, is listed as a database.
    for (const QString& section : ini().sections())
        if (section.compare(QStringLiteral("System"), Qt::CaseInsensitive) != 0)
            databases << section;
    // The open database is put first when the ini has no section for it yet, for example before
    // saveSettings has run.
    if (!databases.contains(databaseName(), Qt::CaseInsensitive))
        databases.prepend(databaseName());
    return databases;
}
