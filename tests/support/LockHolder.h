#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace testsupport {

// Another program holding tables: tests/engine/table_lock_holder started with its arguments
// (see there), running and holding once it has printed "held". Tests that use it depend on the
// table_lock_holder target.
class LockHolder
{
public:
    explicit LockHolder(const QStringList& args);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return m_held; }
    QByteArray output() const { return m_output; }
    // Reads the program's output until the line appears; false when the program ended first.
    bool waitFor(const QByteArray& line);
    // SIGKILL: the program gets no chance to let go of anything itself.
    void kill();

private:
    QProcess m_process;
    QByteArray m_output;
    bool m_held = false;
};

} // namespace testsupport
