#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>

// The seam of the progress window: a caption, one text line and a gauge with position and
// maximum. Long operations drive it; the window program shows it, vaxolctl prints it, tests
// record it. The position never goes past the maximum.
class Progress
{
public:
    virtual ~Progress() = default;

    virtual void start(const QString& caption, const QString& text, int position, int maximum);
    virtual void setCaption(const QString& caption)
    {
        m_caption = caption;
        changed();
    }
    virtual void setText(const QString& text)
    {
        m_text = text;
        changed();
    }
    virtual void setPosition(int position);
    virtual void setMaximum(int maximum);
    virtual void step() { setPosition(m_position + 1); }
    // Sets the position to the maximum and closes the window.
    virtual void finish();
    // Closes the window without filling the gauge (after an error). Not called close(), which
    // the window program's dialog already has.
    virtual void closeUnfinished()
    {
        m_open = false;
        changed();
    }

    // Asked between steps of operations that may be cancelled; default: go on.
    virtual bool cancelled() const { return false; }

    QString caption() const { return m_caption; }
    QString text() const { return m_text; }
    int position() const { return m_position; }
    int maximum() const { return m_maximum; }
    bool isOpen() const { return m_open; }

    // The progress core code uses. Never null: a silent one serves until one is installed.
    static Progress& current();
    static void setCurrent(Progress* progress);
    // The installed progress; null while the silent one serves.
    static Progress* installed();

protected:
    // Called after every change; the window program repaints here.
    virtual void changed() {}

    bool m_open = false;

private:
    QString m_caption;
    QString m_text;
    int m_position = 0;
    int m_maximum = 100;
};

// Records what an operation does with the progress window, for tests. With `cancelAfterSteps`
// set, it answers "cancelled" once that many steps were made.
class ScriptedProgress : public Progress
{
public:
    void start(const QString& caption, const QString& text, int position, int maximum) override
    {
        ++starts;
        captions << caption;
        Progress::start(caption, text, position, maximum);
    }
    void step() override
    {
        ++steps;
        Progress::step();
    }
    void setText(const QString& text) override
    {
        texts << text;
        Progress::setText(text);
    }
    void finish() override
    {
        ++finishes;
        Progress::finish();
    }
    bool cancelled() const override { return cancelAfterSteps >= 0 && steps >= cancelAfterSteps; }

    int starts = 0;
    int steps = 0;
    int finishes = 0;
    int cancelAfterSteps = -1;
    QStringList captions;
    QStringList texts;
};

// The progress of vaxolctl's long commands: one line on the terminal (caption, text, a bar and the
// per cent), drawn again in place when it changes and wiped when the operation ends. Nothing is
// written when the stream is not a terminal, so that scripts and pipes get only the results.
class ConsoleProgress : public Progress
{
public:
    explicit ConsoleProgress(std::FILE* stream = stderr);
    ConsoleProgress(std::FILE* stream, bool terminal) : m_stream(stream), m_terminal(terminal) {}
    ~ConsoleProgress() override;

    // The line as it is drawn: "caption: text [#####.....]  50 %", cut to the width.
    static QString line(const QString& caption, const QString& text, int position, int maximum, int width = 79);

protected:
    void changed() override;

private:
    void wipe();

    std::FILE* m_stream;
    bool m_terminal;
    QString m_shown;
};

// Installs a progress for the lifetime of the guard and restores the one before it.
class ProgressGuard
{
public:
    explicit ProgressGuard(Progress& progress) : m_previous(Progress::installed()) { Progress::setCurrent(&progress); }
    ~ProgressGuard() { Progress::setCurrent(m_previous); }
    ProgressGuard(const ProgressGuard&) = delete;
    ProgressGuard& operator=(const ProgressGuard&) = delete;

private:
    Progress* m_previous;
};
