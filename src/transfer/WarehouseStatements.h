#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The statements run against the warehouse program's tables, kept as the warehouse engine takes
// them. A line "--%s ..." is a splice point: splice() turns it into "%s ..." and puts the next
// splice value there, so an empty value leaves a comment line and a condition becomes a
// condition followed by the comment.
namespace WarehouseStatements {

// The transfer dialog's stores and outgoing movement types.
extern const QString Stores;
extern const QString MoveTypes;

// The eight extractions.
extern const QString Firmy;  // customers
extern const QString Card;   // goods cards
extern const QString GrpCrd; // goods groups used by the store's cards
extern const QString Headio; // issue documents to customers
extern const QString IO;     // issue lines with their acquisition amounts
extern const QString Uni;    // units of the store's cards
extern const QString Unitra; // unit conversions of the store
extern const QString Par;    // parameters

// Replaces every "--%s" by "%s" and then each "%s", in order, by the next value; values beyond
// the markers are ignored. Raises EngineError when there are more markers than values (a
// condition left out would widen the extraction). Values are put in as given: build them with
// the condition helpers below.
QString splice(const QString& statement, const QStringList& values);

// "AND UPPER(LTRIM(<column>)) = '<STORE>'" with the store code trimmed, upper-cased and
// quoted as a text literal (apostrophes doubled).
QString storeCondition(const QString& column, const QString& storeCode);
// "AND UPPER(TRIM(s_headio.Movesn)) IN (<list>)": each code trimmed, upper-cased and quoted;
// "''" for an empty list, so that no line qualifies.
QString movementCondition(const QStringList& moveTypes);

// One extraction: the transfer file it fills, its statement as kept (with its markers), the
// values for the markers and the statement with the values put in.
struct Extraction
{
    QString fileName;
    QString queryName;
    QString statement;
    QStringList spliceValues;
    QString sql;
};

// The eight extractions in their order, for one store and the chosen movement types.
QList<Extraction> extractions(const QString& storeCode, const QStringList& moveTypes);

} // namespace WarehouseStatements
