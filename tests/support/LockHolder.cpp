/*
 * Drives a separate lock-holding program over QProcess. The constructor starts it and waits for
 * its "held" line, and the destructor closes its input, allowing five seconds before killing it.
 */
#include "LockHolder.h"

namespace testsupport {

LockHolder::LockHolder(const QStringList& args)
{
    m_process.start(QStringLiteral(VAXOL_TABLE_LOCK_HOLDER), args);
    m_held = waitFor("held");
}

LockHolder::~LockHolder()
{
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000))
        kill();
}

bool LockHolder::waitFor(const QByteArray& line)
{
    while (!m_output.contains(line + '\n')) {
        // The program has ended and nothing is left unread, so the line can no longer come.
        if (m_process.state() == QProcess::NotRunning && !m_process.bytesAvailable())
            return false;
        m_process.waitForReadyRead(5000);
        m_output += m_process.readAllStandardOutput();
    }
    return true;
}

void LockHolder::kill()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

} // namespace testsupport
