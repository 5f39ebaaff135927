// The other program of the lock tests. It holds what its arguments say, prints "held" on
// standard output and keeps holding until it is killed or its standard input closes:
//   table_lock_holder shared|exclusive PATH   a table open in that mode
//   table_lock_holder query DIR STATEMENT     an open local SQL query
//   table_lock_holder directory DIR...        directories as a whole (a year-wide command)
// With "--for MS" before them it lets go after that time and prints "released".
#include "engine/EngineError.h"
#include "engine/ProgramLocks.h"
#include "engine/Query.h"
#include "engine/Table.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int holdFor = -1;
    if (args.size() >= 2 && args.first() == QLatin1String("--for")) {
        holdFor = args.at(1).toInt();
        args = args.mid(2);
    }
    if (args.size() < 2) {
        std::fputs(
            "usage: table_lock_holder [--for MS] shared|exclusive PATH | query DIR STATEMENT | directory DIR...\n",
            stderr);
        return 2;
    }
    const QString what = args.at(0);
    std::unique_ptr<Table> table;
    std::unique_ptr<Query> query;
    QStringList directories;
    try {
        if (what == QLatin1String("shared") || what == QLatin1String("exclusive")) {
            const QFileInfo info(args.at(1));
            table = std::make_unique<Table>(info.absolutePath(), info.fileName());
            table->setExclusive(what == QLatin1String("exclusive"));
            table->open();
        } else if (what == QLatin1String("query") && args.size() >= 3) {
            query = std::make_unique<Query>(args.at(1), args.at(2));
            query->open();
        } else if (what == QLatin1String("directory")) {
            for (const QString& dir : args.mid(1)) {
                if (!ProgramLocks::acquire(dir, ProgramLocks::WholeDirectory, ProgramLocks::Mode::Exclusive))
                    throw EngineError(QStringLiteral("busy"));
                directories << dir;
            }
        } else {
            std::fputs("unknown mode\n", stderr);
            return 2;
        }
    } catch (const EngineError& e) {
        std::fprintf(stdout, "error %s\n", e.message().toUtf8().constData());
        return 1;
    }
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    if (holdFor >= 0) {
        QThread::msleep(ulong(holdFor));
        table.reset();
        query.reset();
        for (const QString& dir : directories)
            ProgramLocks::release(dir, ProgramLocks::WholeDirectory, ProgramLocks::Mode::Exclusive);
        std::fputs("released\n", stdout);
        std::fflush(stdout);
    }
    char buffer[256];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    return 0;
}
