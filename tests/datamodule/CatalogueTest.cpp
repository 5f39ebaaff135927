/*
 * Checks the table catalogue against its own rules and against a freshly created database. The
 * first test walks every catalogued table, splits the file names by directory kind, and compares
 * that split with the catalogue's shared and stock file lists. It also checks key and index
 * consistency and the template file counts. The second test creates a database in a temporary
 * directory and reads each table's definition back from disk. It then checks the sample, template
 * and transfer folders that creation lays out.
 */
#include "TestSupport.h"

#include "data/AccountingTemplates.h"
#include "data/Catalogue.h"
#include "data/NewDatabase.h"
#include "data/TransferTemplates.h"
#include "engine/EngineError.h"
#include "engine/TableFile.h"
#include "engine/dbase/DbfFile.h"

#include <QDir>
#include <gtest/gtest.h>

using testsupport::TempDir;

TEST(CatalogueTest, FileSetsNameEveryTableOnce)
{
    QStringList shared;
    QStringList stock;
    // Each file name goes into one of two lists by its directory kind, to be matched below against
    // the catalogue's own lists.
    for (const CatalogueTable& t : Catalogue::tables()) {
        (t.directory == DirectoryKind::Database ? shared : stock) << t.fileName;
        // The key fields are the first fields, in order; every index names a field.
        for (int i = 0; i < t.def.primaryKey.size(); ++i)
            EXPECT_EQ(t.def.fields.at(i).name, t.def.primaryKey.at(i)) << t.fileName.toStdString();
        for (const QString& index : t.def.secondaryIndexes)
            EXPECT_GE(t.def.indexOf(index), 0) << index.toStdString();
        // find takes an upper-cased file name and must return a pointer to this very entry, so the
        // lookup ignores case and hands out the catalogue's element rather than a copy.
        EXPECT_EQ(Catalogue::find(t.fileName.toUpper()), &t);
    }
    EXPECT_EQ(Catalogue::tables().size(), 21);
    // Sorting both sides makes the comparison ignore order while still catching a name listed
    // twice or left out.
    shared.sort();
    stock.sort();
    QStringList sharedFiles = Catalogue::sharedFiles();
    QStringList stockFiles = Catalogue::stockFiles();
    sharedFiles.sort();
    stockFiles.sort();
    EXPECT_EQ(shared, sharedFiles);
    EXPECT_EQ(stock, stockFiles);
    EXPECT_EQ(AccountingTemplates::sharedFiles().size(), 11);
    EXPECT_EQ(AccountingTemplates::yearFiles().size(), 19);
    // An unknown name makes table throw instead of returning anything.
    EXPECT_THROW(Catalogue::table(QStringLiteral("NIC")), EngineError);
}

TEST(CatalogueTest, NewDatabaseTablesReadBackAsCatalogued)
{
    TempDir dir;
    const QString root = dir.file(QStringLiteral("db"));
    NewDatabase::create(root);
    for (const CatalogueTable& t : Catalogue::tables()) {
        // Database tables are checked twice, in the database root (the empty subfolder) and in
        // SAMPLE/SHARED; stock tables only in SAMPLE/STOCK.
        for (const QString& sub : t.directory == DirectoryKind::Database
                                      ? QStringList{QString(), QStringLiteral("SAMPLE/SHARED")}
                                      : QStringList{QStringLiteral("SAMPLE/STOCK")}) {
            const TableDef def = TableFile::readDef(QDir(root + QLatin1Char('/') + sub).filePath(t.fileName));
            EXPECT_EQ(def.fields, t.def.fields) << t.fileName.toStdString();
            EXPECT_EQ(def.primaryKey, t.def.primaryKey) << t.fileName.toStdString();
            EXPECT_EQ(def.secondaryIndexes, t.def.secondaryIndexes) << t.fileName.toStdString();
        }
    }
    // These counts match the 19 year files and 11 shared files the accounting templates list in
    // the first test.
    EXPECT_EQ(QDir(root + QStringLiteral("/SAMPLE/Zoltyear")).entryList(QDir::Files).size(), 19);
    EXPECT_EQ(QDir(root + QStringLiteral("/SAMPLE/Zoltshared")).entryList(QDir::Files).size(), 11);
    EXPECT_TRUE(QDir(root + QStringLiteral("/TRANSFER")).isEmpty());

    // The transfer templates keep the field order the extraction copies by position.
    const DbfFile pohyby(root + QStringLiteral("/SAMPLE/TRANSFER/YPOHYBY.DBF"));
    QStringList names;
    for (const FieldDef& f : pohyby.fieldDefs())
        names << f.name;
    // The field order is compared as one joined string, so any reordering or renamed field fails
    // it.
    EXPECT_EQ(names.join(QLatin1Char(',')),
              QStringLiteral("REF,HEADREF,CARDSN,STORESN,OPERDATE,OUTAMNT,OUTPRICE,UNIREF,PROFIT,VAHA"));
    // Position 4 is OPERDATE, which must come out as a date field.
    EXPECT_EQ(pohyby.fieldDefs().at(4).type, FieldType::Date);
    EXPECT_EQ(QDir(root + QStringLiteral("/SAMPLE/TRANSFER")).entryList(QDir::Files).size(), 8);
    const DbfFile firmy(root + QStringLiteral("/SAMPLE/Zoltyear/Ufirmy.dbf"));
    EXPECT_EQ(firmy.fieldIndex(QStringLiteral("ZIPCODE")), 6);
    EXPECT_GE(DbfFile(root + QStringLiteral("/SAMPLE/TRANSFER/Ypar.dbf")).fields().at(3).length, 5);

    EXPECT_THROW(NewDatabase::create(root), EngineError); // not empty any more
}
