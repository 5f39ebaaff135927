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
    EXPECT_EQ(ini.readString(QStringLiteral("SYSTEM"), QStringLiteral("database")), QStringLiteral("Vaxol"));
    EXPECT_EQ(ini.readString(QStringLiteral("vaxol"), QStringLiteral("YEAR")), QStringLiteral("2024"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Vaxol"), QStringLiteral("StockID"), 7), 1);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Vaxol"), QStringLiteral("Chyba"), 7), 7);
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Vaxol"), QStringLiteral("Detail")));

    ini.writeString(QStringLiteral("VAXOL"), QStringLiteral("year"), QStringLiteral("2025"));
    ini.writeBool(QStringLiteral("Vaxol"), QStringLiteral("Obchodnik"), true);
    ini.writeString(QStringLiteral("Nova"), QStringLiteral("Kluc"), QStringLiteral("riadok\nzlom"));
    EXPECT_EQ(readFile(file), QByteArray("; hlavicka\n[System]\nDatabase=Vaxol\n\n[Vaxol]\n; rok\nYear=2025\n"
                                         "StockID=1\nObchodnik=1\n[Nova]\nKluc=riadok zlom\n"));
    EXPECT_EQ(IniFile(file).keys(QStringLiteral("vaxol")),
              (QStringList{QStringLiteral("Year"), QStringLiteral("StockID"), QStringLiteral("Obchodnik")}));
    EXPECT_TRUE(IniFile(file).readBool(QStringLiteral("Vaxol"), QStringLiteral("Obchodnik"), false));
}

TEST(IniFileTest, MissingFileIsCreatedOnFirstWriteAndUnwritableIsReported)
{
    TempDir dir;
    IniFile ini(dir.file(QStringLiteral("sub/novy.ini")));
    EXPECT_TRUE(ini.sections().isEmpty());
    ini.writeInteger(QStringLiteral("S"), QStringLiteral("K"), 5);
    EXPECT_EQ(readFile(dir.file(QStringLiteral("sub/novy.ini"))), QByteArray("[S]\nK=5\n"));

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
    EXPECT_EQ(reread.params(QStringLiteral("vaxol")), QStringList{QStringLiteral("PATH=/data/vaxol")});
    EXPECT_EQ(reread.path(QStringLiteral("Vaxol")), QStringLiteral("/data/vaxol"));
    EXPECT_FALSE(reread.exists(QStringLiteral("Ine")));
}
