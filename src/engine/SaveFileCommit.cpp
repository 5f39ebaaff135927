/*
 * Flushes, then commits, and cancels on failure so the old file stays.
 */
#include "SaveFileCommit.h"

#include <QSaveFile>

QString commitSaveFile(QSaveFile& file)
{
    if (file.flush() && file.commit())
        return {};
    const QString reason = file.errorString();
    file.cancelWriting();
    return reason;
}
