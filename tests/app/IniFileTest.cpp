/*
 * Tests the INI file reader and writer and the alias file built on it. Lookups ignore letter case,
 * and writes keep comments, order and each key's original spelling. A missing file and its folder
 * are created on the first write. Names or values that would inject lines, sections or keys are
 * refused with TVaxolException and leave the file unchanged.
 */
#include "TestSupport.h"

#include "app/Aliases.h"
#include "app/IniFile.h"
#include "app/TVaxolException.h"

#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::TempDir;

TEST(IniFileTest, KeepsOrderAndCommentsAndMatchesNamesWithoutCase)
{
    TempDir dir;
    const QString file = dir.write(QStringLiteral("a.ini"), "; hlavicka\n[System]\nDatabase=Vaxol\n\n[Vaxol]\n"
                                                            "; rok\nYear = 2024 \nStockID=1\n");
    IniFile ini(file);
    // Section and key names match in any letter case, and spaces around a value are trimmed: "Year
    // = 2024 " reads as 2024.
    EXPECT_EQ(ini.readString(QStringLiteral("SYSTEM"), QStringLiteral("database")), QStringLiteral("Vaxol"));
    EXPECT_EQ(ini.readString(QStringLiteral("vaxol"), QStringLiteral("YEAR")), QStringLiteral("2024"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Vaxol"), QStringLiteral("StockID"), 7), 1);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Vaxol"), QStringLiteral("Chyba"), 7), 7);
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Vaxol"), QStringLiteral("Detail")));

    // Rewriting a key keeps its spelling Year and drops the spaces around the equals sign. New
    // keys go to the end of their section and a new section to the end of the file. A value may
    // hold ], = and ; unchanged.
    ini.writeString(QStringLiteral("VAXOL"), QStringLiteral("year"), QStringLiteral("2025"));
    ini.writeBool(QStringLiteral("Vaxol"), QStringLiteral("Obchodnik"), true);
    ini.writeString(QStringLiteral("Nova"), QStringLiteral("Kluc"), QStringLiteral("a]b=c;d"));
    EXPECT_EQ(readFile(file), QByteArray("; hlavicka\n[System]\nDatabase=Vaxol\n\n[Vaxol]\n; rok\nYear=2025\n"
                                         "StockID=1\nObchodnik=1\n[Nova]\nKluc=a]b=c;d\n"));
    EXPECT_EQ(IniFile(file).keys(QStringLiteral("vaxol")),
              (QStringList{QStringLiteral("Year"), QStringLiteral("StockID"), QStringLiteral("Obchodnik")}));
    // Booleans are written as 1 and read back as true.
    EXPECT_TRUE(IniFile(file).readBool(QStringLiteral("Vaxol"), QStringLiteral("Obchodnik"), false));
}

TEST(IniFileTest, MissingFileIsCreatedOnFirstWriteAndUnwritableIsReported)
{
    TempDir dir;
    // A missing file reads as having no sections; the first write creates the sub folder as well.
    IniFile ini(dir.file(QStringLiteral("sub/novy.ini")));
    EXPECT_TRUE(ini.sections().isEmpty());
    ini.writeInteger(QStringLiteral("S"), QStringLiteral("K"), 5);
    EXPECT_EQ(readFile(dir.file(QStringLiteral("sub/novy.ini"))), QByteArray("[S]\nK=5\n"));

    // A plain file where the folder should be makes the write fail with TVaxolException instead of
    // losing the value silently.
    dir.write(QStringLiteral("subor"), "x");
    IniFile blocked(dir.file(QStringLiteral("subor/x.ini")));
    EXPECT_THROW(blocked.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")), TVaxolException);
}

TEST(IniFileTest, AliasesAreSectionsWithAPathLine)
{
    TempDir dir;
    Aliases aliases(dir.file(QStringLiteral("Aliases.ini")));
    aliases.setPath(QStringLiteral("Vaxol"), QStringLiteral("/data/vaxol"));
    const Aliases reread(dir.file(QStringLiteral("Aliases.ini")));
    EXPECT_TRUE(reread.exists(QStringLiteral("VAXOL")));
    // An alias is stored as a section holding a PATH= line; params returns the raw lines and path
    // returns the value.
    EXPECT_EQ(reread.params(QStringLiteral("vaxol")), QStringList{QStringLiteral("PATH=/data/vaxol")});
    EXPECT_EQ(reread.path(QStringLiteral("Vaxol")), QStringLiteral("/data/vaxol"));
    EXPECT_FALSE(reread.exists(QStringLiteral("Ine")));
}

// Names and values that would add lines, sections or keys of their own are refused, and the file
// stays as it was.
TEST(IniFileTest, EntriesThatWouldBreakTheFileAreRefused)
{
    TempDir dir;
    const QByteArray text("[Vaxol]\nYear=2024\n");
    const QString file = dir.write(QStringLiteral("a.ini"), text);
    IniFile ini(file);
    struct Case
    {
        const char* section;
        const char* key;
        const char* value;
    };
    // The cases cover a line break or brackets in the section, an empty section or key, an equals
    // sign, a leading semicolon or brackets in the key, and a line break or stray carriage return
    // in the value.
    for (const Case c : {Case{"x]\n[Evil", "PATH", "/etc"}, Case{"Vaxol]", "Year", "1"}, Case{"[Vaxol", "Year", "1"},
                         Case{"", "Year", "1"}, Case{"Vaxol", "Year\nPATH", "/etc"}, Case{"Vaxol", "A=B", "1"},
                         Case{"Vaxol", ";Year", "1"}, Case{"Vaxol", "[Evil]", "1"}, Case{"Vaxol", "", "1"},
                         Case{"Vaxol", "Year", "2024\n[Evil]\nPATH=/etc"}, Case{"Vaxol", "Year", "2024\r"}}) {
        EXPECT_THROW(
            ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value)),
            TVaxolException)
            << c.section << " | " << c.key << " | " << c.value;
    }
    // After all the refusals, neither the file nor the sections held in memory have changed.
    EXPECT_EQ(readFile(file), text);
    EXPECT_EQ(ini.sections(), QStringList{QStringLiteral("Vaxol")});
}

// An alias is a section of the alias file and a database's section of the configuration: only
// plain names are taken, and a directory with a line break is refused.
TEST(IniFileTest, AliasNamesArePlainNames)
{
    TempDir dir;
    Aliases aliases(dir.file(QStringLiteral("Aliases.ini")));
    for (const char* name : {"Vaxol", "Firma_2", "sklad-B", "Účtovníctvo"})
        EXPECT_NO_THROW(aliases.setPath(QString::fromUtf8(name), QStringLiteral("/data/"))) << name;
    const QByteArray written = readFile(aliases.fileName());
    // The refused names contain brackets, line breaks, spaces, tabs, dots or slashes; the empty
    // name and System, the configuration's own section, are refused too.
    for (const char* name : {"x]\n[Evil", "x]", "a b", "../x", "a.b", "System", "", "a\tb"})
        EXPECT_THROW(aliases.setPath(QString::fromUtf8(name), QStringLiteral("/data/")), TVaxolException) << name;
    EXPECT_THROW(aliases.setPath(QStringLiteral("Vaxol"), QStringLiteral("/data\n[Evil]\nPATH=/etc")), TVaxolException);
    EXPECT_EQ(readFile(aliases.fileName()), written);
}
