#pragma once

#include <QDateTime>
#include <QtGlobal>

// File times as the archive stores them: an MS-DOS date and time in local time, the date in the
// high 16 bits (years since 1980, month, day) and the time in the low 16 bits (hours, minutes,
// seconds / 2).
class DosFileTime
{
public:
    // Times before 1980 give 1 January 1980 00:00, times after 2107 the last representable one;
    // seconds are rounded down to even.
    static quint32 fromDateTime(const QDateTime& time);
    // An invalid QDateTime when the value is no valid date and time.
    static QDateTime toDateTime(quint32 dosTime);
};
