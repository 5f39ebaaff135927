// Expanding the file list of a backup: wildcards, " /s", duplicates, the archive itself and
// incremental backups.
#include "ArchiveTestSupport.h"
#include "TestSupport.h"

#include "exchange/ArchiveAttribute.h"
#include "exchange/ArchiveName.h"
#include "exchange/BackupFileList.h"
#include "exchange/TBackupFile.h"

#include <QDir>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace {

// Each test gets a fresh directory holding the same seven files from SetUp.
class BackupFileListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The names cover mixed case (A.db, b.DB), a hidden name, brackets that must match
        // literally, and two directory depths for " /s"; each file's content is its own name.
        for (const char* name : {"A.db", "b.DB", "c.txt", ".hidden.db", "x[1].db", "sub/D.db", "sub/deep/e.db"})
            m_dir.write(QString::fromLatin1(name), name);
    }

    // The expanded names relative to the directory, as stored (lower case, "\").
    QStringList expand(const QStringList& patterns, const QString& archive = QString())
    {
        // Patterns are made absolute under the test directory. The " /s" suffix stays in the text,
        // so expand() must recognise it at the end of an absolute pattern.
        QStringList absolute;
        for (const QString& pattern : patterns)
            absolute << m_dir.file(pattern);
        // The stored prefix is the directory's stored form plus a backslash. Every stored name
        // must start with it, so mid() leaves only the part relative to the directory.
        const QString prefix = ArchiveName::stored(m_dir.path()) + QLatin1Char('\\');
        QStringList names;
        for (const BackupFileList::File& file : BackupFileList::expand(absolute, archive, false)) {
            EXPECT_TRUE(file.storedName.startsWith(prefix));
            EXPECT_TRUE(QFile::exists(file.path));
            names << file.storedName.mid(prefix.size());
        }
        return names;
    }

    TempDir m_dir;
};

// "?.txt", "c.txt" and "*.txt" all match c.txt, and it appears once. The first occurrence decides
// its place, so in the next case c.txt and a.db lead and "*.db" adds only the rest. A directory, a
// missing file and an unmatched wildcard add nothing.
TEST_F(BackupFileListTest, PatternsMatchFilesWithoutRegardToCase)
{
    const struct
    {
        QStringList patterns;
        QStringList expected;
    } cases[] = {
        {{"*.db"}, {".hidden.db", "a.db", "b.db", "x[1].db"}},
        {{"*.db /s"}, {".hidden.db", "a.db", "b.db", "x[1].db", "sub\\d.db", "sub\\deep\\e.db"}},
        {{"sub/*.DB /S"}, {"sub\\d.db", "sub\\deep\\e.db"}},
        {{"C.TXT"}, {"c.txt"}},
        {{"x[1].db"}, {"x[1].db"}},
        {{"?.txt", "c.txt", "*.txt"}, {"c.txt"}},
        {{"c.txt", "a.db", "*.db"}, {"c.txt", "a.db", ".hidden.db", "b.db", "x[1].db"}},
        {{"sub", "missing.db", "nothing*"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expand(c.patterns), c.expected) << c.patterns.join(QLatin1Char(' ')).toStdString();
}

TEST_F(BackupFileListTest, ArchiveItselfIsLeftOut)
{
    // The archive is given as "B.db" and the file on disk is "b.DB", so the archive is recognised
    // regardless of case.
    EXPECT_EQ(expand({"*.db"}, m_dir.file("B.db")), (QStringList{".hidden.db", "a.db", "x[1].db"}));

    TBackupFile backup;
    // The archive sub/pack.db matches "*.db /s" but is not counted, which leaves the six .db files
    // from SetUp.
    ASSERT_TRUE(backup.backup({m_dir.file("*.db /s")}, m_dir.file("sub/pack.db")));
    EXPECT_EQ(backup.filesDone(), 6);
}

// In incremental mode a file is taken only while its flag is set, and each backup clears the flag
// of every file it took.
TEST_F(BackupFileListTest, IncrementalTakesOnlyChangedFilesAndClearsTheirFlag)
{
    TBackupFile backup;
    backup.setBackupMode(TBackupFile::bmIncremental);
    EXPECT_TRUE(backup.setArchiveFlag());
    const QString pattern = m_dir.file("*.txt /s");
    m_dir.write("sub/f.txt", "f");
    // sub/f.txt was just written and its flag is not cleared here, so it is the only file the
    // first backup takes.
    if (!ArchiveAttribute::clear(m_dir.file("c.txt")))
        GTEST_SKIP() << "no extended attributes on this file system";

    ASSERT_TRUE(backup.backup({pattern}, m_dir.file("one.dat")));
    EXPECT_EQ(backup.filesDone(), 1) << "c.txt was cleared before";
    ASSERT_TRUE(backup.backup({pattern}, m_dir.file("two.dat")));
    EXPECT_EQ(backup.filesDone(), 0);

    // Rewriting c.txt sets its flag again, so only c.txt goes into three.dat, with the size of
    // "changed", which is 7 bytes.
    m_dir.write("c.txt", "changed");
    ASSERT_TRUE(backup.backup({pattern}, m_dir.file("three.dat")));
    const QList<TBackupFile::Entry> entries = backup.contents(m_dir.file("three.dat"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].name.endsWith(QStringLiteral("\\c.txt")));
    EXPECT_EQ(entries[0].size, 7);

    // A default TBackupFile ignores the flags and takes both c.txt and sub/f.txt.
    TBackupFile all;
    ASSERT_TRUE(all.backup({pattern}, m_dir.file("four.dat")));
    EXPECT_EQ(all.filesDone(), 2) << "bmAll ignores the flag";
}

} // namespace
