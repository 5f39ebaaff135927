#pragma once

#include <QString>

// Writes a synthetic warehouse: the warehouse program's dBASE tables that the transfer reads,
// consistent and deterministic for a seed.
//
// Content: three stores (codes right-aligned in four characters: "   1", "  12", "SUVE") and
// one division that is no store; outgoing and incoming movement types; customers with Slovak
// names (some with ICX) and suppliers; goods cards per store in goods groups (some group codes
// in lower case, some blank); units whose weights are in KG, T, Q, G, DG and one other unit,
// cartons with unit conversions (some written with a decimal comma); issue documents to
// customers, to other stores and to suppliers; issue lines taken from receipt lines through
// s_relios (some without a link); documents of the previous year; a few deleted records and
// blank keys; s_par with a valid version mark; and naklady.dbf, the production costs (below).
class DemoWarehouse
{
public:
    struct Options
    {
        qint64 issueLines = 20000;
        quint64 seed = 1;
        int year = 2024; // the working year; some documents fall into the one before
    };

    struct Counts
    {
        qint64 customers = 0;
        qint64 cards = 0;
        qint64 documents = 0;
        qint64 issueLines = 0;
        qint64 receiptLines = 0;
        qint64 links = 0;
    };

    // Writes the tables into directory (created when missing), replacing tables of the same
    // names. Raises EngineError when a file cannot be written.
    static Counts generate(const QString& directory, const Options& options);

    // Besides the warehouse's tables the demo writes naklady.dbf: the monthly production costs
    // of every card's main unit (REF, STORESN, PRICE1 to PRICE12). This puts those of one store
    // (code as the warehouse writes it, blanks ignored) into the goods table TOVARY of a
    // store-and-year directory: PRICE1 to PRICE12 of the goods item with the card's REF, added
    // with only its number when it is not there yet (the next transfer fills in the rest).
    // Returns the number of cards. Raises EngineError when a table cannot be read or written.
    static int applyProductionCosts(const QString& directory, const QString& storeCode, const QString& stockDir);
};
