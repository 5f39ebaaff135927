/*
 * A file-level pointer holds the installed chooser; current() falls back to a function-local
 * ConsoleFileChooser.
 */
#include "FileChooser.h"

namespace {
FileChooser* g_current = nullptr;
}

FileChooser& FileChooser::current()
{
    static ConsoleFileChooser console;
    return g_current ? *g_current : console;
}

void FileChooser::setCurrent(FileChooser* chooser)
{
    g_current = chooser;
}

QString ScriptedFileChooser::choose(const Request& request)
{
    // Recorded before the queue is checked, so requests answered as cancelled are listed too.
    m_requests.append(request);
    if (m_answers.empty())
        return {};
    const QString answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QString ConsoleFileChooser::choose(const Request&)
{
    return m_answer;
}
