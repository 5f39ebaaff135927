#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>
#include <utility>

class QProcess;

namespace testsupport {

// A fresh temporary directory for one test; removed when the object goes.
class TempDir
{
public:
    TempDir();
    QString path() const { return m_dir.path(); }
    // path() + "/" + name
    QString file(const QString& name) const;
    // Writes bytes into a file below the directory and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
};

struct ProcessResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program with an argument list (no shell) and waits for it.
ProcessResult runProcess(const QString& program, const QStringList& args, int timeoutMs = 120000);

// Runs a script of tests/ with Debian's own python3 (which has python3-dbf and python3-dbfread).
ProcessResult runPython(const QString& script, const QStringList& args);

// Path of a program built in this tree: a program of the system by its name ("vaxolctl",
// "prevod", "vaxol", "vaxolupg"; every one is built into the build folder's bin/), a test tool by
// its path in the build folder ("tests/support/vaxol_held_transaction").
QString builtProgram(const QString& name);

QByteArray readFile(const QString& path);

// Another program writing an SQLite table: a separate process runs the statement inside a
// transaction on the table file and holds it open until killed.
class WriterProcess
{
public:
    // Starts the writer and waits until the statement has run; fails the test otherwise.
    WriterProcess(const QString& table, const QString& statement);
    ~WriterProcess();
    // SIGKILL: the journal stays beside the table, as after a crash.
    void kill();

private:
    std::unique_ptr<QProcess> m_process;
    QString m_table;
};

// Leaves what a program killed while writing an SQLite table leaves (WriterProcess, killed).
// Fails the test when no journal is left beside the table.
void killWriterInTransaction(const QString& table, const QString& statement);

// Every file and folder below a directory, sorted, one a line: compared before and after an
// operation, it shows that nothing was created or removed.
QString treeOf(const QString& dir);

// Appends one record to a table of a directory: field names and values.
void appendRecord(const QString& dir, const char* table, const QList<std::pair<const char*, QVariant>>& values);

} // namespace testsupport
