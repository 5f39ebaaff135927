// Several programs on one installation, with real processes: vaxolctl's year-wide commands
// refuse while another program holds the store and year (its installation lock, or only a table
// open as a window holds it), and two transfers and a query run at once end as one whole
// transfer.
#include "AppFixture.h"
#include "LockHolder.h"

#include "app/InstallationLock.h"
#include "app/TVaxolException.h"
#include "data/NewDatabase.h"
#include "engine/EngineError.h"
#include "engine/ProgramLocks.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "tools/demo/DemoWarehouse.h"
#include "transfer/TDMY.h"
#include "transfer/TransferCommands.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QThread>

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class InstallationLockTest : public AppFixture
{
protected:
    InstallationLockTest()
    {
        writeIni(s("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=1\nObchodnik=0\n"));
        app = makeApp();
        app->openYear(s("Vaxol"), s("2024"), s("1"));
        qputenv("XDG_CONFIG_HOME", path(s("registry")).toUtf8()); // the registry of the fixture
    }

    static QString vaxolctlProgram() { return testsupport::builtProgram(s("vaxolctl")); }
    QStringList withIni(const QStringList& args) const
    {
        return QStringList{args.first(), s("--ini"), iniFile()} + args.mid(1);
    }
    testsupport::ProcessResult vaxolctl(const QStringList& args) const
    {
        return testsupport::runProcess(vaxolctlProgram(), withIni(args));
    }
    QStringList transferArgs(const QString& warehouse) const
    {
        return {s("transfer"), s("--warehouse"), warehouse, s("--moves"), s("V,VF")};
    }
    QString warehouse(const char* name, qint64 lines, quint64 seed) const
    {
        DemoWarehouse::Options options;
        options.issueLines = lines;
        options.seed = seed;
        const QString dir = path(s(name));
        DemoWarehouse::generate(dir, options);
        return dir;
    }

    // Every table file of the database and the store-and-year directory with a hash of its bytes.
    QStringList files() const
    {
        QStringList list;
        for (const QString& dir : {databaseDir(), app->getStockPath()})
            for (const QFileInfo& info : QDir(dir).entryInfoList({s("*.db")}, QDir::Files, QDir::Name)) {
                QFile f(info.filePath());
                f.open(QIODevice::ReadOnly);
                list << info.fileName() + s(" ") +
                            QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
            }
        return list;
    }

    // The year's movements and summaries, which every transfer rebuilds whole.
    QStringList year() const
    {
        Query q(app->getStockPath(), s("select (select count(*) from Pohyby.db), (select sum(CENA) from Pohyby.db), "
                                       "(select sum(OBRAT) from Sumar.db), (select sum(OBRAT) from WklZakaz.db)"));
        q.open();
        QStringList values;
        for (int i = 0; i < 4; ++i)
            values << QString::number(q.fieldValue(i).toDouble(), 'f', 2);
        return values;
    }

    std::unique_ptr<TRukApplication> app;
};

