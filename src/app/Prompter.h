#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

// The seam through which core code shows a message box or asks a question. The window program
// installs a Qt implementation, vaxolctl a console one, tests a scripted one.
class Prompter
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum Button { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };

    virtual ~Prompter() = default;

    // Shows a message box with the given buttons (a combination of Button) and returns the button
    // the user chose.
    virtual Button ask(const QString& caption, const QString& text, Icon icon, int buttons) = 0;

    // The usual forms.
    void message(const QString& text, const QString& caption = defaultCaption(), Icon icon = Icon::Information);
    void error(const QString& text, const QString& caption = defaultCaption());
    // A Yes/No question with a question icon; true only for Yes.
    bool confirm(const QString& text, const QString& caption = defaultCaption());

    static QString defaultCaption() { return QStringLiteral("Pelto Vaxol"); }

    // The prompter core code uses. Never null: a console prompter serves until one is installed.
    static Prompter& current();
    // Runs what a button or a choice of a window does; a UserError it raises (the engine refused
    // a row, an expected problem) is shown with its message as an error. False when that happened.
    static bool showingErrors(const std::function<void()>& action);
    // Installs a prompter (not owned); null restores the console one.
    static void setCurrent(Prompter* prompter);
};

// Answers from a queue, for tests; records every box it was shown.
class ScriptedPrompter : public Prompter
{
public:
    struct Shown
    {
        QString caption;
        QString text;
        Icon icon;
        int buttons;
    };

    Button ask(const QString& caption, const QString& text, Icon icon, int buttons) override;

    // Queues the answer to the next question (boxes with only Ok take no answer from the queue).
    void answerNext(Button answer) { m_answers.push_back(answer); }
    // The answer given when the queue is empty (default: No for questions).
    void setDefaultAnswer(Button answer) { m_defaultAnswer = answer; }

    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    std::deque<Button> m_answers;
    Button m_defaultAnswer = No;
    QList<Shown> m_shown;
};

// Writes messages to standard error; answers questions with a fixed answer (default No, which is
// the safe answer for every question the system asks).
class ConsolePrompter : public Prompter
{
public:
    Button ask(const QString& caption, const QString& text, Icon icon, int buttons) override;
    void setAnswer(Button answer) { m_answer = answer; }

private:
    Button m_answer = No;
};

// Installs a prompter for the lifetime of the guard.
class PrompterGuard
{
public:
    explicit PrompterGuard(Prompter& prompter) { Prompter::setCurrent(&prompter); }
    ~PrompterGuard() { Prompter::setCurrent(nullptr); }
    PrompterGuard(const PrompterGuard&) = delete;
    PrompterGuard& operator=(const PrompterGuard&) = delete;
};
