/*
 * Lists the directories to lock (the database first when reach is Database, then the
 * store-and-year directory) and takes ProgramLocks' exclusive whole-directory slot on each in
 * order, remembering every directory taken in m_directories. The first refusal releases what was
 * taken and raises the message for that part; the destructor releases the rest.
 */
#include "InstallationLock.h"

#include "TRukApplication.h"
#include "TVaxolException.h"
#include "engine/ProgramLocks.h"

#include <QFileInfo>

InstallationLock::InstallationLock(const TRukApplication& app, Reach reach)
{
    struct Part
    {
        QString directory;
        QString refusal;
    };
    QList<Part> parts;
    if (reach == Reach::Database)
        parts.append({app.databasePath(),
                      QStringLiteral("Databázu %1 práve používa iný program. Príkaz sa nevykonal; skúste ho znova, "
                                     "keď ju program uvoľní.")
                          .arg(app.databaseName())});
    parts.append({app.getStockPath(),
                  QStringLiteral("Údaje skladu %1 za rok %2 práve používa iný program. Príkaz sa nevykonal; skúste "
                                 "ho znova, keď ich program uvoľní.")
                      .arg(app.stockId(), app.year())});
    for (const Part& part : parts) {
        // A folder not made yet holds no tables of anybody; the command locks it again once the
        // selection has made it (the transfer after its dialog).
        if (!QFileInfo(part.directory).isDir())
            continue;
        if (!ProgramLocks::acquire(part.directory, ProgramLocks::WholeDirectory, ProgramLocks::Mode::Exclusive)) {
            // The destructor does not run when the constructor throws, so the locks already taken
            // are released here first.
            release();
            throw TVaxolException(part.refusal);
        }
        m_directories << part.directory;
    }
}

InstallationLock::~InstallationLock()
{
    release();
}

void InstallationLock::release()
{
    for (const QString& directory : m_directories)
        ProgramLocks::release(directory, ProgramLocks::WholeDirectory, ProgramLocks::Mode::Exclusive);
    // Clearing makes a second release a no-op.
    m_directories.clear();
}
