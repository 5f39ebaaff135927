#pragma once

#include "transfer/WarehouseConnection.h"
#include "transfer/WarehouseDataSet.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class IniFile;
class TDMY;
class TRukApplication;

// The data of the transfer dialog: the stores and the outgoing movement types of the warehouse,
// the movement types remembered from the last transfer (configuration keys "0TransferMove",
// "1TransferMove", ... of the database's section) and what the dialog's OK does with the choice.
class TdmoImp : public QObject
{
    Q_OBJECT

public:
    // The highest key number read back.
    static constexpr int LastMoveKey = 120;

    explicit TdmoImp(TRukApplication& app, QObject* parent = nullptr);

    // Checks the warehouse directory (registry value "Sklad") and binds both queries to it.
    // A blank or unidentifiable directory is reported to the user and gives false.
    bool prepareWarehouseQueries();

    // SHORTNAME and FULLNAME of the warehouse's stores (s_divis of type "S").
    WarehouseDataSet& stores() { return m_stores; }
    // SHORTNAME and FULLNAME of the outgoing movement types (s_move of direction "O").
    WarehouseDataSet& moveTypes() { return m_moveTypes; }

    // Reopens the stores and stands on the working store, found by its padded code (letter case
    // ignored); on the first store when it is not there.
    void openStores();
    // Reopens the movement types and returns the rows of the remembered ones, in the order of
    // their keys (a remembered code no longer offered is skipped). The data set stands on the
    // first of them, or on the first row.
    QList<int> openMoveTypes();

    // The dialog's OK: rewrites the remembered movement types with the codes of the ticked rows
    // (in the order given), puts them upper-cased into the transfer module's selection, and makes
    // the store (its code with leading blanks removed) the working store through OpenYear.
    void accept(const QString& storeCode, const QList<int>& tickedRows, TDMY& transfer);

    // The remembered codes: keys 0 to LastMoveKey, up to the first one missing, each value
    // without its enclosing apostrophes.
    static QStringList readMoveKeys(const IniFile& ini, const QString& section);
    // Deletes the remembered codes and writes the given ones, each enclosed in apostrophes, as
    // keys 0, 1, ... (all of them, also beyond LastMoveKey).
    static void writeMoveKeys(IniFile& ini, const QString& section, const QStringList& codes);

private:
    TRukApplication& m_app;
    WarehouseConnection m_connection;
    WarehouseDataSet m_stores;
    WarehouseDataSet m_moveTypes;
};
