/*
 * Checks, through a table of stored archive names, how RestorePath::resolve places each name under
 * the target /t/out. Without fullPath only the last name part is kept. With fullPath the
 * directories are kept below the target once the drive letter is dropped; a server name is kept as
 * the first directory, and '.' and empty parts are removed. Some names give no value at all: an
 * empty name, '.', a name ending in a separator, a climb with '..' in full-path mode, a lone
 * drive, or a name holding a zero character.
 */
#include "exchange/RestorePath.h"

#include <gtest/gtest.h>

namespace {

// One table row: the name as the archive stores it, whether directories are kept, and the path
// expected below /t/out.
struct PathCase
{
    const char* stored;
    bool fullPath;
    const char* expected; // relative to the target; nullptr = refused
};

class RestorePathTest : public testing::TestWithParam<PathCase>
{
};

TEST_P(RestorePathTest, ResolvesInsideTargetOrRefuses)
{
    const PathCase& c = GetParam();
    const std::optional<QString> path =
        RestorePath::resolve(QString::fromUtf8(c.stored), QStringLiteral("/t/out"), c.fullPath);
    if (!c.expected) {
        // If a path comes back anyway, the message prints it so the failure shows what was
        // produced.
        EXPECT_FALSE(path.has_value()) << path.value_or(QString()).toStdString();
        return;
    }
    ASSERT_TRUE(path.has_value());
    // The expected path is joined with '/', so names stored with backslashes must also come back
    // with forward slashes.
    EXPECT_EQ(*path, QStringLiteral("/t/out/") + QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RestorePathTest,
    testing::Values(PathCase{"c:\\vaxol\\temp\\export.ini", false, "export.ini"},
                    PathCase{"export.ini", false, "export.ini"}, PathCase{"c:export.ini", false, "export.ini"},
                    PathCase{"/etc/passwd", false, "passwd"}, PathCase{"..\\..\\x.db", false, "x.db"},
                    PathCase{"c:\\dir\\", false, nullptr}, PathCase{"", false, nullptr},
                    PathCase{"c:\\dir\\..", false, nullptr}, PathCase{".", false, nullptr},
                    PathCase{"c:\\vaxol\\2024\\tovary.db", true, "vaxol/2024/tovary.db"},
                    PathCase{"\\\\server\\share\\a.db", true, "server/share/a.db"},
                    PathCase{"/home/./u//a.db", true, "home/u/a.db"}, PathCase{"c:\\a\\..\\b.db", true, nullptr},
                    PathCase{"..", true, nullptr}, PathCase{"c:\\a\\", true, nullptr}, PathCase{"c:", true, nullptr},
                    PathCase{"d:\\ž\\č.db", true, "ž/č.db"}));

TEST(RestorePath, RefusesZeroCharacter)
{
    // A zero character inside a name is refused even in the plain last-part mode.
    EXPECT_FALSE(
        RestorePath::resolve(QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("/t"), false));
}

} // namespace
