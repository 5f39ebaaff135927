/*
 * Converts a stock data directory's s_card.dbf and s_io.dbf into the transfer tables YTOVARY.DBF
 * and YPOHYBY.DBF. convert first checks that both source tables and their needed fields exist. It
 * then recreates each output table and copies the chosen fields row by row in the listed order. It
 * returns how many cards and lines were written, and missing directories, tables or fields raise
 * EngineError.
 */
#include "StockConverter.h"

#include "engine/EngineError.h"
#include "engine/TableFile.h"
#include "engine/dbase/DbfFile.h"
#include "transfer/TransferTableWriter.h"
#include "transfer/TransferTables.h"

#include <QDir>

namespace {

QString warehouseTable(const QString& directory, const char* name)
{
    // The file name is resolved inside the directory, and requireExists raises when it is not
    // there.
    const QString path = TableFile::resolve(directory, QLatin1String(name));
    TableFile::requireExists(path);
    return path;
}

// Indexes of the named fields in a warehouse table; a missing one raises EngineError.
QList<int> fieldIndexes(const DbfFile& file, const QStringList& names)
{
    QList<int> indexes;
    for (const QString& name : names) {
        const int i = file.fieldIndex(name);
        if (i < 0)
            throw EngineError(
                QStringLiteral("Tabuľka %1 nemá pole %2.").arg(QDir::toNativeSeparators(file.path()), name.toUpper()));
        indexes << i;
    }
    return indexes;
}

// A fresh table of the transfer directory, keeping the spelling of a file already there.
std::unique_ptr<TransferTableWriter> freshTable(const QString& directory, const QString& fileName)
{
    // create makes a new empty table with the converter's fields for that file name before the
    // writer opens it.
    DbfFile::create(TableFile::resolve(directory, fileName), TransferTables::converterFields(fileName));
    return std::make_unique<TransferTableWriter>(directory, fileName);
}

} // namespace

StockConverter::Counts StockConverter::convert(const QString& stockDirectory, const QString& transferDirectory)
{
    if (!QDir(stockDirectory).exists())
        throw EngineError(QStringLiteral("Adresár %1 neexistuje.").arg(QDir::toNativeSeparators(stockDirectory)));
    const DbfFile cards(warehouseTable(stockDirectory, "s_card.dbf"));
    const DbfFile lines(warehouseTable(stockDirectory, "s_io.dbf"));
    const QList<int> cardFields =
        fieldIndexes(cards, {QStringLiteral("Ref"), QStringLiteral("Fullname"), QStringLiteral("Shortname"),
                             QStringLiteral("Storesn"), QStringLiteral("Unit"), QStringLiteral("Vatperc"),
                             QStringLiteral("Groupsn")});
    // These positions follow the order of the names given to lineFields, so row[Outamnt] is the
    // sixth copied value; the two lists must change together.
    enum { Direction, Ref, Headref, Cardsn, Operdate, Outamnt, Outprice, Inamnt, Inprice };
    const QList<int> lineFields =
        fieldIndexes(lines, {QStringLiteral("Direction"), QStringLiteral("Ref"), QStringLiteral("Headref"),
                             QStringLiteral("Cardsn"), QStringLiteral("Operdate"), QStringLiteral("Outamnt"),
                             QStringLiteral("Outprice"), QStringLiteral("Inamnt"), QStringLiteral("Inprice")});

    // Created only after both source tables passed their checks, so a bad stock directory does not
    // lead to a new transfer directory.
    if (!QDir().mkpath(transferDirectory))
        throw EngineError(
            QStringLiteral("Adresár %1 sa nepodarilo vytvoriť.").arg(QDir::toNativeSeparators(transferDirectory)));

    Counts counts;
    {
        auto out = freshTable(transferDirectory, QStringLiteral("YTOVARY.DBF"));
        cards.scan([&](qint64, const QVariantList& values) {
            QVariantList row;
            // Each card row keeps only the seven fields, in cardFields order.
            for (int i : cardFields)
                row << values[i];
            out->appendRow(row);
            ++counts.cards;
        });
        out->close();
    }
    {
        auto out = freshTable(transferDirectory, QStringLiteral("YPOHYBY.DBF"));
        const QVariant zero(0.0);
        lines.scan([&](qint64, const QVariantList& values) {
            QVariantList row;
            for (int i : lineFields)
                row << values[i];
            const QString direction = row[Direction].toString().trimmed().toUpper();
            if (direction == QLatin1String("I")) {
                row[Outamnt] = zero;
                row[Outprice] = zero;
            } else if (direction == QLatin1String("O")) {
                row[Inamnt] = zero;
                row[Inprice] = zero;
            }
            out->appendRow(row);
            ++counts.lines;
        });
        out->close();
    }
    return counts;
}
