#pragma once

#include "engine/FieldDef.h"

#include <QString>
#include <QStringList>

// The field lists of the transfer tables (dBASE files "Y*.DBF" of the transfer directory).
// The field order is the format: the extraction copies result columns into them by position.
namespace TransferTables {

// The eight tables the extraction fills, in their file names' usual spelling.
QStringList extractionFiles();

// The fields of an extraction table ("YFIRMY.DBF", letter case ignored); the converter's
// own "YTOVARY.DBF" and "YPOHYBY.DBF" are converterFields(). Raises EngineError for an
// unknown name.
FieldDefs fields(const QString& fileName);
FieldDefs converterFields(const QString& fileName);

// Writes an empty template file for every extraction table into directory (created when
// missing): the content of the transfer template folder.
void createTemplates(const QString& directory);

} // namespace TransferTables
