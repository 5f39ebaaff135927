// The transfer data module TDMY and the transfer dialog's data TdmoImp over an installation and
// a small demo warehouse: the extraction as a whole, its failures, the version check, the
// transfer tables' index files, the stock converter and the remembered movement types.
#include "AppFixture.h"
#include "TransferFixture.h"

#include "app/Registry.h"
#include "data/TransferTemplates.h"
#include "engine/TableFile.h"
#include "engine/dbase/DbfFile.h"
#include "tools/demo/DemoWarehouse.h"
#include "transfer/TDMY.h"
#include "transfer/TdmoImp.h"
#include "transfer/TransferTableWriter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QThread>

using namespace transfertest;

namespace {

// Decodes each literal as UTF-8 so that the Slovak captions and messages with diacritics compare
// equal to the strings the code under test produces.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The failure test reads a position in this list as the position of the extraction that writes the
// table: files from a failing case's failsAt index onward must keep their old bytes.
const QStringList TransferFiles{s("YFIRMY.DBF"),  s("YTOVARY.DBF"),  s("YGROUP.DBF"),  s("YHEADIO.DBF"),
                                s("YPOHYBY.DBF"), s("YMERJEDN.DBF"), s("YMJPREV.DBF"), s("YPAR.DBF")};

// The installation uses database Vaxol, year 2024 and store 1, with a demo warehouse registered
// under "Sklad"; every test builds on this state.
class TransferModule : public AppFixture
{
protected:
    TransferModule()
    {
        // Year=2024 gives the period 2024-01-01 to 2024-12-31 checked below, and StockID=1 is the
        // store whose documents carry the padded code "   1".
        writeIni(s("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=1\nObchodnik=0\n"));
        DemoWarehouse::generate(warehouse(), demoOptions());
        app = makeApp();
        setRegistry("Sklad", warehouse());
        // The registry value is written before this call so that the application reads the demo
        // warehouse's folder.
        app->loadWarehousePath();
        prompter.clear(); // the warning that the installation has no accounting database
    }

    static DemoWarehouse::Options demoOptions()
    {
        DemoWarehouse::Options options;
        options.issueLines = 600;
        return options;
    }
    // The trailing slash lets callers append file names directly, as in warehouse() + "s_io.dbf";
    // the rename below strips it with QDir::cleanPath.
    QString warehouse() const { return path(s("wh/")); }
    QString transferFile(const QString& name) const { return TableFile::resolve(app->getTransferPath(), name); }
    QList<QVariantList> rows(const QString& name) const { return readRows(transferFile(name)); }
    void setRegistry(const char* name, const QString& value) const
    {
        Registry::setValue(app->getDirKey(), QLatin1String(name), value);
    }
    // Raw bytes of every transfer table, keyed by name, so a failed run can be shown to leave the
    // later tables byte for byte as they were.
    QHash<QString, QByteArray> transferContents() const
    {
        QHash<QString, QByteArray> contents;
        for (const QString& f : TransferFiles)
            contents.insert(f, testsupport::readFile(transferFile(f)));
        return contents;
    }

