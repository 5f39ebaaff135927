#pragma once

#include "engine/FieldDef.h"

#include <QString>

// The field lists of the transfer tables that the stock converter writes. (The extraction's
// tables are the templates of data/TransferTemplates.h.)
namespace TransferTables {

// "YTOVARY.DBF" (the extraction's goods table) and "YPOHYBY.DBF" (every movement line with
// its direction), letter case ignored. Raises EngineError for another name.
FieldDefs converterFields(const QString& fileName);

} // namespace TransferTables
