/*
 * Converts between QDateTime and a packed DOS date-time in local time. The high 16 bits hold the
 * year minus 1980 (7 bits), the month (4 bits) and the day (5 bits). The low 16 bits hold the hour
 * (5 bits), the minute (6 bits) and the seconds halved (5 bits).
 */
#include "exchange/DosFileTime.h"

namespace {
constexpr int FirstYear = 1980;
// Seven bits of year allow offsets 0 to 127 from the first year.
constexpr int LastYear = FirstYear + 127;
} // namespace

quint32 DosFileTime::fromDateTime(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    QDate date = local.date();
    QTime clock = local.time();
    // Invalid or earlier times become the first representable moment, and later ones become the
    // last, with the seconds 58 because of the 2-second step.
    if (!date.isValid() || date.year() < FirstYear) {
        date = QDate(FirstYear, 1, 1);
        clock = QTime(0, 0);
    } else if (date.year() > LastYear) {
        date = QDate(LastYear, 12, 31);
        clock = QTime(23, 59, 58);
    }
    const quint32 dosDate = quint32(date.year() - FirstYear) << 9 | quint32(date.month()) << 5 | quint32(date.day());
    // An odd second is lost: 31 seconds is stored as 15 and reads back as 30.
    const quint32 dosClock = quint32(clock.hour()) << 11 | quint32(clock.minute()) << 5 | quint32(clock.second() / 2);
    return dosDate << 16 | dosClock;
}

QDateTime DosFileTime::toDateTime(quint32 dosTime)
{
    const quint32 dosDate = dosTime >> 16;
    const QDate date(int(dosDate >> 9) + FirstYear, int(dosDate >> 5 & 0x0F), int(dosDate & 0x1F));
    const QTime clock(int(dosTime >> 11 & 0x1F), int(dosTime >> 5 & 0x3F), int(dosTime & 0x1F) * 2);
    // A value of zero gives month 0 and day 0, so it reads as a null QDateTime.
    if (!date.isValid() || !clock.isValid())
        return QDateTime();
    return QDateTime(date, clock, Qt::LocalTime);
}
