/*
 * Returns the field list of a table the stock converter writes, matching its file name without
 * regard to case. The goods table takes the extraction's template fields, the movement table's
 * fields are listed here, and any other name raises EngineError.
 */
#include "TransferTables.h"

#include "data/TransferTemplates.h"
#include "engine/EngineError.h"

namespace TransferTables {

FieldDefs converterFields(const QString& fileName)
{
    if (fileName.compare(QLatin1String("YTOVARY.DBF"), Qt::CaseInsensitive) == 0)
        return TransferTemplates::find(fileName)->fields;
    if (fileName.compare(QLatin1String("YPOHYBY.DBF"), Qt::CaseInsensitive) == 0) {
        const auto text = [](const char* name, int size) {
            return FieldDef{QLatin1String(name), FieldType::Text, size, 0};
        };
        // Every amount and price field is a float 16 wide with 4 decimals.
        const auto number = [](const char* name) { return FieldDef{QLatin1String(name), FieldType::Float, 16, 4}; };
        return {text("DIRECTION", 1),
                text("REF", 14),
                text("HEADREF", 14),
                text("CARDSN", 14),
                {QStringLiteral("OPERDATE"), FieldType::Date, 0, 0},
                number("OUTAMNT"),
                number("OUTPRICE"),
                number("INAMNT"),
                number("INPRICE")};
    }
    throw EngineError(QStringLiteral("Neznáma tabuľka prevodu zásob %1.").arg(fileName));
}

} // namespace TransferTables
