/*
 * Holds the rules shared by the windows over visits, none of which keeps any state. The text
 * builders read DataSet records and format dates in DisplayFormat's locale. applyDefaults serves
 * as the visits' before-post hook. The numbering functions ask the database for the current
 * highest number under a key and add one.
 */
#include "VisitRules.h"

#include "controls/DisplayFormat.h"
#include "engine/DataSet.h"
#include "engine/Query.h"

#include <QLocale>

namespace {

// Runs the SQL with every parameter bound as an integer and reads MAXCIS. A key with no rows makes
// max() null, which gives 1. A highest number of 7 gives 8.
int nextNumber(const QString& databasePath, const QString& sql, const QList<std::pair<QString, int>>& params)
{
    Query q(databasePath, sql);
    for (const auto& [name, value] : params)
        q.setParam(name, value, Query::ParamType::Integer);
    q.open();
    const QVariant highest = q.value(QStringLiteral("MAXCIS"));
    return highest.isNull() ? 1 : int(highest.toLongLong()) + 1;
}

} // namespace

namespace VisitRules {

QString unknownReason()
{
    return QStringLiteral("Neznámy");
}

QString dateText(const QDate& date)
{
    // An invalid or null date gives an empty text, so a description then begins with " - ".
    return date.isValid() ? DisplayFormat::locale().toString(date, QLocale::ShortFormat) : QString();
}

QString monthName(int month)
{
    // Out-of-range months give an empty string rather than being passed to QLocale.
    if (month < 1 || month > 12)
        return {};
    return DisplayFormat::locale().standaloneMonthName(month, QLocale::LongFormat);
}

QString visitDescription(const DataSet& visit)
{
    if (!visit.isActive() || visit.recNo() < 0)
        return {};
    return dateText(visit.value(QStringLiteral("DATUM")).toDate()) + QStringLiteral(" - ") +
           visit.value(QStringLiteral("DOVOD")).toString();
}

QString topicDescription(const QDate& visitDate, const DataSet& topic)
{
    if (!topic.isActive() || topic.recNo() < 0)
        return {};
    const QVariant number = topic.value(QStringLiteral("INTCIS"));
    // A null topic number leaves only ". " after the date part, for example "- . Ceny".
    return dateText(visitDate) + QStringLiteral(" - ") + (number.isNull() ? QString() : number.toString()) +
           QStringLiteral(". ") + topic.value(QStringLiteral("TEMA")).toString();
}

void applyDefaults(DataSet& visit)
{
    if (visit.value(QStringLiteral("DATUM")).isNull())
        visit.setValue(QStringLiteral("DATUM"), QDate::currentDate());
    // A reason made only of spaces counts as empty and is replaced.
    if (visit.value(QStringLiteral("DOVOD")).toString().trimmed().isEmpty())
        visit.setValue(QStringLiteral("DOVOD"), unknownReason());
}

int nextVisitNumber(const QString& databasePath, int customer)
{
    return nextNumber(databasePath,
                      QStringLiteral("select max(INTCIS) as MAXCIS from Navstevy.db where (INTFIRMA=:INTFIRMA)"),
                      {{QStringLiteral("INTFIRMA"), customer}});
}

int nextTopicNumber(const QString& databasePath, int customer, int visit)
{
    return nextNumber(databasePath,
                      QStringLiteral("select max(INTCIS) as MAXCIS from Jednania.db where (INTFIRMA=:INTFIRMA) "
                                     "and (INTNAVSTEVA=:INTNAVSTEVA)"),
                      {{QStringLiteral("INTFIRMA"), customer}, {QStringLiteral("INTNAVSTEVA"), visit}});
}

} // namespace VisitRules
