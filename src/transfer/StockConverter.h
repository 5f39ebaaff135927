#pragma once

#include <QString>

// The stock converter (the program "prevod"): turns the warehouse program's cards and movement
// lines into the transfer tables that the stock transfer reads.
//
// From the warehouse directory it reads s_card and s_io (deleted records left out) and writes
// into the transfer directory (created when missing):
// - YTOVARY.DBF: every card, with the fields of the extraction's goods table;
// - YPOHYBY.DBF: every movement line of every card with DIRECTION, REF, HEADREF, CARDSN,
//   OPERDATE, OUTAMNT, OUTPRICE, INAMNT, INPRICE. A receipt line ("I") carries its INAMNT and
//   INPRICE and zero issue values, an issue line ("O") its OUTAMNT and OUTPRICE and zero
//   receipt values; a line of any other direction keeps all four as the warehouse has them.
// A table already there is replaced (under its present spelling). Errors raise EngineError.
class StockConverter
{
public:
    struct Counts
    {
        qint64 cards = 0;
        qint64 lines = 0;
    };

    static Counts convert(const QString& stockDirectory, const QString& transferDirectory);
};
