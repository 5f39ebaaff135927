// vaxolctl archive pack | list | unpack, run as a program.
#include "ArchiveTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testsupport;
using archivetest::ArchiveBytes;

namespace {

// Runs the built vaxolctl program with "archive" put before the given arguments.
ProcessResult vaxolctl(const QStringList& args)
{
    return runProcess(builtProgram(QStringLiteral("vaxolctl")), QStringList{"archive"} + args);
}

TEST(ArchiveCommands, PackListUnpack)
{
    TempDir dir;
    dir.write("in/Export.ini", "[Export]\r\n");
    dir.write("in/sub/pohyby.db", QByteArray(50000, 'p'));
    const QString archive = dir.file("pkg.dat");

    // Each pattern is its own argument; the second carries " /s" inside it, and the listing below
    // shows that the file in the sub directory is found through it.
    ProcessResult packed =
        vaxolctl({"pack", archive, dir.file("in/*.ini"), dir.file("in/*.db /s"), "--max-size", "100"});
    ASSERT_EQ(packed.exitCode, 0) << packed.err.constData();
    EXPECT_TRUE(QFile::exists(dir.file("pkg.003"))) << "each block in a volume of its own";

    const ProcessResult listed = vaxolctl({"list", archive});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.constData();
    // The listing has one line per stored file, tab-separated into the path, a middle column and
    // the size.
    const QList<QByteArray> lines = listed.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QList<QByteArray> first = lines[0].split('\t');
    ASSERT_EQ(first.size(), 3);
    // Stored names are lower case and separated by backslashes.
    EXPECT_TRUE(first[0].endsWith("\\in\\export.ini")) << first[0].constData();
    // 10 is the length of "[Export]\r\n".
    EXPECT_EQ(first[2], "10");
    // The middle column is taken from the line itself, so only the path ending and the size 50000
    // are checked.
    EXPECT_TRUE(lines[1].endsWith("\\in\\sub\\pohyby.db\t" + lines[1].split('\t')[1] + "\t50000"));

    const ProcessResult unpacked = vaxolctl({"unpack", archive, dir.file("out"), "--full-path"});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err.constData();
    // With --full-path the stored path is rebuilt under out: cleaned, in lower case, and without
    // its leading '/'.
    const QString stored = QDir::cleanPath(dir.file("in/sub/pohyby.db")).toLower().mid(1);
    EXPECT_EQ(readFile(dir.file("out/") + stored), QByteArray(50000, 'p'));
}

TEST(ArchiveCommands, FailuresEndWithMessageAndExitCode)
{
    TempDir dir;
    dir.write("in/a.txt", "a");
    ASSERT_EQ(vaxolctl({"pack", dir.file("pkg.dat"), dir.file("in/a.txt")}).exitCode, 0);
    // A hand-built 24-byte file that both list and unpack must reject as unreadable.
    dir.write("bad.dat", QByteArray("\0\0\0\0\0\0\0\0\1\0\0\0\4\0\0\0c:\\aEC3\0", 24));

    const struct
    {
        QStringList args;
        QByteArray message;
    } cases[] = {
        {{"unpack", dir.file("none.dat"), dir.file("out")}, "Archív neexistuje"},
        {{"unpack", dir.file("bad.dat"), dir.file("out")}, "Cannot read archive"},
        {{"list", dir.file("bad.dat")}, "Cannot read archive"},
        {{"unpack", dir.file("pkg.dat"), dir.file("out"), "--mode", "sometimes"}, "sometimes"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = vaxolctl(c.args);
        EXPECT_NE(result.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.constData();
    }
    // None of the failed unpacks wrote the file.
    EXPECT_FALSE(QFile::exists(dir.file("out/a")));
}

TEST(ArchiveCommands, ListShowsControlCharactersInNamesEscaped)
{
    TempDir dir;
    ArchiveBytes bytes;
    // The names hold a tab, a newline and a carriage return; the second one is built to look like
    // an extra listing line.
    bytes.header(2).file("c:\\tab\there.txt", "a").file("c:\\x\n\\forged\t1999-01-01 00:00:00\t5\r", "b").int32(0);
    dir.write("a.dat", bytes.data());
    const ProcessResult listed = vaxolctl({"list", dir.file("a.dat")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.constData();
    const QList<QByteArray> lines = listed.out.split('\n');
    // Splitting on '\n' leaves an empty last element after the final newline.
    ASSERT_EQ(lines.size(), 3) << listed.out.constData(); // two lines and the end
    // Control characters are shown as \x and two hex digits, so a name cannot add fields or lines
    // to the listing.
    EXPECT_TRUE(lines[0].startsWith("c:\\tab\\x09here.txt\t")) << lines[0].constData();
    EXPECT_TRUE(lines[1].startsWith("c:\\x\\x0a\\forged\\x091999-01-01 00:00:00\\x095\\x0d\t")) << lines[1].constData();
    // Only the two real separators remain as tabs.
    EXPECT_EQ(lines[1].count('\t'), 2);
}

TEST(ArchiveCommands, VolumeNamingItselfEndsListAndUnpack)
{
    TempDir dir;
    const QByteArray block = ArchiveBytes().stored(QByteArray(16384, 'x')).data();
    // a.002 names DISK002, that is itself, as the next volume; both commands must stop with the
    // read error.
    dir.write(
        "a.dat",
        ArchiveBytes().header().entry("c:\\a.txt").signature().bytes(block).int32(0).string("NEXT:DISK002").data());
    dir.write("a.002", ArchiveBytes().signature().bytes(block).int32(0).string("NEXT:DISK002").data());
    for (const QStringList& args :
         {QStringList{"list", dir.file("a.dat")}, QStringList{"unpack", dir.file("a.dat"), dir.file("out")}}) {
        const ProcessResult result =
            runProcess(builtProgram(QStringLiteral("vaxolctl")), QStringList{"archive"} + args, 20000);
        EXPECT_NE(result.exitCode, 0) << args.first().toStdString();
        EXPECT_TRUE(result.err.contains("Cannot read archive")) << result.err.constData();
    }
    // Nothing, not even a hidden file, is left in out.
    EXPECT_TRUE(QDir(dir.file("out")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ArchiveCommands, FailedPackLeavesThePreviousArchive)
{
    TempDir dir;
    dir.write("in/a.txt", "previous");
    // Pseudo-random bytes do not compress well, so the new archive grows past the 64 KB limit set
    // below.
    dir.write("in/big.bin", archivetest::randomBytes(300000));
    const QString archive = dir.file("pkg.dat");
    ASSERT_EQ(vaxolctl({"pack", archive, dir.file("in/a.txt")}).exitCode, 0);
    const QByteArray previous = readFile(archive);

    // Files may not grow beyond 64 KB: the pack fails while writing.
    const ProcessResult failed = runProcess(QStringLiteral("/bin/bash"),
                                            {"-c", "ulimit -f 64; trap '' XFSZ; exec \"$0\" \"$@\"",
                                             builtProgram("vaxolctl"), "archive", "pack", archive, dir.file("in/*")});
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_TRUE(failed.err.contains("Cannot write to archive")) << failed.err.constData();
    // The earlier archive must survive byte for byte, and no temporary or volume files may be left
    // beside it.
    EXPECT_EQ(readFile(archive), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pkg.dat"});
}

} // namespace
