// What vaxolctl does with the year, the store and the names it is given: hostile or wrong values
// are refused before a folder or the configuration is touched, commands that only read leave the
// configuration alone, input never becomes a message's format, and the help says which commands
// change data.
#include "TestSupport.h"

#include "app/Aliases.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Converts UTF-8 literals, so the Slovak expectations with diacritics and the hostile inputs reach
// Qt unchanged.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

ProcessResult vaxolctl(const QStringList& args)
{
    return runProcess(builtProgram(s("src/tools/vaxolctl/vaxolctl")), args);
}

// An installation made by "vaxolctl init" whose configuration stands at 2024, store 1.
class VaxolctlSelection : public ::testing::Test
{
protected:
    // Every test of the fixture starts from a fresh TempDir. The registry is redirected into it,
    // an ini with [Vaxol] Obchodnik=0 is written, init builds the database in db, and summaries
    // with --year 2024 --store 1 stores that selection. The checks here are EXPECTs, so a broken
    // setup is reported but the test body still runs.
    VaxolctlSelection()
    {
        // This is set in the test process's environment before the first vaxolctl call, so the
        // configuration location it names falls inside the temporary folder.
        qputenv("XDG_CONFIG_HOME", m_dir.file(s("registry")).toUtf8());
        m_dir.write(s("Vaxol.ini"), "[Vaxol]\nObchodnik=0\n");
        const ProcessResult init = vaxolctl({s("init"), db(), s("--ini"), ini()});
        EXPECT_EQ(init.exitCode, 0) << init.err.constData();
        const ProcessResult select = run({s("summaries"), s("--year"), s("2024"), s("--store"), s("1")});
        EXPECT_EQ(select.exitCode, 0) << select.err.constData();
    }

    QString ini() const { return m_dir.file(s("Vaxol.ini")); }
    QString db() const { return m_dir.file(s("db")); }
    // A command over the installation: its name, then --ini, then the rest.
    ProcessResult run(const QStringList& args) const
    {
        // The command name must come first, so --ini is inserted after it; for example,
        // run({"summaries", "--year", "2024"}) becomes summaries --ini <ini> --year 2024. args
        // must not be empty, because first() needs an element.
        return vaxolctl(QStringList{args.first(), s("--ini"), ini()} + args.mid(1));
    }

    TempDir m_dir;
};

TEST_F(VaxolctlSelection, HostileYearsAndStoresAreRefusedBeforeAnythingIsTouched)
{
    // The ini bytes and the directory listing are captured here so the end of the test can prove
    // that no refused call wrote the configuration or created a folder.
    const QByteArray config = readFile(ini());
    const QString tree = treeOf(m_dir.path());
    // Each entry is one option: path climbing, format placeholders, a non-number, a negative year
    // written as --year=-1, a five-digit year, a quote with a comment tail, and an embedded
    // newline.
    const QStringList refused[] = {{s("--store"), s("../../../escaped")},
                                   {s("--store"), s("%s%1")},
                                   {s("--year"), s("../../x")},
                                   {s("--year"), s("abc")},
                                   {s("--year=-1")},
                                   {s("--year"), s("99999")},
                                   {s("--year"), s("2024'--")},
                                   {s("--store"), s("a\nb")}};
    for (const QStringList& option : refused) {
        // A reading command and a rebuilding command are both tried with every value, 16 runs in
        // all. Each run must fail with the not-valid message and print nothing to standard output.
        for (const char* command : {"summaries", "reindex"}) {
            const ProcessResult r = run(QStringList{s(command)} + option);
            EXPECT_NE(r.exitCode, 0) << command << " " << option.join(s(" ")).toStdString();
            EXPECT_TRUE(QString::fromUtf8(r.err).contains(s("nie je platný"))) << r.err.constData();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
        }
    }
    EXPECT_EQ(readFile(ini()), config);
    EXPECT_EQ(treeOf(m_dir.path()), tree);
}

