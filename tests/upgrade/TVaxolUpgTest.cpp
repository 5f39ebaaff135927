/*
 * Tests the upgrade that brings an OldInstallation up to date. This covers the parsing of column
 * definitions, which store folders are picked, a full run that adds or widens fields while keeping
 * every value and a backup, a second run that changes nothing, an unknown alias, and four kinds of
 * failed step. Each fixture test snapshots rows, definitions or file bytes first, then runs
 * TVaxolUpg with a ScriptedProgress gauge. Afterwards it compares the structure, the bytes, the
 * prompter's messages and the gauge's step count. FailedStepTest sets up one fault on one table
 * before the run and checks which files stayed byte for byte the same.
 */
#include "OldInstallation.h"

#include "LockHolder.h"
#include "engine/EngineError.h"
#include "engine/ProgramLocks.h"
#include "engine/SqliteDb.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "upgrade/ColumnDefinition.h"
#include "upgrade/TVaxolUpg.h"
#include "upgrade/TableBackup.h"

#include <QFile>

namespace {

class TVaxolUpgTest : public OldInstallation
{
protected:
    // Builds a new TVaxolUpg from aliasFile() for each run, so a second call starts with no state
    // left over from the first.
    TVaxolUpg::Outcome runUpgrade(ScriptedProgress& gauge, const QString& alias = TVaxolUpg::defaultAlias())
    {
        TVaxolUpg upgrade(aliasFile(), alias);
        return upgrade.run(gauge);
    }

    // Returns a default FieldDef when the field is absent, so the comparison with an expected
    // definition fails instead of dereferencing null.
    FieldDef fieldOf(const QString& relative, const QString& name) const
    {
        const TableDef def = TableFile::readDef(db(relative));
        const FieldDef* field = def.field(name);
        return field ? *field : FieldDef{};
    }

    // Every old value of every row is still there (new fields aside).
    void expectValuesKept(const QHash<QString, QList<QVariantMap>>& before) const
    {
        // Only the fields present in the old rows are checked, so new fields are ignored.
        // ASSERT_EQ on a row-count mismatch returns from the whole function, skipping the
        // remaining tables.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QList<QVariantMap> after = rows(db(it.key()));
            ASSERT_EQ(after.size(), it.value().size()) << it.key().toStdString();
            for (int r = 0; r < after.size(); ++r)
                for (auto field = it.value()[r].cbegin(); field != it.value()[r].cend(); ++field)
                    EXPECT_EQ(after[r].value(field.key()), field.value())
                        << it.key().toStdString() << " row " << r << " " << field.key().toStdString();
        }
    }
};

