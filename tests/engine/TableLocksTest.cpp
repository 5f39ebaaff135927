// Table opens between programs: a second program (table_lock_holder) holds a table, a query or
// a whole directory; this program's opens, operations and directory lock either go through or
// get "Tabuľka ... je používaná iným programom.", and everything is free again once the other
// program is killed.
#include "EngineFixture.h"
#include "LockHolder.h"

#include "engine/EngineError.h"
#include "engine/ProgramLocks.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/TableFile.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// "" when the action went through, else the engine's message.
QString attempt(const std::function<void()>& action)
{
    try {
        action();
        return {};
    } catch (const EngineError& e) {
        return e.message();
    }
}

class TableLocksBetweenPrograms : public ::testing::Test
{
protected:
    TableLocksBetweenPrograms() { ProgramLocks::setWaitMs(50); }
    ~TableLocksBetweenPrograms() override { ProgramLocks::setWaitMs(m_wait); }

    void openTable(const char* name, bool exclusive) const
    {
        Table table(fx.dir(), s(name));
        table.setExclusive(exclusive);
        table.open();
        table.close();
    }

    // What this program tries while the other one holds something; each is "" or a message.
    QStringList attempts() const
    {
        return {
            attempt([&] { openTable("Cisel.db", false); }),
            attempt([&] { openTable("Cisel.db", true); }),
            attempt([&] { TableFile::emptyTable(fx.path(s("Cisel.db"))); }),
            attempt([&] { Query(fx.dir(), s("select count(*) from Cisel")).open(); }),
            attempt([&] { openTable("Pohyby.db", true); }),
            attempt([&] {
                if (!ProgramLocks::acquire(fx.dir(), ProgramLocks::WholeDirectory, ProgramLocks::Mode::Exclusive))
                    throw EngineError(s("directory held"));
                ProgramLocks::release(fx.dir(), ProgramLocks::WholeDirectory, ProgramLocks::Mode::Exclusive);
            }),
        };
    }

    EngineFixture fx;

private:
    const int m_wait = ProgramLocks::waitMs();
};

TEST_F(TableLocksBetweenPrograms, AnotherProgramsHoldBlocksUntilItIsKilled)
{
    const QString cisel = fx.path(s("Cisel.db"));
    const QString busyCisel = s("Tabuľka %1 je používaná iným programom.").arg(cisel);
    const QString busyPohyby = s("Tabuľka %1 je používaná iným programom.").arg(fx.path(s("Pohyby.db")));
    const QString directoryHeld = s("directory held");
    // Per case, the outcome of: open Cisel shared, open it exclusively, empty it, query it, open
    // another table (Pohyby) exclusively, lock the whole directory.
    const struct
    {
        const char* name;
        QStringList holder;
        QStringList outcome;
    } cases[] = {
        {"table open shared", {s("shared"), cisel}, {{}, busyCisel, busyCisel, {}, {}, directoryHeld}},
        {"table open exclusively",
         {s("exclusive"), cisel},
         {busyCisel, busyCisel, busyCisel, busyCisel, {}, directoryHeld}},
        {"open query over the table",
         {s("query"), fx.dir(), s("select * from Cisel.db")},
         {{}, busyCisel, busyCisel, {}, {}, directoryHeld}},
        {"directory of a year-wide command",
         {s("directory"), fx.dir()},
         {busyCisel, busyCisel, busyCisel, busyCisel, busyPohyby, directoryHeld}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LockHolder other(c.holder);
        ASSERT_TRUE(other.held()) << other.output().constData();
        EXPECT_EQ(attempts(), c.outcome);
        other.kill();
        // The lock file stays behind and blocks nobody.
        EXPECT_TRUE(QFile::exists(fx.path(ProgramLocks::lockFileName())));
        EXPECT_EQ(attempts(), QStringList(6, QString()));
    }
}

TEST_F(TableLocksBetweenPrograms, AnOpenWaitsBrieflyForTheOtherProgram)
{
    testsupport::LockHolder other({s("--for"), s("700"), s("exclusive"), fx.path(s("Cisel.db"))});
    ASSERT_TRUE(other.held()) << other.output().constData();
    ProgramLocks::setWaitMs(0);
    EXPECT_FALSE(attempt([&] { openTable("Cisel.db", false); }).isEmpty());
    ProgramLocks::setWaitMs(10000);
    EXPECT_EQ(attempt([&] { openTable("Cisel.db", false); }), QString());
    EXPECT_TRUE(other.waitFor("released"));
}

// Inside one program the opens are counted as before: a second exclusive open is refused with
// the program's own message, and the other program sees the table held.
TEST_F(TableLocksBetweenPrograms, OpensInsideOneProgramStillConflictAmongThemselves)
{
    Table held(fx.dir(), s("Cisel.db"));
    held.open();
    EXPECT_EQ(attempt([&] { openTable("Cisel.db", true); }),
              s("Tabuľka %1 je otvorená inde v programe.").arg(fx.path(s("Cisel.db"))));
    testsupport::LockHolder other({s("exclusive"), fx.path(s("Cisel.db"))});
    EXPECT_FALSE(other.held());
    EXPECT_TRUE(other.output().contains("používaná iným programom")) << other.output().constData();
}

} // namespace
