/*
 * Backs the transfer dialog with two warehouse queries, the stores and the movement types, and
 * keeps the ticked movement types between runs as numbered keys in the database's configuration
 * section. prepareWarehouseQueries must succeed first, because it binds both queries to the
 * warehouse connection. openStores and openMoveTypes then position the data sets. accept stores
 * the choice and switches the working store.
 */
#include "TdmoImp.h"

#include "app/IniFile.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "transfer/TDMY.h"
#include "transfer/WarehouseStatements.h"

namespace {

// For n = 3 the key is "3TransferMove".
QString moveKey(int n)
{
    return QString::number(n) + QStringLiteral("TransferMove");
}

// "'PRV'" gives "PRV". A lone apostrophe, or a value quoted on one side only, is returned
// unchanged.
QString withoutApostrophes(const QString& value)
{
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

TdmoImp::TdmoImp(TRukApplication& app, QObject* parent) : QObject(parent), m_app(app)
{
    m_stores.setObjectName(QStringLiteral("qryYStocks"));
    m_stores.setSql(WarehouseStatements::Stores);
    m_moveTypes.setObjectName(QStringLiteral("qryYMove"));
    m_moveTypes.setSql(WarehouseStatements::MoveTypes);
}

// The application's exception becomes a message and false, so the caller can stop before any
// dialog opens. The connection gets its path only after loading has succeeded.
bool TdmoImp::prepareWarehouseQueries()
{
    try {
        m_app.loadWarehousePath();
    } catch (const TVaxolException& e) {
        Prompter::current().message(e.message(), Prompter::defaultCaption(), Prompter::Icon::None);
        return false;
    }
    m_connection.setPath(m_app.warehousePath());
    m_stores.setConnection(&m_connection);
    m_moveTypes.setConnection(&m_connection);
    return true;
}

void TdmoImp::openStores()
{
    // Closing first makes open run the statement again instead of keeping the old rows.
    m_stores.close();
    m_stores.open();
    if (!m_stores.locate(QStringLiteral("SHORTNAME"), m_app.getStockCode4(), DataSet::CaseInsensitive))
        m_stores.first();
}

QList<int> TdmoImp::openMoveTypes()
{
    m_moveTypes.close();
    m_moveTypes.open();
    QList<int> ticked;
    // A code listed twice, or two codes that locate the same row, yields that row once, so the
    // list keeps key order without duplicates.
    for (const QString& code : readMoveKeys(m_app.ini(), m_app.databaseName())) {
        if (m_moveTypes.locate(QStringLiteral("SHORTNAME"), code, DataSet::CaseInsensitive) &&
            !ticked.contains(m_moveTypes.recNo()))
            ticked << m_moveTypes.recNo();
    }
    if (ticked.isEmpty())
        m_moveTypes.first();
    else
        m_moveTypes.moveTo(ticked.first());
    return ticked;
}

void TdmoImp::accept(const QString& storeCode, const QList<int>& tickedRows, TDMY& transfer)
{
    QString store = storeCode;
    // Only leading white space is removed; trailing blanks of a padded code stay.
    while (!store.isEmpty() && store.front().isSpace())
        store.remove(0, 1);
    // An unusable store code is refused before the configuration is written.
    TRukApplication::checkStoreCode(store);

    const int field = m_moveTypes.fieldIndex(QStringLiteral("SHORTNAME"));
    QStringList codes;
    // valueAt reads by row index, so tickedRows must be row numbers of this data set as it was
    // opened.
    for (int row : tickedRows)
        codes << m_moveTypes.valueAt(row, field).toString();
    writeMoveKeys(m_app.ini(), m_app.databaseName(), codes);
    transfer.setSelectedMoveTypes(codes);
    m_app.openYear(m_app.databaseName(), m_app.year(), store);
}

QStringList TdmoImp::readMoveKeys(const IniFile& ini, const QString& section)
{
    QStringList codes;
    // At most LastMoveKey + 1 = 121 codes are read. A gap ends the list, so keys after it are
    // ignored.
    for (int n = 0; n <= LastMoveKey && ini.valueExists(section, moveKey(n)); ++n)
        codes << withoutApostrophes(ini.readString(section, moveKey(n)));
    return codes;
}

void TdmoImp::writeMoveKeys(IniFile& ini, const QString& section, const QStringList& codes)
{
    // Deletion stops at the first missing key, the same rule that readMoveKeys uses.
    for (int n = 0; ini.valueExists(section, moveKey(n)); ++n)
        ini.deleteKey(section, moveKey(n));
    for (int i = 0; i < codes.size(); ++i)
        ini.writeString(section, moveKey(i), QLatin1Char('\'') + codes[i] + QLatin1Char('\''));
}
