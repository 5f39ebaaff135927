#pragma once

#include <QDate>
#include <QString>

class DataSet;

// What both windows over the visits agree on: the texts that describe a visit and a topic, the
// values a visit gets before it is stored, and the numbering of new visits and topics.
namespace VisitRules {

// The reason stored for a visit posted without one.
QString unknownReason();
// A date in the locale's short format (the system's, Slovak where that is C/POSIX).
QString dateText(const QDate& date);
// The long name of a month 1 to 12 in the same locale (empty otherwise).
QString monthName(int month);
// DATUM as a date string + " - " + DOVOD of a visit record.
QString visitDescription(const DataSet& visit);
// The visit's DATUM + " - " + the topic's INTCIS + ". " + TEMA.
QString topicDescription(const QDate& visitDate, const DataSet& topic);
// Before a visit is posted: an empty DATUM becomes today, an empty DOVOD "Neznámy".
void applyDefaults(DataSet& visit);
// The highest visit number of a customer + 1 (1 for the first visit).
int nextVisitNumber(const QString& databasePath, int customer);
// The number of the last topic of a visit + 1 (1 for the first topic).
int nextTopicNumber(const QString& databasePath, int customer, int visit);

} // namespace VisitRules
