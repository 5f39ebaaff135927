#pragma once

#include <QList>
#include <QString>
#include <deque>

// The seam of the file dialogs: core code asks for a file to save or open, or for a folder. The
// window program installs a Qt implementation, vaxolctl a console one, tests a scripted one. An
// empty answer means the user cancelled.
class FileChooser
{
public:
    enum class Kind { Save, Open, Folder };

    struct Request
    {
        Kind kind = Kind::Save;
        QString caption;
        QString directory;     // where the dialog starts
        QString fileName;      // proposed file name
        QString filter;        // e.g. "Textové tabuľky pre Excel (*.csv) |*.csv"
        QString defaultSuffix; // added by the dialog when the name has no extension, e.g. "csv"
    };

    virtual ~FileChooser() = default;

    virtual QString choose(const Request& request) = 0;

    // The chooser core code uses. Never null: a console chooser serves until one is installed.
    static FileChooser& current();
    // Installs a chooser (not owned); null restores the console one.
    static void setCurrent(FileChooser* chooser);
};

// Answers from a queue, for tests; records every request. An empty queue answers "cancelled".
class ScriptedFileChooser : public FileChooser
{
public:
    QString choose(const Request& request) override;

    void answerNext(const QString& path) { m_answers.push_back(path); }
    const QList<Request>& requests() const { return m_requests; }

private:
    std::deque<QString> m_answers;
    QList<Request> m_requests;
};

// For vaxolctl: the answer is fixed beforehand (from a command-line option); without one every
// request is cancelled.
class ConsoleFileChooser : public FileChooser
{
public:
    QString choose(const Request& request) override;
    void setAnswer(const QString& path) { m_answer = path; }

private:
    QString m_answer;
};

// Installs a chooser for the lifetime of the guard.
class FileChooserGuard
{
public:
    explicit FileChooserGuard(FileChooser& chooser) { FileChooser::setCurrent(&chooser); }
    ~FileChooserGuard() { FileChooser::setCurrent(nullptr); }
    FileChooserGuard(const FileChooserGuard&) = delete;
    FileChooserGuard& operator=(const FileChooserGuard&) = delete;
};