TEST_F(InstallationLockTest, YearWideCommandsRefuseWhileAnotherProgramHoldsTheStoreAndYear)
{
    const QString wh = warehouse("wh", 400, 1);
    ASSERT_EQ(vaxolctl(transferArgs(wh)).exitCode, 0);
    NewDatabase::create(path(s("other")));
    const QStringList before = files();
    const QString database = s("Databázu Vaxol práve používa iný program.");
    const QString storeAndYear = s("Údaje skladu 1 za rok 2024 práve používa iný program.");
    const QString busyTable = s("je používaná iným programom.");
    const struct
    {
        const char* name;
        QStringList args;
        QString message;
    } commands[] = {
        {"transfer", transferArgs(wh), database},
        {"stock transfer", {s("stock-transfer"), s("--no-converter")}, database},
        {"copy from another installation", {s("copy-installation"), s("--from"), path(s("other"))}, database},
        {"reindexing", {s("reindex")}, database},
        {"year processing", {s("summaries")}, storeAndYear},
    };
    qputenv("VAXOL_LOCK_WAIT_MS", "0");
    {
        // This test program runs a year-wide command: the commands refuse, and so do reads.
        const InstallationLock lock(*app, InstallationLock::Reach::Database);
        for (const auto& c : commands) {
            SCOPED_TRACE(c.name);
            const auto r = vaxolctl(c.args);
            EXPECT_NE(r.exitCode, 0);
            EXPECT_TRUE(QString::fromUtf8(r.err).contains(c.message)) << r.err.constData();
        }
        for (const QString& dir : {app->getStockPath(), databaseDir()}) {
            const auto r = testsupport::runProcess(
                vaxolctlProgram(),
                {s("query"), s("--dir"), dir,
                 dir == databaseDir() ? s("select count(*) from Zakazn.db") : s("select count(*) from Pohyby.db")});
            EXPECT_NE(r.exitCode, 0);
            EXPECT_TRUE(QString::fromUtf8(r.err).contains(busyTable)) << r.err.constData();
        }
    }
    {
        // A window of this program has the year's movements open: the year-wide commands refuse
        // before touching anything, reads go on.
        Table movements(app->getStockPath(), s("Pohyby.db"));
        movements.open();
        for (const auto& c : commands) {
            SCOPED_TRACE(c.name);
            const auto r = vaxolctl(c.args);
            EXPECT_NE(r.exitCode, 0);
            EXPECT_TRUE(QString::fromUtf8(r.err).contains(storeAndYear)) << r.err.constData();
        }
        EXPECT_EQ(testsupport::runProcess(vaxolctlProgram(), {s("query"), s("--dir"), app->getStockPath(),
                                                              s("select count(*) from Pohyby.db")})
                      .exitCode,
                  0);
    }
    qunsetenv("VAXOL_LOCK_WAIT_MS");
    EXPECT_EQ(files(), before);

    // Free again: the transfer runs.
    EXPECT_EQ(vaxolctl(transferArgs(wh)).exitCode, 0);
}

// "Zo skladu" in the window: refused before its dialog while another program holds the store and
// year, and after it when the dialog chooses a store that another program holds.
TEST_F(InstallationLockTest, WindowTransferIsRefusedBeforeItsDialogAndForTheStoreChosen)
{
    const int wait = ProgramLocks::waitMs();
    ProgramLocks::setWaitMs(0);
    QStringList calls;
    TransferCommands::Hooks hooks;
    hooks.releaseMainData = [&] { calls << s("release"); };
    hooks.restoreMainData = [&] { calls << s("restore"); };
    int dialogs = 0;
    {
        testsupport::LockHolder other({s("directory"), app->getStockPath()});
        ASSERT_TRUE(other.held()) << other.output().constData();
        prompter.answerNext(Prompter::Yes);
        const auto dialog = [&](TDMY&) { return ++dialogs > 0; };
        EXPECT_EQ(TransferCommands::fromWarehouse(*app, dialog, hooks), TransferCommands::Result::Refused);
        EXPECT_EQ(dialogs, 0);
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_TRUE(prompter.texts().last().startsWith(s("Údaje skladu 1 za rok 2024 práve používa iný program.")))
            << prompter.texts().last().toStdString();
    }

    app->openYear(s("Vaxol"), s("2024"), s("SUVE"));
    const QString suve = app->getStockPath();
    app->openYear(s("Vaxol"), s("2024"), s("1"));
    {
        testsupport::LockHolder other({s("directory"), suve});
        ASSERT_TRUE(other.held()) << other.output().constData();
        prompter.answerNext(Prompter::Yes);
        const auto dialog = [&](TDMY& transfer) {
            ++dialogs;
            app->openYear(s("Vaxol"), s("2024"), s("SUVE"));
            transfer.setSelectedMoveTypes({s("V")});
            return true;
        };
        EXPECT_EQ(TransferCommands::fromWarehouse(*app, dialog, hooks), TransferCommands::Result::Refused);
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(calls, (QStringList{s("release"), s("restore")}));
        EXPECT_TRUE(prompter.texts().last().startsWith(s("Údaje skladu SUVE za rok 2024 práve používa iný program.")))
            << prompter.texts().last().toStdString();
    }
    ProgramLocks::setWaitMs(wait);
}

