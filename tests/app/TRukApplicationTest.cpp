/*
 * Tests the application object against the fixture's temporary installation. It covers reading and
 * storing configuration settings and building store, alias, registry and accounting paths. It also
 * covers creating or copying a year's folders, finding a warehouse folder, and refusing malformed
 * years and store codes before any file is touched. Messages go through the scripted prompter and
 * progress, whose recorded texts, icons and counts the tests check.
 */
#include "AppFixture.h"

#include "app/IniFile.h"
#include "app/Registry.h"
#include "app/TVaxolException.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using testsupport::readFile;

namespace {

QStringList filesIn(const QString& dir)
{
    // Lists only the files of a folder, sorted without regard to case, so the list can be compared
    // with a sorted list of expected names.
    QStringList files = QDir(dir).entryList(QDir::Files);
    files.sort(Qt::CaseInsensitive);
    return files;
}

QStringList sorted(QStringList list)
{
    list.sort(Qt::CaseInsensitive);
    return list;
}

const QString kSalesmanQuestion = QStringLiteral("Je táto inštalácia pre obchodníka ?");
const QString kNoZolt = QStringLiteral("ZOLT databáza nie je definovaná.");

} // namespace

using TRukApplicationTest = AppFixture;

TEST_F(TRukApplicationTest, SalesmanIsAskedOnceAndStoredAtSave)
{
    // The queued Yes answers the salesman question, which is asked because no setting exists yet;
    // saveSettings stores it as OBCHODNIK=1 along with the database name, so the second start does
    // not ask again.
    prompter.answerNext(Prompter::Yes);
    {
        auto app = makeApp();
        EXPECT_TRUE(app->salesman());
        EXPECT_EQ(prompter.texts().count(kSalesmanQuestion), 1);
        EXPECT_EQ(prompter.shown().first().caption, QStringLiteral("Pelto Vaxol"));
        app->saveSettings();
    }
    prompter.clear();
    auto again = makeApp();
    EXPECT_TRUE(again->salesman());
    EXPECT_FALSE(prompter.texts().contains(kSalesmanQuestion));
    const IniFile ini(iniFile());
    EXPECT_EQ(ini.readString(QStringLiteral("vaxol"), QStringLiteral("OBCHODNIK")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(QStringLiteral("System"), QStringLiteral("Database")), QStringLiteral("Vaxol"));
}

TEST_F(TRukApplicationTest, SettingsOfTheDatabaseSection)
{
    struct Case
    {
        const char* detail;
        bool daily;
    };
    // Detail turns on daily mode only when it is yes in some letter case; every other value, the
    // empty one included, turns it off.
    for (const Case c : {Case{"YES", true}, Case{"yes", true}, Case{"yEs", true}, Case{"NO", false}, Case{"ano", false},
                         Case{"", false}}) {
        writeIni(QStringLiteral("[system]\ndatabase=VAXOL\n[Vaxol]\ndetail=%1\nobchodnik=0\nlenzasoby=1\n"
                                "StockID= 12 \nYear=\nExcel=/tmp/excel\n")
                     .arg(QString::fromLatin1(c.detail)));
        auto app = makeApp();
        EXPECT_EQ(app->detailMode(), c.daily) << c.detail;
        EXPECT_FALSE(app->salesman());
        EXPECT_TRUE(app->stockOnly());
        // An empty Year falls back to the current year, and StockID is trimmed and right-aligned
        // to four characters, giving "  12".
        EXPECT_EQ(app->year(), QString::number(QDate::currentDate().year()));
        EXPECT_EQ(app->excelDir(), QStringLiteral("/tmp/excel"));
        EXPECT_EQ(app->getStockCode4(), QStringLiteral("  12"));
        EXPECT_EQ(app->getStockPath(), databaseDir() + app->year() + QStringLiteral("/STOCKS/12/"));
    }
    EXPECT_FALSE(prompter.texts().contains(kSalesmanQuestion));
}

TEST_F(TRukApplicationTest, RealProfitIsSwitchedOffOnlyByN)
{
    // One rule for the goods window, the transfer and the summaries: "N" in any letter case.
    struct Case
    {
        const char* line;
        bool real;
    };
    // Only N, trimmed and in any case, turns real profit off; a missing key, an empty value, Y and
    // No all keep it on.
    for (const Case c :
         {Case{"", true}, Case{"RealProfit=Y\n", true}, Case{"RealProfit=N\n", false}, Case{"realprofit=n\n", false},
          Case{"RealProfit= n \n", false}, Case{"RealProfit=No\n", true}, Case{"RealProfit=\n", true}}) {
        writeIni(QStringLiteral("[System]\nDatabase=Vaxol\n[Vaxol]\nObchodnik=0\n") + QString::fromLatin1(c.line));
        EXPECT_EQ(makeApp()->realProfit(), c.real) << c.line;
    }
}

TEST_F(TRukApplicationTest, StoreCodesAndStockPaths)
{
    // The four-character code right-aligns the trimmed code with spaces, keeps the last four
    // characters of a longer code (ABCDEF gives CDEF), and gives four spaces for an empty one.
    EXPECT_EQ(TRukApplication::stockCode4(QStringLiteral("1")), QStringLiteral("   1"));
    EXPECT_EQ(TRukApplication::stockCode4(QStringLiteral(" 12 ")), QStringLiteral("  12"));
    EXPECT_EQ(TRukApplication::stockCode4(QStringLiteral("ABCDEF")), QStringLiteral("CDEF"));
    EXPECT_EQ(TRukApplication::stockCode4(QString()), QStringLiteral("    "));

    // The stock path adds a missing separator after the base, trims the code and leaves out empty
    // parts: a blank code drops the code folder, and an empty year drops both the year and the
    // STOCKS level.
    EXPECT_EQ(TRukApplication::buildStockPath(QStringLiteral("/d"), QStringLiteral("2024"), QStringLiteral(" 7 ")),
              QStringLiteral("/d/2024/STOCKS/7/"));
    EXPECT_EQ(TRukApplication::buildStockPath(QStringLiteral("/d/"), QStringLiteral("2024"), QStringLiteral("  ")),
              QStringLiteral("/d/2024/STOCKS/"));
    EXPECT_EQ(TRukApplication::buildStockPath(QStringLiteral("/d/"), QString(), QStringLiteral("7")),
              QStringLiteral("/d/7/"));

    auto app = makeApp();
    app->setYear(QStringLiteral("2023"));
    // setStockId trims the code, and the caption names the store only while a code is set.
    app->setStockId(QStringLiteral(" 05 "));
    EXPECT_EQ(app->stockId(), QStringLiteral("05"));
    EXPECT_EQ(app->getCaption(), QStringLiteral("Skladový informačný monitor za rok 2023 a sklad 05"));
    EXPECT_EQ(app->getStockPathForYear(QStringLiteral("2022")), databaseDir() + QStringLiteral("2022/STOCKS/05/"));
    EXPECT_EQ(app->getTransferPath(), databaseDir() + QStringLiteral("TRANSFER/"));
    app->setStockId(QString());
    EXPECT_EQ(app->getCaption(), QStringLiteral("Skladový informačný monitor za rok 2023"));
}

TEST_F(TRukApplicationTest, AliasPathsGetTheirSeparator)
{
    setAlias(QStringLiteral("Druha"), path(QStringLiteral("other")));
    auto app = makeApp();
    EXPECT_EQ(app->databasePath(), databaseDir());
    // Alias paths get a trailing separator and alias names match in any case; an unknown alias
    // raises TVaxolException with a message that names it.
    EXPECT_EQ(app->getAliasPath(QStringLiteral("DRUHA")), path(QStringLiteral("other/")));
    try {
        app->getAliasPath(QStringLiteral("Chyba"));
        FAIL() << "an unknown alias must raise";
    } catch (const TVaxolException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Databáza Chyba neexistuje"));
    }
    // An alias without a directory never stands for the filesystem root.
    setAlias(QStringLiteral("Prazdna"), QString());
    EXPECT_THROW(app->getAliasPath(QStringLiteral("Prazdna")), TVaxolException);

    // A configuration that names a database with no alias stops the application at start.
    writeIni(QStringLiteral("[System]\nDatabase=Nikde\n"));
    EXPECT_THROW(makeApp(), TVaxolException);
}

TEST_F(TRukApplicationTest, RegistryKeyUsesMajorAndMinorOnly)
{
    struct Case
    {
        const char* version;
        const char* key;
    };
    // Only the first two numeric parts form the key; a version whose first part is not a number,
    // or an empty version, gives 0.0.
    for (const Case c : {Case{"1.0.3.0", "1.0"}, Case{"1.0.7.12", "1.0"}, Case{"2.11.0.0", "2.11"}, Case{"x.1", "0.0"},
                         Case{"", "0.0"}})
        EXPECT_EQ(TRukApplication::versionKeyOf(QString::fromLatin1(c.version)), QString::fromLatin1(c.key))
            << c.version;

    auto first = makeApp(QStringLiteral("1.0.3.0"));
    auto second = makeApp(QStringLiteral("1.0.9.4"));
    EXPECT_EQ(first->getRegistryKey(), QStringLiteral("Software\\ZUB\\Vaxol\\1.0"));
    EXPECT_EQ(first->getFormsKey(QStringLiteral("Hlavny")), QStringLiteral("Software\\ZUB\\Vaxol\\1.0\\Forms\\Hlavny"));
    EXPECT_EQ(first->getTitleVersion(), QStringLiteral("Pelto Vaxol v1.0.3.0"));
    Registry::setValue(first->getDirKey(), QStringLiteral("Excel"), QStringLiteral("/x"));
    EXPECT_EQ(Registry::readString(second->getDirKey(), QStringLiteral("Excel")), QStringLiteral("/x"));
    EXPECT_EQ(Registry::readString(makeApp(QStringLiteral("1.1.0.0"))->getDirKey(), QStringLiteral("Excel")),
              QString());
}

TEST_F(TRukApplicationTest, OpenYearCreatesTheStoreAndAccountingFoldersOnce)
{
    // Registering VAXOLZOLT gives an accounting path, so no warning about a missing accounting
    // database is shown.
    setAlias(QStringLiteral("VAXOLZOLT"), path(QStringLiteral("zolt")));
    auto app = makeApp();
    EXPECT_FALSE(prompter.texts().contains(kNoZolt));
    EXPECT_EQ(app->zoltPath(), path(QStringLiteral("zolt/")));

    // Opening the year fills the store folder from the sample templates and also creates the
    // shared accounting files and the accounting year folder. Each copy is one progress operation,
    // three in all, and the progress is closed afterwards. The year and the trimmed store code are
    // saved in the configuration.
    app->openYear(QStringLiteral("Vaxol"), QStringLiteral("2024"), QStringLiteral(" 3 "));
    const QString store = databaseDir() + QStringLiteral("2024/STOCKS/3/");
    EXPECT_EQ(app->getStockPath(), store);
    EXPECT_EQ(filesIn(store), sorted(TRukApplication::stockFiles()));
    EXPECT_EQ(filesIn(path(QStringLiteral("zolt"))), sorted(TRukApplication::accountingSharedFiles()));
    EXPECT_EQ(filesIn(app->getZoltYearPath()), sorted(TRukApplication::accountingYearFiles()));
    EXPECT_EQ(app->getZoltYearPath(), path(QStringLiteral("zolt/2024/")));
    EXPECT_EQ(readFile(store + QStringLiteral("Pohyby.db")),
              readFile(databaseDir() + QStringLiteral("SAMPLE/STOCK/Pohyby.db")));
    EXPECT_EQ(progress.captions.count(QStringLiteral("Prenos dátových súborov")), 3);
    EXPECT_TRUE(progress.texts.contains(QStringLiteral("Kopírujem súbor Zasoby.db")));
    EXPECT_FALSE(progress.isOpen());

    const IniFile ini(iniFile());
    EXPECT_EQ(ini.readString(QStringLiteral("Vaxol"), QStringLiteral("Year")), QStringLiteral("2024"));
    EXPECT_EQ(ini.readString(QStringLiteral("Vaxol"), QStringLiteral("StockID")), QStringLiteral("3"));

    // An existing folder is taken as it is: nothing is copied over it.
    QFile::remove(store + QStringLiteral("Plan.db"));
    // Comparing the progress start count before and after the second open shows that an existing
    // store folder is not copied again, and the removed file stays missing.
    const int starts = progress.starts;
    app->openYear(QStringLiteral("Vaxol"), QStringLiteral("2024"), QStringLiteral("3"));
    EXPECT_EQ(progress.starts, starts);
    EXPECT_FALSE(QFileInfo::exists(store + QStringLiteral("Plan.db")));
}

TEST_F(TRukApplicationTest, MissingTemplateStopsWithCopyError)
{
    // Without one sample template the copy fails: the error names the file, one Error message is
    // shown and the progress is closed. The year is not switched, and the partly made store folder
    // is removed.
    QFile::remove(databaseDir() + QStringLiteral("SAMPLE/STOCK/Sumar.db"));
    auto app = makeApp();
    prompter.clear();
    try {
        app->openYear(QStringLiteral("Vaxol"), QStringLiteral("2031"), QStringLiteral("1"));
        FAIL() << "a missing template must stop the switch";
    } catch (const TVaxolException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Sumar.db"))) << e.message().toStdString();
    }
    ASSERT_EQ(prompter.texts(), QStringList{QStringLiteral("Chyba pri kopírovaní!")});
    EXPECT_EQ(prompter.shown().first().icon, Prompter::Icon::Error);
    EXPECT_FALSE(progress.isOpen());
    // The selection stays, and the half-made store folder is gone, so a retry starts afresh.
    EXPECT_NE(app->year(), QStringLiteral("2031"));
    EXPECT_FALSE(QFileInfo::exists(databaseDir() + QStringLiteral("2031/STOCKS/1")));
}

TEST_F(TRukApplicationTest, WithoutAccountingAliasNoAccountingFoldersAreMade)
{
    // Without an accounting alias, a warning is shown once at start and both accounting paths are
    // empty.
    writeIni(QStringLiteral("[Vaxol]\nObchodnik=0\n"));
    auto app = makeApp();
    EXPECT_EQ(prompter.texts().count(kNoZolt), 1);
    EXPECT_EQ(prompter.shown().last().icon, Prompter::Icon::Warning);
    EXPECT_EQ(app->zoltPath(), QString());
    EXPECT_EQ(app->getZoltYearPath(), QString());

    // Snapshot of the fixture folder's entries; after the open, nothing new may appear at this
    // level or at the filesystem root.
    const QStringList before = QDir(path(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    app->openYear(QStringLiteral("Vaxol"), QStringLiteral("2024"), QStringLiteral("1"));
    EXPECT_EQ(progress.starts, 1); // the store folder only
    EXPECT_EQ(QDir(path(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/2024")));
}

TEST_F(TRukApplicationTest, CopyFromOtherInstallation)
{
    auto app = makeApp();
    // Without the InaInstal registry setting, the copy raises TVaxolException.
    EXPECT_THROW(app->copyFromOtherInstallation(), TVaxolException);

    // The other installation keeps its year files directly in the year folder.
    const QString other = path(QStringLiteral("other"));
    const QString sample = databaseDir() + QStringLiteral("SAMPLE/");
    ASSERT_TRUE(QDir().mkpath(other + QStringLiteral("/2024")));
    // Shared files go at the top of the other installation, and the store files, in lower case, go
    // directly into its 2024 folder; each file's content names its origin so the copies can be
    // recognised.
    for (const QString& f : TRukApplication::sharedFiles())
        m_dir.write(QStringLiteral("other/") + f, "shared " + f.toUtf8());
    for (const QString& f : TRukApplication::stockFiles())
        m_dir.write(QStringLiteral("other/2024/") + f.toLower(), "year " + f.toUtf8());
    Registry::setValue(app->getDirKey(), QStringLiteral("InaInstal"), other);
    app->openYear(QStringLiteral("Vaxol"), QStringLiteral("2024"), QStringLiteral("2"));

    // With the step count reset, the copy must set 21 as its maximum and take exactly 21 steps;
    // the year file written in lower case arrives in the store as WklZakaz.db.
    progress.steps = 0;
    app->copyFromOtherInstallation();
    EXPECT_EQ(progress.maximum(), 21);
    EXPECT_EQ(progress.steps, 21);
    EXPECT_EQ(readFile(databaseDir() + QStringLiteral("Navstevy.db")), QByteArray("shared Navstevy.db"));
    EXPECT_EQ(readFile(app->getStockPath() + QStringLiteral("WklZakaz.db")), QByteArray("year WklZakaz.db"));
}

TEST_F(TRukApplicationTest, WarehouseDirectory)
{
    auto app = makeApp();
    // Returns the message loadWarehousePath raised, or an empty string when it succeeded.
    const auto messageOf = [&] {
        try {
            app->loadWarehousePath();
            return QString();
        } catch (const TVaxolException& e) {
            return e.message();
        }
    };
    EXPECT_EQ(messageOf(),
              QStringLiteral("Cesta k údajom skladu nie je zadaná. Doplňte v časti Systém - Nastavenia adresárov"));

    const QString dir = path(QStringLiteral("sklad o'neill"));
    QDir().mkpath(dir);
    Registry::setValue(app->getDirKey(), QStringLiteral("Sklad"), dir);
    // A folder without the marker file is refused: the message shows the path with a separator
    // added and the apostrophe doubled, and warehousePath still holds the new path.
    EXPECT_EQ(messageOf(), QStringLiteral("Údaje skladu na zadanej ceste '%1' sa nepodarilo identifikovať!")
                               .arg(path(QStringLiteral("sklad o''neill/"))));
    EXPECT_EQ(app->warehousePath(), dir + QStringLiteral("/"));

    // Once S_HEADIO.DBF is present, the folder is accepted; an empty path is never a warehouse
    // folder.
    m_dir.write(QStringLiteral("sklad o'neill/S_HEADIO.DBF"), "x");
    EXPECT_EQ(messageOf(), QString());
    EXPECT_FALSE(TRukApplication::isWarehouseDir(QString()));
}

// A year is four digits within the selection dialog's range and a store code letters and digits:
// anything else is refused before a folder or the configuration is touched, whether it comes to
// the switch of the selection, to a read-only use or from the configuration file.
TEST_F(TRukApplicationTest, InvalidYearsAndStoresAreRefusedBeforeAnythingIsTouched)
{
    // Accepted years include the limits 1990 and 2050 and a year with spaces around it; store
    // codes may be empty, padded with spaces, letters in either case or non-ASCII letters.
    for (const char* year : {"1990", "2050", " 2024 "})
        EXPECT_NO_THROW(TRukApplication::checkYear(QString::fromUtf8(year))) << year;
    for (const char* store : {"", "1", " 12 ", "SUVE", "ziadny", "Č1"})
        EXPECT_NO_THROW(TRukApplication::checkStoreCode(QString::fromUtf8(store))) << store;

    // A valid year and store are opened first, and the configuration bytes and the whole folder
    // tree are saved so the end of the test can check that nothing changed.
    writeIni(QStringLiteral("[Vaxol]\nObchodnik=0\nYear=2024\nStockID=1\n"));
    auto app = makeApp();
    app->openYear(QStringLiteral("Vaxol"), QStringLiteral("2024"), QStringLiteral("1"));
    const QByteArray ini = readFile(iniFile());
    const QString tree = testsupport::treeOf(m_dir.path());
    struct Case
    {
        const char* year;
        const char* store;
    };
    // Refused years are letters, a negative number, five digits, a quote with dashes, years
    // outside 1990 to 2050, path parts, the empty year and full-width digits. Refused stores hold
    // path parts or separators, spaces, format markers or a line break.
    const Case refused[] = {
        {"abc", "1"},    {"-1", "1"},      {"99999", "1"},   {"2024'--", "1"},  {"1989", "1"},
        {"2051", "1"},   {"../../x", "1"}, {"", "1"},        {"２０２４", "1"}, {"2024", "../../../escaped"},
        {"2024", "a/b"}, {"2024", "a b"},  {"2024", "%s%1"}, {"2024", "1\n2"},  {"2024", ".."}};
    for (const Case c : refused) {
        const QString year = QString::fromUtf8(c.year);
        const QString store = QString::fromUtf8(c.store);
        // Both the switching open and the read-only use must refuse every case, and the selection
        // stays at year 2024 and store 1.
        EXPECT_THROW(app->openYear(QStringLiteral("Vaxol"), year, store), TVaxolException) << c.year << " " << c.store;
        EXPECT_THROW(app->useExistingYear(year, store), TVaxolException) << c.year << " " << c.store;
    }
    EXPECT_EQ(app->year(), QStringLiteral("2024"));
    EXPECT_EQ(app->stockId(), QStringLiteral("1"));

    // A year that exists is used for reading without a word to the configuration; a missing one
    // is an error and gets no folder.
    app->openYear(QStringLiteral("Vaxol"), QStringLiteral("2023"), QStringLiteral("2"));
    const QByteArray switched = readFile(iniFile());
    // useExistingYear moves the paths to an existing year and store without writing the
    // configuration; a missing year or store raises and creates no folder.
    app->useExistingYear(QStringLiteral("2024"), QStringLiteral("1"));
    EXPECT_EQ(app->getStockPath(), databaseDir() + QStringLiteral("2024/STOCKS/1/"));
    EXPECT_THROW(app->useExistingYear(QStringLiteral("2019"), QStringLiteral("1")), TVaxolException);
    EXPECT_THROW(app->useExistingYear(QStringLiteral("2024"), QStringLiteral("7")), TVaxolException);
    EXPECT_EQ(readFile(iniFile()), switched);
    EXPECT_FALSE(QFileInfo::exists(databaseDir() + QStringLiteral("2019")));
    EXPECT_FALSE(QFileInfo::exists(databaseDir() + QStringLiteral("2024/STOCKS/7")));
    // Removes the 2023 folder made by the switching open above so that the final tree comparison
    // holds.
    QDir(databaseDir() + QStringLiteral("2023")).removeRecursively();

    // The same values in the configuration file stop the program before it uses them.
    for (const Case c : {Case{"abc", "1"}, Case{"2024'--", "1"}, Case{"2024", "../../../escaped"}}) {
        // Each bad pair in the configuration must stop makeApp with a message naming the bad part:
        // the year when the store is valid, and the store otherwise.
        writeIni(QStringLiteral("[Vaxol]\nObchodnik=0\nYear=%1\nStockID=%2\n")
                     .arg(QString::fromUtf8(c.year), QString::fromUtf8(c.store)));
        try {
            makeApp();
            ADD_FAILURE() << c.year << " " << c.store << " taken from the configuration";
        } catch (const TVaxolException& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.store == QByteArray("1") ? c.year : c.store)))
                << e.message().toStdString();
        }
    }
    // With the saved configuration restored, the tree must equal the snapshot, showing that none
    // of the refused values created anything.
    writeIni(QString::fromUtf8(ini));
    EXPECT_EQ(testsupport::treeOf(m_dir.path()), tree);
}