    std::unique_ptr<TRukApplication> app;
};

TEST_F(TransferModule, ExtractsTheStoreAndTheChosenMovementTypes)
{
    TDMY transfer(*app);
    EXPECT_EQ(transfer.periodStart(), QDate(2024, 1, 1));
    EXPECT_EQ(transfer.periodEnd(), QDate(2024, 12, 31));
    // The choice is given in lower case with a trailing blank and still matches "V", so selected
    // types are trimmed and compared without case.
    transfer.setSelectedMoveTypes({s("v ")});
    EXPECT_TRUE(transfer.isMoveTypeSelected(s("V")));
    transfer.setTablePaths();
    transfer.extractWarehouseData();

    // Names are upper-cased before comparing because the files on disk need not carry the list's
    // case.
    QStringList made = QDir(app->getTransferPath()).entryList(QDir::Files);
    for (QString& f : made)
        f = f.toUpper();
    made.sort();
    QStringList expected = TransferFiles;
    expected.sort();
    EXPECT_EQ(made, expected);
    // One run per table, eight in all, and each run's reported row count equals the rows actually
    // in its file.
    ASSERT_EQ(transfer.lastRuns().size(), 8);
    for (const TDMY::ExtractionRun& run : transfer.lastRuns())
        EXPECT_EQ(run.rows, rows(run.fileName).size()) << run.fileName.toStdString();
    EXPECT_EQ(progress.captions, QStringList{s("Prenos údajov zo skladu")});
    EXPECT_EQ(progress.finishes, 1);
    EXPECT_FALSE(transfer.warehouseConnection().isConnected());

    // Documents of store 1 of every movement type; lines only of the chosen type.
    QHash<QString, QString> moveOf;
    for (const QVariantList& h : rows(s("YHEADIO.DBF"))) {
        // Header columns as used here: 0 is the document key, 2 the movement type and 3 the padded
        // store code.
        EXPECT_EQ(h[3].toString(), s("   1"));
        moveOf.insert(h[0].toString(), h[2].toString().trimmed().toUpper());
    }
    EXPECT_TRUE(QSet<QString>(moveOf.begin(), moveOf.end()).contains(s("VF")));
    const QList<QVariantList> lines = rows(s("YPOHYBY.DBF"));
    ASSERT_FALSE(lines.isEmpty());
    for (const QVariantList& l : lines) {
        EXPECT_EQ(l[3].toString(), s("   1"));
        // Each line belongs to a document whose type is V, while the headers above also include VF
        // documents: headers are not filtered by type, lines are.
        EXPECT_EQ(moveOf.value(l[1].toString()), s("V"));
    }

    // A second run of the same module takes the new choice: nothing ticked gives no lines and
    // the same documents.
    const qsizetype documents = moveOf.size();
    // The same TDMY object is reused; clearing the choice must empty YPOHYBY yet leave the header
    // count unchanged.
    transfer.setSelectedMoveTypes({});
    transfer.extractWarehouseData();
    EXPECT_TRUE(rows(s("YPOHYBY.DBF")).isEmpty());
    EXPECT_EQ(rows(s("YHEADIO.DBF")).size(), documents);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(TransferModule, AFailureKeepsTheTablesWrittenBeforeAndChangesNothingElse)
{
    struct Case
    {
        const char* name;
        std::function<void()> breakIt;
        int failsAt; // position of the extraction that fails
    };
    // The positions are 4 for s_io (YPOHYBY), 1 for a 40-byte s_card (YTOVARY) and 3 for the
    // missing YHEADIO template.
    const Case cases[] = {
        {"missing s_io", [&] { QFile::remove(warehouse() + s("s_io.dbf")); }, 4},
        {"damaged s_card", [&] { QFile::resize(warehouse() + s("s_card.dbf"), 40); }, 1},
        {"missing template", [&] { QFile::remove(TableFile::resolve(app->getSampleTransferPath(), s("YHEADIO.DBF"))); },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoWarehouse::generate(warehouse(), demoOptions());
        // Templates are recreated on each case because the previous case may have deleted one.
        TransferTemplates::create(app->getSampleTransferPath());
        TDMY transfer(*app);
        transfer.setSelectedMoveTypes({s("V")});
        transfer.extractWarehouseData();
        // The first run with type V succeeds and fixes the baseline; the second run with VF after
        // breaking the input must throw.
        const auto before = transferContents();

        c.breakIt();
        prompter.clear();
        transfer.setSelectedMoveTypes({s("VF")});
        EXPECT_ANY_THROW(transfer.extractWarehouseData());
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_FALSE(prompter.shown().first().text.isEmpty());
        // lastRuns holds only the extractions finished before the failure, so its size equals the
        // failing position.
        EXPECT_EQ(transfer.lastRuns().size(), c.failsAt);
        EXPECT_FALSE(progress.isOpen());
        EXPECT_FALSE(transfer.warehouseConnection().isConnected());
        const auto after = transferContents();
        // Tables before failsAt may have been rewritten with VF data; only those from failsAt on
        // are checked to be unchanged.
        for (int i = c.failsAt; i < TransferFiles.size(); ++i)
            EXPECT_EQ(after[TransferFiles[i]], before[TransferFiles[i]]) << TransferFiles[i].toStdString();
    }
}

TEST_F(TransferModule, VersionCheckReadsTheFifthCharacterOfXconn)
{
    TDMY transfer(*app);
    EXPECT_FALSE(transfer.checkWarehouseVersion()); // no Ypar.dbf
    // XCONN passes when its fifth character is '!': "ADS6!" passes, while "ADS6" is too short and
    // "ADS!6" has '6' there.
    const struct
    {
        const char* xconn;
        bool passes;
    } cases[] = {{"ADS6!LOCAL", true}, {"ADS6!", true}, {"ADS6", false}, {"ADS!6", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xconn);
        // Recreating the templates resets Ypar.dbf, so each case is checked with exactly one row.
        TransferTemplates::create(app->getTransferPath());
        TransferTableWriter ypar(app->getTransferPath(), s("Ypar.dbf"));
        ypar.appendRow({s("6.1"), s("A"), s("C:\\SKLAD"), s(c.xconn)});
        ypar.close();
        EXPECT_EQ(transfer.checkWarehouseVersion(), c.passes);
    }
    TransferTemplates::create(app->getTransferPath()); // an empty Ypar.dbf
    EXPECT_FALSE(transfer.checkWarehouseVersion());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

// Six index files are created empty, one named in lower case, and every one must be gone after
// reindexing.
TEST_F(TransferModule, ReindexingDeletesStaleIndexFilesUpToTheFirstError)
{
    const QString dir = app->getTransferPath();
    const QStringList indexFiles{s("YFIRMY.MDX"),  s("YTOVARY.MDX"),  s("yheadio.mdx"),
                                 s("YPOHYBY.MDX"), s("YMERJEDN.MDX"), s("YMJPREV.MDX")};
    TransferTemplates::create(dir);
    for (const QString& f : indexFiles)
        QFile(dir + f).open(QIODevice::WriteOnly);

    TDMY transfer(*app);
    transfer.reindexTransferTables();
    for (const QString& f : indexFiles)
        EXPECT_FALSE(QFile::exists(dir + f)) << f.toStdString();
    EXPECT_EQ(progress.captions, QStringList{s("Reindexácia importovaných tabuliek")});
    // Six progress texts, one per index file; the step count of 16 is taken as the code reports
    // it.
    EXPECT_EQ(progress.texts.size(), 6);
    EXPECT_EQ(progress.steps, 16);
    EXPECT_EQ(progress.finishes, 1);

    // Without YHEADIO.DBF the work ends there, silently: the later index files stay.
    for (const QString& f : indexFiles)
        QFile(dir + f).open(QIODevice::WriteOnly);
    // With YHEADIO.DBF gone, yheadio.mdx is still deleted but the work stops there, so mid(3)
    // (YPOHYBY onward) remains.
    QFile::remove(transferFile(s("YHEADIO.DBF")));
    EXPECT_NO_THROW(transfer.reindexTransferTables());
    QStringList left;
    for (const QString& f : indexFiles)
        if (QFile::exists(dir + f))
            left << f;
    EXPECT_EQ(left, indexFiles.mid(3));
    // The progress window is finished on the early stop too, raising the count from 1 to 2 with no
    // message shown.
    EXPECT_EQ(progress.finishes, 2);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(TransferModule, StockConverterRunsWithAnArgumentListBehindTheProgressWindow)
{
    TDMY transfer(*app);
    transfer.setConverterProgram(testsupport::builtProgram(s("prevod")));
    // No "Zasoby" folder is registered yet, so the call fails with the "nie je zadaný" message and
    // writes no YPOHYBY.DBF.
    EXPECT_FALSE(transfer.runStockConverter());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown().first().text.contains(s("nie je zadaný")));
    EXPECT_FALSE(QFile::exists(transferFile(s("YPOHYBY.DBF"))));

    // A folder name that a shell would take apart. The converter has finished when the call
    // returns: nobody is asked to confirm it.
    const QString stock = path(s("zásoby o'k; $(touch x) & \"y\""));
    // The name holds quotes, a semicolon, $() and &; success shows the path reaches the converter
    // as one argument.
    ASSERT_TRUE(QDir().rename(QDir::cleanPath(warehouse()), stock));
    setRegistry("Zasoby", stock);
    prompter.clear();
    const int finishes = progress.finishes;
    ASSERT_TRUE(transfer.runStockConverter());
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(progress.finishes, finishes + 1);
    EXPECT_FALSE(progress.isOpen());
    const DbfFile lines(transferFile(s("YPOHYBY.DBF")));
    EXPECT_GE(lines.fieldIndex(s("DIRECTION")), 0);
    // The converter's YPOHYBY.DBF gains a DIRECTION field and one record per s_io row of the
    // renamed folder.
    EXPECT_EQ(lines.recordCount(), readRows(stock + s("/s_io.dbf")).size());

    // A program path that does not exist makes the call return false with exactly one message.
    transfer.setConverterProgram(path(s("no-such-program")));
    prompter.clear();
    EXPECT_FALSE(transfer.runStockConverter());
    EXPECT_EQ(prompter.shown().size(), 1);
}

TEST_F(TransferModule, RememberedMovementTypes)
{
    IniFile& ini = app->ini();
    const QString section = app->databaseName();
    QStringList many;
    for (int i = 0; i < 125; ++i)
        many << s("M%1").arg(i);
    // All 125 keys are written, yet reading returns only the first 121, M0 to M120.
    TdmoImp::writeMoveKeys(ini, section, many);
    EXPECT_EQ(ini.readString(section, s("124TransferMove")), s("'M124'"));
    EXPECT_EQ(TdmoImp::readMoveKeys(ini, section), many.mid(0, 121));

    // Writing two keys removes the stale ones from 2TransferMove up to 124TransferMove.
    TdmoImp::writeMoveKeys(ini, section, {s("VF"), s("V")});
    EXPECT_FALSE(ini.valueExists(section, s("2TransferMove")));
    EXPECT_FALSE(ini.valueExists(section, s("124TransferMove")));
    EXPECT_EQ(TdmoImp::readMoveKeys(ini, section), (QStringList{s("VF"), s("V")}));

    // Reading stops at the first missing key; a value written by hand may lack the apostrophes.
    ini.writeString(section, s("0TransferMove"), s("VR"));
    // Key 2 is missing, so reading stops after key 1 and 'P' is never reached; key 0 without
    // apostrophes still reads as VR.
    ini.writeString(section, s("3TransferMove"), s("'P'"));
    EXPECT_EQ(TdmoImp::readMoveKeys(ini, section), (QStringList{s("VR"), s("V")}));
}

TEST_F(TransferModule, DialogDataFindsTheStoreAndTheRememberedTypes)
{
    TdmoImp data(*app);
    ASSERT_TRUE(data.prepareWarehouseQueries());
    // "1" finds "   1", " suve " finds SUVE after trimming and ignoring case, and the unknown "99"
    // falls back to "   1".
    const struct
    {
        const char* store;
        const char* found;
    } stores[] = {{"1", "   1"}, {" suve ", "SUVE"}, {"99", "   1"}};
    for (const auto& c : stores) {
        SCOPED_TRACE(c.store);
        app->setStockId(s(c.store));
        data.openStores();
        EXPECT_EQ(data.stores().value(s("SHORTNAME")).toString(), s(c.found));
    }

    // Keys in the order VR, a code the warehouse no longer offers, vf.
    TdmoImp::writeMoveKeys(app->ini(), app->databaseName(), {s("VR"), s("X9"), s("vf")});
    // openMoveTypes returns the grid rows of the remembered keys in key order, skips X9 and
    // matches vf to VF.
    QList<int> ticked = data.openMoveTypes();
    QStringList codes;
    for (int row : ticked)
        codes << data.moveTypes().valueAt(row, 0).toString();
    EXPECT_EQ(codes, (QStringList{s("VR"), s("VF")}));
    EXPECT_EQ(data.moveTypes().recNo(), ticked.first());
    EXPECT_EQ(data.moveTypes().recordCount(), 4); // outgoing types only

    TdmoImp::writeMoveKeys(app->ini(), app->databaseName(), {});
    // With no keys, nothing is ticked and the current record goes back to row 0.
    EXPECT_TRUE(data.openMoveTypes().isEmpty());
    EXPECT_EQ(data.moveTypes().recNo(), 0);

    // OK: the keys in the order of ticking, the choice upper-cased, the store made the working one.
    TDMY transfer(*app);
    // Rows 3 and 0 are ticked in that order; in this demo they hold VR and V, and "  12" is stored
    // trimmed as the working store.
    data.accept(s("  12"), {3, 0}, transfer);
    EXPECT_EQ(TdmoImp::readMoveKeys(app->ini(), app->databaseName()),
              (QStringList{data.moveTypes().valueAt(3, 0).toString(), data.moveTypes().valueAt(0, 0).toString()}));
    EXPECT_EQ(transfer.selectedMoveTypes(), (QStringList{s("VR"), s("V")}));
    EXPECT_EQ(app->stockId(), s("12"));
    EXPECT_EQ(app->ini().readString(app->databaseName(), s("StockID")), s("12"));
    // Accepting also prepares the store's folder, shown by Pohyby.db existing there.
    EXPECT_TRUE(QFileInfo::exists(app->getStockPath() + s("Pohyby.db")));
}

TEST_F(TransferModule, DialogDataRefusesAMissingOrWrongWarehouseFolder)
{
    const struct
    {
        const char* folder;
        const char* message;
    } cases[] = {{"", "Cesta k údajom skladu nie je zadaná. Doplňte v časti Systém - Nastavenia adresárov"},
                 {"db/", "Údaje skladu na zadanej ceste '%1' sa nepodarilo identifikovať!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // An empty folder gives the first message; "db/" exists but holds no warehouse, giving the
        // second with the path inserted.
        const QString folder = *c.folder ? path(s(c.folder)) : QString();
        setRegistry("Sklad", folder);
        prompter.clear();
        TdmoImp data(*app);
        EXPECT_FALSE(data.prepareWarehouseQueries());
        // The expected path goes through withSeparator so it matches the message's form of the
        // folder.
        const QString message =
            folder.isEmpty() ? s(c.message) : s(c.message).arg(TRukApplication::withSeparator(folder));
        EXPECT_EQ(prompter.texts(), QStringList{message});
    }
}

TEST_F(TransferModule, VaxolctlExtractOnly)
{
    qputenv("XDG_CONFIG_HOME", path(s("registry")).toUtf8()); // the registry of the fixture
    // Each call runs vaxolctl's transfer command against the fixture's ini file, followed by the
    // given arguments.
    auto vaxolctl = [&](QStringList args) {
        args = QStringList{s("transfer"), s("--ini"), iniFile()} + args;
        return testsupport::runProcess(testsupport::builtProgram(s("vaxolctl")), args);
    };
    const QString other = path(s("other"));
    DemoWarehouse::generate(other, demoOptions());

    // Without --extract-only the whole transfer runs and fills the year's movements.
    auto r = vaxolctl({s("--warehouse"), other, s("--moves"), s("vf")});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(QString::fromUtf8(r.out).contains(s(" pohybov ("))) << r.out.constData();
    EXPECT_TRUE(r.err.contains(QByteArray("Prenos údajov zo skladu úspešne ukončený"))) << r.err.constData();

    // " vf ," is trimmed and its empty item dropped; the key is remembered as "vf", in the case it
    // was given.
    r = vaxolctl({s("--extract-only"), s("--warehouse"), other, s("--moves"), s(" vf ,")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // With --extract-only, one " riadkov, " line is printed for each of the eight tables.
    EXPECT_EQ(QString::fromUtf8(r.out).count(s(" riadkov, ")), 8);
    // --warehouse is saved to the registry, so later calls without it use the same folder.
    EXPECT_EQ(Registry::readString(app->getDirKey(), s("Sklad")), other);
    // The child process wrote the ini file, so it is reloaded before the keys are read.
    app->ini().reload();
    EXPECT_EQ(TdmoImp::readMoveKeys(app->ini(), app->databaseName()), QStringList{s("vf")});
    QSet<QString> documents;
    for (const QVariantList& h : rows(s("YHEADIO.DBF")))
        if (h[2].toString().trimmed().toUpper() == s("VF"))
            documents << h[0].toString();
    const QList<QVariantList> lines = rows(s("YPOHYBY.DBF"));
    ASSERT_FALSE(lines.isEmpty());
    for (const QVariantList& l : lines)
        EXPECT_TRUE(documents.contains(l[1].toString()));

    // Without --moves the remembered types hold; an old warehouse fails the version check.
    writeTable(other, s("s_par.dbf"),
               {text("VER", 6), text("VATCALC", 1), text("EXFPATH", 40), text("XCONN", 10), text("DATAID", 8),
                text("ICXVIS", 1)},
               {{s("5.0"), s("A"), s(""), s("ADS6"), s("DEMO"), s("A")}});
    // XCONN "ADS6" has no fifth character, so the version check fails and YPOHYBY keeps its
    // earlier row count.
    r = vaxolctl({s("--extract-only")});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(s("Údaje skladu sú z pristarej verzie programu PELTO-SKLAD !")));
    EXPECT_EQ(rows(s("YPOHYBY.DBF")).size(), lines.size());

    // A missing table: the engine's message, then the transfer's.
    QFile::remove(other + s("/s_io.dbf"));
    r = vaxolctl({s("--extract-only")});
    EXPECT_NE(r.exitCode, 0);
    const QString err = QString::fromUtf8(r.err);
    EXPECT_TRUE(err.contains(s("s_io"), Qt::CaseInsensitive)) << r.err.constData();
    // The engine's message naming s_io comes first and the transfer's closing message last.
    EXPECT_TRUE(err.trimmed().endsWith(s("Chyba pri prenose údajov zo skladu. Prenos sa nevykonal")));
}

} // namespace
