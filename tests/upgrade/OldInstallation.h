#pragma once

#include "AppFixture.h"

#include <QHash>
#include <QList>
#include <QVariantMap>

// An installation whose tables have the older structure: POHYBY.DB without VAHA in the stores
// 2024/1, 2024/2" (a folder name with a double quote, which must not break the statements that
// name the file) and SAMPLE/STOCK; YTOVARY.DBF without GROUPSN, YPOHYBY.DBF without VAHA and
// YFIRMY.DBF with NAME 30 wide in TRANSFER and SAMPLE/TRANSFER; FIRMY.DB and ZAKAZN.DB with
// NAME 30 wide in the database directory and SAMPLE/SHARED. Names are Slovak and 30 letters
// long. Besides: a store 2024/3 without POHYBY.DB and a year folder 2024a with an old POHYBY.DB,
// both of which the upgrade leaves alone.
class OldInstallation : public AppFixture
{
public:
    // The Slovak names of 30 letters the firms and customers have.
    static const QStringList& names();

protected:
    OldInstallation();

    // A path below the database directory.
    QString db(const QString& relative) const { return databaseDir() + relative; }

    // The files of the database directory (relative path -> bytes).
    QHash<QString, QByteArray> files() const;
    // The rows of a table file in file order, by field name.
    static QList<QVariantMap> rows(const QString& path);
    // The paths (relative) of every table file the upgrade changes.
    static QStringList upgradedTables();
};