TEST_F(VaxolctlSelection, ReadingCommandsNeverChangeTheConfiguration)
{
    // The configuration moves to 2023, store 2; the report then reads 2024, store 1.
    ProcessResult r = run({s("summaries"), s("--year"), s("2023"), s("--store"), s("2")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QString pdf = m_dir.file(s("out/zostava.pdf"));
    QDir().mkpath(m_dir.file(s("out")));
    const QByteArray config = readFile(ini());
    const QString tree = treeOf(m_dir.path());

    // These three selections do not exist on disk: a year never created, a store never created,
    // and store 9 in the existing 2024. Each must fail with the does-not-exist message rather than
    // create the folder, and the unchanged tree confirms this.
    for (const QStringList& missing : {QStringList{s("--year"), s("2019")}, QStringList{s("--store"), s("7")},
                                       QStringList{s("--year"), s("2024"), s("--store"), s("9")}}) {
        r = run(QStringList{s("report"), s("yearly"), s("--pdf"), pdf} + missing);
        EXPECT_NE(r.exitCode, 0) << missing.join(s(" ")).toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(s("neexistuje"))) << r.err.constData();
    }
    EXPECT_EQ(treeOf(m_dir.path()), tree);

    // Only the selection made in the fixture, 2024 store 1, lets the report succeed and write a
    // non-empty PDF. The ini must still hold the 2023, store 2 selection made above, compared byte
    // for byte.
    r = run({s("report"), s("yearly"), s("--pdf"), pdf, s("--year"), s("2024"), s("--store"), s("1")});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_EQ(readFile(ini()), config);
    // A failed read of 2019 must leave no year folder behind.
    EXPECT_FALSE(QFileInfo::exists(db() + s("/2019")));
}

TEST_F(VaxolctlSelection, InputIsNeverAMessageFormat)
{
    // Paths holding "%1" come back as they were given.
    const QString percentDb = m_dir.file(s("db%1x"));
    // The folder name contains %1. The output must echo it verbatim between the fixed words around
    // it, so it is not used as a format. A separate alias is given so that this init does not
    // clash with the Vaxol alias the fixture made.
    ProcessResult r = vaxolctl({s("init"), percentDb, s("--ini"), ini(), s("--alias"), s("Percenta")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(QString::fromUtf8(r.out).contains(s("adresári ") + percentDb + s(": vytvorených súborov")))
        << r.out.constData();

    const QString percentWarehouse = m_dir.file(s("sklad%1%2"));
    r = vaxolctl({s("demo-warehouse"), percentWarehouse, s("--lines"), s("0")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(QString::fromUtf8(r.err).startsWith(s("Sklad ") + percentWarehouse + s(": zákazníci ")))
        << r.err.constData();
}

TEST_F(VaxolctlSelection, AliasesAndFoldersThatWouldBreakTheAliasFileAreRefused)
{
    // The alias file is the one Aliases::defaultFileName gives for this ini, and its bytes after
    // the loop must match those captured here.
    const QString aliases = Aliases::defaultFileName(ini());
    const QByteArray before = readFile(aliases);
    const QString newDb = m_dir.file(s("nova"));
    // Four inits must be refused: an alias that would inject a section header, an alias with a
    // path climb, the name System (which the ini files in these tests use as a section), and a
    // folder name containing a newline. Each must fail with some error text, leave the alias file
    // unchanged and create no folder.
    for (const QStringList& args :
         {QStringList{newDb, s("--alias"), s("x]\n[Evil")}, QStringList{newDb, s("--alias"), s("../etc")},
          QStringList{newDb, s("--alias"), s("System")}, QStringList{m_dir.file(s("a\nb"))}}) {
        const ProcessResult r = vaxolctl(QStringList{s("init"), s("--ini"), ini()} + args);
        EXPECT_NE(r.exitCode, 0) << args.join(s(" ")).toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_EQ(readFile(aliases), before);
    EXPECT_FALSE(QFileInfo::exists(newDb));
    EXPECT_FALSE(QFileInfo::exists(m_dir.file(s("a\nb"))));
}

TEST(VaxolctlHelp, CommandsThatChangeDataSaySo)
{
    struct Case
    {
        const char* command;
        bool changes;
    };
    // Each command's own --help must exit 0 and mention changing data exactly when changes is
    // true. Either capitalisation of the phrase counts, and report is the only command whose help
    // must not mention it.
    for (const Case c : {Case{"init", true}, Case{"reindex", true}, Case{"summaries", true}, Case{"transfer", true},
                         Case{"stock-transfer", true}, Case{"copy-installation", true}, Case{"demo-warehouse", true},
                         Case{"query", true}, Case{"report", false}}) {
        const ProcessResult r = vaxolctl({s(c.command), s("--help")});
        EXPECT_EQ(r.exitCode, 0) << c.command;
        const QString help = QString::fromUtf8(r.out);
        EXPECT_EQ(help.contains(s("menia údaje")) || help.contains(s("Mení údaje")), c.changes) << c.command << "\n"
                                                                                                << r.out.constData();
    }
}

} // namespace
