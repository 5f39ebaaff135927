// vaxolctl archive pack | list | unpack, run as a program.
#include "TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

ProcessResult vaxolctl(const QStringList& args)
{
    return runProcess(builtProgram(QStringLiteral("src/tools/vaxolctl/vaxolctl")), QStringList{"archive"} + args);
}

TEST(ArchiveCommands, PackListUnpack)
{
    TempDir dir;
    dir.write("in/Export.ini", "[Export]\r\n");
    dir.write("in/sub/pohyby.db", QByteArray(50000, 'p'));
    const QString archive = dir.file("pkg.dat");

    ProcessResult packed = vaxolctl({"pack", archive, dir.file("in/*.ini"), dir.file("in/*.db /s"), "--max-size", "100"});
    ASSERT_EQ(packed.exitCode, 0) << packed.err.constData();
    EXPECT_TRUE(QFile::exists(dir.file("pkg.003"))) << "each block in a volume of its own";

    const ProcessResult listed = vaxolctl({"list", archive});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.constData();
    const QList<QByteArray> lines = listed.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QList<QByteArray> first = lines[0].split('\t');
    ASSERT_EQ(first.size(), 3);
    EXPECT_TRUE(first[0].endsWith("\\in\\export.ini")) << first[0].constData();
    EXPECT_EQ(first[2], "10");
    EXPECT_TRUE(lines[1].endsWith("\\in\\sub\\pohyby.db\t" + lines[1].split('\t')[1] + "\t50000"));

    const ProcessResult unpacked = vaxolctl({"unpack", archive, dir.file("out"), "--full-path"});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err.constData();
    const QString stored = QDir::cleanPath(dir.file("in/sub/pohyby.db")).toLower().mid(1);
    EXPECT_EQ(readFile(dir.file("out/") + stored), QByteArray(50000, 'p'));
}

TEST(ArchiveCommands, FailuresEndWithMessageAndExitCode)
{
    TempDir dir;
    dir.write("in/a.txt", "a");
    ASSERT_EQ(vaxolctl({"pack", dir.file("pkg.dat"), dir.file("in/a.txt")}).exitCode, 0);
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
    EXPECT_FALSE(QFile::exists(dir.file("out/a")));
}

} // namespace