TEST(ColumnDefinitionTest, NameSizeAndTypeOfTheDefinitionsText)
{
    using Type = ColumnDefinition::Type;
    struct Case
    {
        const char* text;
        const char* name;
        int size;
        Type type;
    };
    // Size is the first number in the parentheses and 0 when there are none, as in "numeric(15,4)"
    // giving 15. A quoted name loses its quotes but keeps its space. blob(10, 2) takes size 10 but
    // has no type.
    const Case cases[] = {
        {" NAME char(34) ", "NAME", 34, Type::String},
        {" VAHA numeric(15,4) ", "VAHA", 15, Type::Float},
        {" VAHA numeric ", "VAHA", 0, Type::Float},
        {" GROUPSN char(4)", "GROUPSN", 4, Type::String},
        {"\"MY NAME\" varchar(10)", "MY NAME", 10, Type::String},
        {" X decimal(8, 2)", "X", 8, Type::Float},
        {" X money", "X", 0, Type::Currency},
        {" X integer ", "X", 0, Type::Integer},
        {" X smallint", "X", 0, Type::SmallInt},
        {" X date", "X", 0, Type::Date},
        {" X time", "X", 0, Type::Time},
        {" X timestamp", "X", 0, Type::DateTime},
        {" X boolean", "X", 0, Type::Boolean},
        {" X blob(10, 2)", "X", 10, Type::None},
    };
    for (const Case& c : cases) {
        const ColumnDefinition column(QString::fromUtf8(c.text));
        EXPECT_EQ(column.fieldName(), QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(column.size(), c.size) << c.text;
        EXPECT_EQ(column.fieldType(), c.type) << c.text;
    }
    // Only the name is replaced, and the surrounding blanks of the text stay as they were.
    EXPECT_EQ(ColumnDefinition(QStringLiteral(" NAME char(34) ")).renamedTo(QStringLiteral("TMPF_NAME")),
              QStringLiteral(" TMPF_NAME char(34) "));
    // A field of the engine without a size matches on its type alone.
    EXPECT_TRUE(
        ColumnDefinition(QStringLiteral(" VAHA numeric(15,4) ")).matches({QStringLiteral("VAHA"), FieldType::Float}));
    // A size of 30 against char(34) does not match, and neither does Memo with the right size of
    // 34, so both size and type must agree when the engine field has a size.
    EXPECT_FALSE(
        ColumnDefinition(QStringLiteral(" NAME char(34) ")).matches({QStringLiteral("NAME"), FieldType::Text, 30}));
    EXPECT_FALSE(
        ColumnDefinition(QStringLiteral(" NAME char(34) ")).matches({QStringLiteral("NAME"), FieldType::Memo, 34}));
}

TEST_F(TVaxolUpgTest, StoreSetHoldsTheStoresWithTheTableOfNumberedYearsThenTheTemplate)
{
    TVaxolUpg upgrade(aliasFile());
    upgrade.setDatabasePath(databaseDir());
    // Only numbered year folders whose store holds POHYBY.DB are listed: 2024/1 and 2024/2"
    // appear, while 2024/3 and 2024a do not. The SAMPLE/STOCK template comes last and is listed
    // even when absent, as the empty-directory case shows.
    EXPECT_EQ(upgrade.directories(TVaxolUpg::DirectorySet::StoreYear, QStringLiteral("POHYBY.DB")),
              (QStringList{db(QStringLiteral("2024/STOCKS/1/")), db(QStringLiteral("2024/STOCKS/2\"/")),
                           db(QStringLiteral("SAMPLE/STOCK/"))}));

    testsupport::TempDir empty;
    upgrade.setDatabasePath(empty.path());
    EXPECT_EQ(upgrade.directories(TVaxolUpg::DirectorySet::StoreYear, QStringLiteral("POHYBY.DB")),
              QStringList{empty.file(QStringLiteral("SAMPLE/STOCK/"))});
}

TEST_F(TVaxolUpgTest, BringsTheOldStructureUpToDateKeepingEveryValue)
{
    QHash<QString, QList<QVariantMap>> before;
    QHash<QString, TableDef> oldDefs;
    for (const QString& table : upgradedTables()) {
        before.insert(table, rows(db(table)));
        oldDefs.insert(table, TableFile::readDef(db(table)));
    }
    // A copy left by an earlier upgrade is replaced.
    m_dir.write(QStringLiteral("db/Firmy.db.bak"), "stará záloha");
    // The snapshot is taken after the stale backup is written. The backup check below therefore
    // shows that the stale backup was overwritten with the table's old bytes.
    const QHash<QString, QByteArray> oldFiles = files();

    ScriptedProgress gauge;
    // On failure the prompter's messages are printed, showing why the run did not report Upgraded.
    ASSERT_EQ(runUpgrade(gauge), TVaxolUpg::Outcome::Upgraded) << prompter.texts().join('\n').toStdString();
    EXPECT_TRUE(prompter.shown().isEmpty());

    struct Expected
    {
        const char* table;
        const char* field;
        FieldType type;
        int size;
        int decimals;
    };
    // VAHA is Float with no size in Pohyby.db but 15,4 in the DBF files. GROUPSN and NAME are text
    // of width 4 and 34.
    const Expected structure[] = {
        {"2024/STOCKS/1/Pohyby.db", "VAHA", FieldType::Float, 0, 0},
        {"2024/STOCKS/2\"/Pohyby.db", "VAHA", FieldType::Float, 0, 0},
        {"SAMPLE/STOCK/Pohyby.db", "VAHA", FieldType::Float, 0, 0},
        {"TRANSFER/YTOVARY.DBF", "GROUPSN", FieldType::Text, 4, 0},
        {"SAMPLE/TRANSFER/YTOVARY.DBF", "GROUPSN", FieldType::Text, 4, 0},
        {"TRANSFER/YFIRMY.DBF", "NAME", FieldType::Text, 34, 0},
        {"SAMPLE/TRANSFER/YFIRMY.DBF", "NAME", FieldType::Text, 34, 0},
        {"TRANSFER/YPOHYBY.DBF", "VAHA", FieldType::Float, 15, 4},
        {"SAMPLE/TRANSFER/YPOHYBY.DBF", "VAHA", FieldType::Float, 15, 4},
        {"Firmy.db", "NAME", FieldType::Text, 34, 0},
        {"SAMPLE/SHARED/Firmy.db", "NAME", FieldType::Text, 34, 0},
        {"Zakazn.db", "NAME", FieldType::Text, 34, 0},
        {"SAMPLE/SHARED/Zakazn.db", "NAME", FieldType::Text, 34, 0},
    };
    for (const Expected& e : structure) {
        const QString table = QString::fromUtf8(e.table);
        EXPECT_EQ(fieldOf(table, QString::fromUtf8(e.field)),
                  (FieldDef{QString::fromUtf8(e.field), e.type, e.size, e.decimals}))
            << e.table;
        // The temporary field is gone and nothing else was added.
        const TableDef& old = oldDefs[table];
        // The field count grows by one only where the field was missing. Where it already existed,
        // as NAME did, the count must be unchanged, which shows the temporary field was removed.
        EXPECT_EQ(TableFile::readDef(db(table)).fields.size(),
                  old.fields.size() + (old.field(QString::fromUtf8(e.field)) ? 0 : 1))
            << e.table;
        // The copy taken before the change is the old file.
        EXPECT_EQ(testsupport::readFile(TableBackup::backupPath(db(table))), oldFiles.value(table)) << e.table;
    }
    expectValuesKept(before);
    // The second 30-letter Slovak name survives in full after NAME was widened.
    EXPECT_EQ(rows(db(QStringLiteral("TRANSFER/YFIRMY.DBF"))).at(1).value(QStringLiteral("NAME")), names().at(1));

    // Skipped: the year folder that is no number and the store without movements.
    EXPECT_FALSE(TableFile::readDef(db(QStringLiteral("2024a/STOCKS/1/Pohyby.db"))).field(QStringLiteral("VAHA")));
    EXPECT_EQ(files().value(QStringLiteral("2024a/STOCKS/1/Pohyby.db")),
              oldFiles.value(QStringLiteral("2024a/STOCKS/1/Pohyby.db")));
    EXPECT_FALSE(QFile::exists(db(QStringLiteral("2024/STOCKS/3/Pohyby.db"))));

    // The indexes of the widened shared tables are rebuilt and work.
    for (const QString& directory : {QString(), QStringLiteral("SAMPLE/SHARED/")}) {
        for (const auto& [file, key, secondary] :
             {std::tuple{QStringLiteral("Firmy.db"), QStringLiteral("IDCIS"),
                         QStringList{QStringLiteral("ICO"), QStringLiteral("NAME")}},
              std::tuple{QStringLiteral("Zakazn.db"), QStringLiteral("INTFIRMA"),
                         QStringList{QStringLiteral("NAME")}}}) {
            TableDef def = TableFile::readDef(db(directory + file));
            def.secondaryIndexes.sort();
            EXPECT_EQ(def.primaryKey, QStringList{key}) << file.toStdString();
            EXPECT_EQ(def.secondaryIndexes, secondary) << file.toStdString();

            Table t(db(directory), file);
            t.setIndexName(QStringLiteral("NAME"));
            t.open();
            // Looking up the third name through the NAME index must find key 9, which is 7 + 2
            // from the fixture.
            ASSERT_TRUE(t.findKey({names().at(2)})) << file.toStdString();
            EXPECT_EQ(t.value(key).toInt(), 9);
            t.append();
            t.setValue(key, 7);
            // Key 7 already belongs to the first row, so posting it must fail.
            EXPECT_THROW(t.post(), EngineError) << "the primary index is unique again";
            t.cancel();
        }
    }

    // Seven steps, one more for each widened table and one per rebuilt index, clipped at 17.
    EXPECT_EQ(gauge.steps, 7 + (1 + 2 * 3) + (1 + 2 * 2));
    // However many steps ran, the gauge must end exactly at its maximum.
    EXPECT_EQ(gauge.position(), TVaxolUpg::GaugeMaximum);
}

TEST_F(TVaxolUpgTest, ASecondRunChangesNothingAndRebuildsNoIndex)
{
    ScriptedProgress first;
    ASSERT_EQ(runUpgrade(first), TVaxolUpg::Outcome::Upgraded);
    const QHash<QString, QByteArray> upgraded = files();

    ScriptedProgress second;
    EXPECT_EQ(runUpgrade(second), TVaxolUpg::Outcome::Upgraded);
    // Only the 7 base steps run: nothing is widened and no index is rebuilt.
    EXPECT_EQ(second.steps, 7);
    EXPECT_TRUE(prompter.shown().isEmpty());
    const QHash<QString, QByteArray> after = files();
    // The same number of files means no new backup was written. The loop then checks that every
    // file's bytes are unchanged.
    EXPECT_EQ(after.keys().size(), upgraded.keys().size());
    for (auto it = upgraded.cbegin(); it != upgraded.cend(); ++it)
        EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString();
}

TEST_F(TVaxolUpgTest, AnUnknownAliasIsReportedAndNothingIsTouched)
{
    const QHash<QString, QByteArray> oldFiles = files();
    ScriptedProgress gauge;
    // An unknown alias gives exactly one message and touches no file.
    EXPECT_EQ(runUpgrade(gauge, QStringLiteral("Nikde")), TVaxolUpg::Outcome::NoDatabase);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Databáza 'Nikde' neexistuje!")});
    EXPECT_TRUE(files() == oldFiles);
}

// A step that fails gives three messages, skips the remaining directories and steps, and
// leaves the failed table as it was.
enum class Fault { Missing, Locked, OtherProgram, UpdateRefused };

struct FailureCase
{
    const char* name;
    Fault fault;
    const char* table;
    const char* label;
    // Files after the failed step, in the upgrade's order, that must not be changed.
    QStringList untouched; // besides the failed table
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedStepTest : public TVaxolUpgTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(FailedStepTest, IsReportedThreeTimesAndTheRestIsSkipped)
{
    const FailureCase& c = GetParam();
    const QString table = QString::fromUtf8(c.table);
    const QString path = db(table);
    std::unique_ptr<Table> holder;
    std::unique_ptr<testsupport::LockHolder> otherProgram;
    // Saved so the shortened wait can be put back after the test.
    const int lockWait = ProgramLocks::waitMs();
    if (c.fault == Fault::Missing) {
        ASSERT_TRUE(QFile::remove(path));
    } else if (c.fault == Fault::Locked) {
        // Keeping the table open in this process makes the upgrade's own open of it fail.
        holder = std::make_unique<Table>(QFileInfo(path).absolutePath(), QFileInfo(path).fileName());
        holder->open();
    } else if (c.fault == Fault::OtherProgram) {
        // A separate lock-holding process takes a shared lock on the file. The 100 ms wait makes
        // the upgrade give up quickly.
        ProgramLocks::setWaitMs(100);
        otherProgram = std::make_unique<testsupport::LockHolder>(QStringList{QStringLiteral("shared"), path});
        ASSERT_TRUE(otherProgram->held()) << otherProgram->output().toStdString();
    } else {
        // Refuses the copy into the temporary field, after that field was added.
        SqliteDb file(path);
        file.exec(
            QStringLiteral("CREATE TRIGGER keep BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'zmena odmietnutá'); END")
                .arg(SqliteDb::quoteName(TableFile::innerTableName(file, path))));
    }
    // Taken after the fault is set up, so a removed file is absent from both snapshots and a
    // trigger is part of the old bytes.
    const QHash<QString, QByteArray> oldFiles = files();

    ScriptedProgress gauge;
    EXPECT_EQ(runUpgrade(gauge), TVaxolUpg::Outcome::Failed);
    const QStringList texts = prompter.texts();
    ASSERT_EQ(texts.size(), 3) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts[0].contains(path)) << texts[0].toStdString();
    // A table changed half way is put back, and the message says so.
    EXPECT_EQ(texts[0].contains(QStringLiteral("vrátená do stavu pred úpravou")), c.fault == Fault::UpdateRefused);
    // The second message is the step's label in single quotes followed by the first message. The
    // third is the first with "Popis: " in front.
    EXPECT_EQ(texts[1], QLatin1Char('\'') + QString::fromUtf8(c.label) + QLatin1Char('\'') + texts[0]);
    EXPECT_EQ(texts[2], QStringLiteral("Popis: ") + texts[0]);

    // The lock and open handle are released and the wait restored before files are read, and
    // before later tests run.
    holder.reset();
    otherProgram.reset();
    ProgramLocks::setWaitMs(lockWait);
    const QHash<QString, QByteArray> after = files();
    for (const QString& same : c.untouched + QStringList{table})
        EXPECT_TRUE(after.value(same) == oldFiles.value(same)) << same.toStdString();
    // The steps before the failed one were done.
    EXPECT_TRUE(TableFile::readDef(db(QStringLiteral("2024/STOCKS/1/Pohyby.db"))).field(QStringLiteral("VAHA")));
    EXPECT_TRUE(TableFile::readDef(db(QStringLiteral("TRANSFER/YTOVARY.DBF"))).field(QStringLiteral("GROUPSN")));
}

// The lambda names each instance after its case, so the test list shows MissingTransferTable and
// the others.
INSTANTIATE_TEST_SUITE_P(
    Faults, FailedStepTest,
    ::testing::Values(FailureCase{"MissingTransferTable",
                                  Fault::Missing,
                                  "TRANSFER/YFIRMY.DBF",
                                  "Yfirmy  ",
                                  {QStringLiteral("SAMPLE/TRANSFER/YFIRMY.DBF"), QStringLiteral("TRANSFER/YPOHYBY.DBF"),
                                   QStringLiteral("Firmy.db"), QStringLiteral("Zakazn.db")}},
                      FailureCase{"TableOpenElsewhere",
                                  Fault::Locked,
                                  "Firmy.db",
                                  "Firmy        ",
                                  {QStringLiteral("SAMPLE/SHARED/Firmy.db"), QStringLiteral("Zakazn.db")}},
                      FailureCase{"TableOpenInAnotherProgram",
                                  Fault::OtherProgram,
                                  "Zakazn.db",
                                  "Zakazn  ",
                                  {QStringLiteral("SAMPLE/SHARED/Zakazn.db")}},
                      FailureCase{"ChangeRefusedHalfWay",
                                  Fault::UpdateRefused,
                                  "Firmy.db",
                                  "Firmy        ",
                                  {QStringLiteral("SAMPLE/SHARED/Firmy.db"), QStringLiteral("Zakazn.db")}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace
