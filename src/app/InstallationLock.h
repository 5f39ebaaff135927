#pragma once

#include <QStringList>

class TRukApplication;

// The lock a year-wide command takes before it touches anything (the transfer from the
// warehouse, the stock transfer, the copy from another installation, year processing,
// reindexing, the imports), in the window and in vaxolctl alike. It holds the store-and-year
// directory, and for the commands that also rewrite the shared tables or use the transfer and
// TEMP folders the database directory, exclusively against other programs (ProgramLocks' slot
// of the whole directory). Every table open shares that slot, so:
// - the command is refused while another program has tables of that store and year (or of the
//   database) open, or runs a year-wide command on them;
// - while the command runs, another program opening such a table gets the engine's "Tabuľka ...
//   je používaná iným programom.".
// Inside one program the lock does not count: the command's own tables open as usual.
class InstallationLock
{
public:
    enum class Reach { StoreAndYear, Database };

    // Takes the lock for the application's store and year, waiting a little for a short read of
    // another program to end (ProgramLocks::waitMs()); raises TVaxolException with the message
    // for the user when another program still holds it.
    InstallationLock(const TRukApplication& app, Reach reach);
    ~InstallationLock();
    InstallationLock(const InstallationLock&) = delete;
    InstallationLock& operator=(const InstallationLock&) = delete;

private:
    void release();

    QStringList m_directories;
};