TEST_F(InstallationLockTest, TwoTransfersAndAQueryAtOnceEndAsOneWholeTransfer)
{
    const QString big = warehouse("big", 40000, 1);
    const QString small = warehouse("small", 400, 2);
    // Each warehouse's year, transferred alone; the small one's stays.
    ASSERT_EQ(vaxolctl(transferArgs(big)).exitCode, 0);
    const QStringList bigYear = year();
    ASSERT_EQ(vaxolctl(transferArgs(small)).exitCode, 0);
    const QStringList smallYear = year();
    ASSERT_NE(bigYear, smallYear);

    QProcess first;
    first.start(vaxolctlProgram(), withIni(transferArgs(big)));
    ASSERT_TRUE(first.waitForStarted());
    // Until the first transfer holds the store and year.
    const QString stock = app->getStockPath();
    bool held = false;
    while (!held && first.state() != QProcess::NotRunning) {
        held = !ProgramLocks::acquire(stock, ProgramLocks::WholeDirectory, ProgramLocks::Mode::Shared, 0);
        if (!held)
            ProgramLocks::release(stock, ProgramLocks::WholeDirectory, ProgramLocks::Mode::Shared);
        QThread::msleep(10);
    }
    ASSERT_TRUE(held) << "the first transfer ended before it was seen holding the installation";

    // A window of this program opening the movements meanwhile: refused, unless the transfer
    // has just ended.
    const int wait = ProgramLocks::waitMs();
    ProgramLocks::setWaitMs(0);
    try {
        Table(stock, s("Pohyby.db")).open();
        EXPECT_TRUE(ProgramLocks::acquire(stock, ProgramLocks::WholeDirectory, ProgramLocks::Mode::Exclusive, 0));
        ProgramLocks::release(stock, ProgramLocks::WholeDirectory, ProgramLocks::Mode::Exclusive);
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().endsWith(s("je používaná iným programom."))) << e.message().toStdString();
    }
    ProgramLocks::setWaitMs(wait);

    // A query and the second transfer: each refuses, or waits and sees or makes a whole year.
    const auto query = testsupport::runProcess(
        vaxolctlProgram(), {s("query"), s("--dir"), stock,
                            s("select (select count(*) from Pohyby.db), (select sum(OBRAT) from Sumar.db)")});
    const auto second = vaxolctl(transferArgs(small));
    first.waitForFinished(300000);
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().constData();

    if (query.exitCode != 0) {
        EXPECT_TRUE(QString::fromUtf8(query.err).contains(s("je používaná iným programom."))) << query.err.constData();
    } else {
        const QStringList line = QString::fromUtf8(query.out).split(QLatin1Char('\n')).value(1).split(QLatin1Char(';'));
        const auto seen = [&](const QStringList& whole) {
            // year() gives every figure with two decimals, the count too.
            return QString::number(line.value(0).toDouble(), 'f', 2) == whole[0] &&
                   QString::number(line.value(1).toDouble(), 'f', 2) == whole[2];
        };
        EXPECT_TRUE(seen(smallYear) || seen(bigYear)) << query.out.constData();
    }
    if (second.exitCode != 0) {
        EXPECT_TRUE(QString::fromUtf8(second.err).contains(s("práve používa iný program."))) << second.err.constData();
        EXPECT_EQ(year(), bigYear);
    } else {
        EXPECT_EQ(year(), smallYear);
    }
}

} // namespace
