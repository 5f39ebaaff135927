/*
 * Helpers shared by the test programs: temporary directories, running child programs and scripts,
 * finding built programs, and reading files. WriterProcess starts the held-transaction tool, waits
 * for its "ready" line and ends it with SIGKILL; killWriterInTransaction uses that to leave a
 * journal beside an SQLite table. treeOf lists a directory for before-and-after comparisons, and
 * appendRecord adds a row through the engine's Table.
 */
#include "TestSupport.h"

#include "engine/Table.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <signal.h>

namespace testsupport {

TempDir::TempDir() : m_dir(QDir::tempPath() + QStringLiteral("/vaxoltest-XXXXXX")) {}

QString TempDir::file(const QString& name) const
{
    return m_dir.path() + QLatin1Char('/') + name;
}

QString TempDir::write(const QString& name, const QByteArray& bytes) const
{
    const QString path = file(name);
    // Missing parent folders are created, so a name such as "sub/x.dbf" works. When the open
    // fails, nothing is written but the path is still returned.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

ProcessResult runProcess(const QString& program, const QStringList& args, int timeoutMs)
{
    ProcessResult result;
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(timeoutMs)) {
        // exitCode keeps its default of -1, and err names the program that did not start.
        result.err = "cannot start " + program.toUtf8();
        return result;
    }
    process.closeWriteChannel();
    process.waitForFinished(timeoutMs);
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    // A program that crashed, for example from a signal, reports -1 instead of an exit code.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

ProcessResult runPython(const QString& script, const QStringList& args)
{
    QStringList all{QStringLiteral(VAXOL_TEST_SCRIPTS_DIR) + QLatin1Char('/') + script};
    all += args;
    return runProcess(QStringLiteral(VAXOL_SYSTEM_PYTHON), all);
}

QString builtProgram(const QString& name)
{
    // The programs stand in bin/; a path into the sources' folders names one of them by its file.
    if (!name.contains(QLatin1Char('/')) || name.startsWith(QLatin1String("src/")))
        return QStringLiteral(VAXOL_BINARY_DIR "/bin/") + QFileInfo(name).fileName();
    // Any other path, such as "tests/support/vaxol_held_transaction", is taken relative to the
    // build folder.
    return QStringLiteral(VAXOL_BINARY_DIR "/") + name;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

WriterProcess::WriterProcess(const QString& table, const QString& statement)
    : m_process(std::make_unique<QProcess>()), m_table(table)
{
    m_process->start(builtProgram(QStringLiteral("tests/support/vaxol_held_transaction")), {table, statement});
    EXPECT_TRUE(m_process->waitForStarted(30000));
    // Reads until a whole line is ready or the tool stops. If the tool dies first, readLine gives
    // an empty line and the check below fails the test with its error output.
    while (!m_process->canReadLine() && m_process->state() == QProcess::Running)
        m_process->waitForReadyRead(30000);
    EXPECT_EQ(m_process->readLine().trimmed(), QByteArray("ready")) << m_process->readAllStandardError().constData();
}

WriterProcess::~WriterProcess()
{
    kill();
}

void WriterProcess::kill()
{
    // A writer that has already ended is left alone, so the destructor does nothing after an
    // explicit kill().
    if (m_process->state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_process->processId()), SIGKILL);
    m_process->waitForFinished(30000);
    EXPECT_EQ(m_process->exitStatus(), QProcess::CrashExit);
}

void killWriterInTransaction(const QString& table, const QString& statement)
{
    WriterProcess(table, statement).kill();
    EXPECT_GT(QFileInfo(table + QStringLiteral("-journal")).size(), 0) << "no journal beside " << table.toStdString();
}

QString treeOf(const QString& dir)
{
    QStringList entries;
    // Hidden entries are listed too, so a dot-file created by an operation also shows up in the
    // comparison.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    entries.sort();
    return entries.join(QLatin1Char('\n'));
}

void appendRecord(const QString& dir, const char* table, const QList<std::pair<const char*, QVariant>>& values)
{
    // Opens the table by name in dir, appends a record, sets each listed field in order and posts
    // it. Fields that are not listed keep whatever append gave them.
    Table t(dir, QString::fromLatin1(table));
    t.open();
    t.append();
    for (const auto& [field, value] : values)
        t.setValue(QString::fromLatin1(field), value);
    t.post();
}

} // namespace testsupport
