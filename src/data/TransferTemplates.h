#pragma once

#include "engine/FieldDef.h"

#include <QList>
#include <QString>
#include <QStringList>

// The empty dBASE templates of the transfer tables (Y*.DBF) that the extraction from the
// warehouse fills by position: their fields stand in the order of the extraction statements'
// columns.
struct TransferTemplate
{
    QString fileName;
    FieldDefs fields;
    QStringList indexTags; // single-field index tags, each named after its field
};

class TransferTemplates
{
public:
    // YFIRMY, YTOVARY, YGROUP, YHEADIO, YPOHYBY, YMERJEDN, YMJPREV, Ypar.
    static const QList<TransferTemplate>& all();
    static const TransferTemplate* find(const QString& fileName);
    // Creates every template as an empty dBASE file in the directory (replacing files of the
    // same name); with keepExisting, files already there are left alone. Returns the files made.
    static QStringList create(const QString& directory, bool keepExisting = false);
};
