/*
 * Implements the prompter seam. The shared forms message, error and confirm all go through the
 * virtual ask with a fixed icon and button set. current() hands out the installed prompter or else
 * a function-local console one. The scripted and console prompters answer without a user, and both
 * fall back to the first offered button, in the order Ok, Yes, No, Cancel, when their chosen
 * answer is not among the buttons shown.
 */
#include "Prompter.h"

#include "engine/UserError.h"

#include <cstdio>

namespace {
// Not owned; setCurrent writes it and current() reads it, null meaning the console prompter
// serves.
Prompter* g_current = nullptr;

// Fallback answer for a button mask, scanned in Ok, Yes, No, Cancel order: Yes|No gives Yes,
// Ok|Cancel gives Ok, and an empty mask gives Ok.
Prompter::Button firstOf(int buttons)
{
    for (Prompter::Button b : {Prompter::Ok, Prompter::Yes, Prompter::No, Prompter::Cancel})
        if (buttons & b)
            return b;
    return Prompter::Ok;
}
} // namespace

void Prompter::message(const QString& text, const QString& caption, Icon icon)
{
    ask(caption, text, icon, Ok);
}

void Prompter::error(const QString& text, const QString& caption)
{
    ask(caption, text, Icon::Error, Ok);
}

bool Prompter::confirm(const QString& text, const QString& caption)
{
    return ask(caption, text, Icon::Question, Yes | No) == Yes;
}

Prompter& Prompter::current()
{
    static ConsolePrompter console;
    return g_current ? *g_current : console;
}

bool Prompter::showingErrors(const std::function<void()>& action)
{
    try {
        action();
    } catch (const UserError& e) {
        current().error(e.message());
        return false;
    }
    return true;
}

void Prompter::setCurrent(Prompter* prompter)
{
    g_current = prompter;
}

Prompter::Button ScriptedPrompter::ask(const QString& caption, const QString& text, Icon icon, int buttons)
{
    m_shown.append({caption, text, icon, buttons});
    if (buttons == Ok)
        return Ok;
    Button answer = m_defaultAnswer;
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    // An answer the box does not offer is replaced: a queued Cancel for a Yes|No question returns
    // Yes.
    return (buttons & answer) ? answer : firstOf(buttons);
}

QStringList ScriptedPrompter::texts() const
{
    QStringList list;
    for (const Shown& s : m_shown)
        list << s.text;
    return list;
}

Prompter::Button ConsolePrompter::ask(const QString& caption, const QString& text, Icon icon, int buttons)
{
    const QByteArray line = (caption + QStringLiteral(": ") + text).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    if (buttons == Ok)
        return Ok;
    return (buttons & m_answer) ? m_answer : firstOf(buttons);
}
