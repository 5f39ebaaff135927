/*
 * Builds the stock window's five data sets over the one stock path. These are the editable stock
 * list, the per-group totals, two twelve-row month queries and the group membership of the current
 * item. The membership follows the stock cursor through the scrolled and dataChanged signals. The
 * stock list opens first, so that its first item's REF can key the groups before they open. The
 * month queries are closed, re-parameterised and reopened on every call. Saving and cancelling the
 * inventory edit go through edit-state group 0.
 */
#include "StockData.h"

#include "app/EditState.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "engine/EngineError.h"
#include "views/MonthlyTurnoverData.h"

#include <QStringList>

namespace {

// The stock-group totals: per group the sums of the inventory and warehouse values of each month.
QString totalsStatement()
{
    QStringList sums;
    // Each month adds two columns; for m = 1 the text is "sum(a.IPRICE1) as AIPRICE1,
    // sum(a.PRICE1) as APRICE1", so the select gets 24 sums.
    for (int m = 1; m <= 12; ++m)
        sums << QStringLiteral("sum(a.IPRICE%1) as AIPRICE%1, sum(a.PRICE%1) as APRICE%1").arg(m);
    return QStringLiteral("select %1, b.SKUPINA\n"
                          "from zasoby.db a, zasskup.db b\n"
                          "where (a.REF = b.INTTOVAR)\n"
                          "group by b.SKUPINA")
        .arg(sums.join(QStringLiteral(", ")));
}

// Twelve rows, one a month, of values that the table keeps in twelve fields.
QString monthRowsStatement(const QString& selectOfMonth)
{
    QStringList months;
    // The copy is needed because replace works in place; for m = 3, "PRICE%m as PRICE" becomes
    // "PRICE3 as PRICE".
    for (int m = 1; m <= 12; ++m)
        months << QString(selectOfMonth).replace(QStringLiteral("%m"), QString::number(m));
    // "union all" keeps all twelve rows even where two months hold equal values, and the final
    // order by MESIAC returns them as months 1..12.
    return months.join(QStringLiteral("\nunion all\n")) + QStringLiteral("\norder by MESIAC");
}

} // namespace

StockData::StockData(TRukApplication& app, QObject* parent)
    : QObject(parent), m_stock(app.getStockPath(), QStringLiteral("select * from Zasoby.db\norder by REF")),
      m_totals(app.getStockPath(), totalsStatement()),
      m_itemMonths(app.getStockPath(),
                   monthRowsStatement(QStringLiteral("select %m as MESIAC, PRICE%m as PRICE, WEIGHT%m as WEIGHT, "
                                                     "IPRICE%m as IPRICE, IWEIGHT%m as IWEIGHT "
                                                     "from Zasoby.db where (REF = :REF)"))),
      m_groupMonths(app.getStockPath(),
                    monthRowsStatement(QStringLiteral("select %m as MESIAC, sum(a.IPRICE%m) as AIPRICE, "
                                                      "sum(a.PRICE%m) as APRICE from zasoby.db a, zasskup.db b "
                                                      "where (a.REF = b.INTTOVAR) and (b.SKUPINA = :SKUPINA)"))),
      m_groups(app.getStockPath(), QStringLiteral("ZasSkup.db"), app.databasePath(), 2),
      m_editState(new EditState(this))
{
    m_stock.setObjectName(QStringLiteral("Zasoby"));
    // The stock list is the only query asked to be live, since its inventory fields are edited in
    // the row.
    m_stock.setRequestLive(true);
    m_totals.setObjectName(QStringLiteral("Sumare"));
    m_itemMonths.setObjectName(QStringLiteral("MesiaceZasoby"));
    m_groupMonths.setObjectName(QStringLiteral("MesiaceSkupiny"));
    // Both month queries get a 12-character NMESIAC, filled for each row from its MESIAC number
    // through MonthlyTurnoverData::monthName.
    for (Query* months : {&m_itemMonths, &m_groupMonths}) {
        months->addCalculatedField({QStringLiteral("NMESIAC"), FieldType::Text, 12});
        months->setOnCalcFields([](DataSet& d) {
            d.setValue(QStringLiteral("NMESIAC"),
                       MonthlyTurnoverData::monthName(int(d.value(QStringLiteral("MESIAC")).toInt())));
        });
    }
    // NAZOV is looked up by matching the totals row's SKUPINA against KOD in the groups table that
    // m_groups owns.
    m_totals.addLookupField({QStringLiteral("NAZOV"), FieldType::Text, 30}, {QStringLiteral("SKUPINA")},
                            &m_groups.groups(), {QStringLiteral("KOD")}, QStringLiteral("NAZOV"));
    // Stock items come from the warehouse's stock transfer: no new item is made here.
    m_stock.setOnNewRecord([](DataSet&) {
        // Any attempt to insert into the stock list raises an EngineError, so an inserted row
        // never reaches the database.
        throw EngineError(QStringLiteral("Skladové položky sa preberajú zo skladu; nová sa tu nepridáva."));
    });
    // This is the only edit group, which is why save, cancel and askToSave all pass index 0.
    m_editState->addGroup({&m_stock}, {QStringLiteral("Uložiť vykonané zmeny v zásobách ?"), caption()});
    const auto follow = [this] {
        // The membership is not moved while a row is being inserted. An empty list sets a null
        // item, which clears the groups.
        if (m_stock.isActive() && m_stock.state() != DataSet::State::Insert)
            m_groups.setItem(m_stock.isEmpty() ? QVariant() : m_stock.value(QStringLiteral("REF")));
    };
    connect(&m_stock, &DataSet::scrolled, this, follow);
    connect(&m_stock, &DataSet::dataChanged, this, follow);
}

StockData::~StockData()
{
    close();
}

void StockData::open()
{
    m_stock.open();
    // The item is set before the groups open, so that they open on the first item's memberships.
    m_groups.setItem(m_stock.isEmpty() ? QVariant() : m_stock.value(QStringLiteral("REF")));
    m_groups.open();
    refreshTotals();
}

void StockData::close()
{
    // Closes in reverse dependency order. The month queries and the totals, whose lookup reads
    // m_groups' table, close before m_groups and the stock list.
    m_itemMonths.close();
    m_groupMonths.close();
    m_totals.close();
    m_groups.close();
    m_stock.close();
}

bool StockData::setOrder(const QString& field)
{
    // Closing the list would drop a pending edit, so it is saved first. If the save is refused,
    // the order stays as it was and false is returned.
    if (isEditing() && !save())
        return false;
    m_stock.close();
    // The field goes into the statement as given, with no check against the table's columns.
    m_stock.setOrderLine(QStringLiteral("order by ") + field);
    m_stock.open();
    return true;
}

// The read-only queries over the stock are read to the end when opened: a statement left open
// would keep the inventory from being saved.
void StockData::refreshTotals()
{
    m_totals.close();
    m_totals.open();
    m_totals.recordCount();
}

Query& StockData::itemMonths()
{
    m_itemMonths.close();
    // With no current item the parameter is null; "REF = null" matches no row in SQL, so all
    // twelve selects and the union come back empty.
    m_itemMonths.setParam(QStringLiteral("REF"),
                          m_stock.isActive() && !m_stock.isEmpty() ? m_stock.value(QStringLiteral("REF")) : QVariant(),
                          Query::ParamType::Integer);
    m_itemMonths.open();
    m_itemMonths.recordCount();
    return m_itemMonths;
}

Query& StockData::groupMonths()
{
    m_groupMonths.close();
    // The group is taken from the current totals row. A null parameter again yields no rows.
    m_groupMonths.setParam(QStringLiteral("SKUPINA"),
                           m_totals.isActive() && !m_totals.isEmpty() ? m_totals.value(QStringLiteral("SKUPINA"))
                                                                      : QVariant(),
                           Query::ParamType::Integer);
    m_groupMonths.open();
    m_groupMonths.recordCount();
    return m_groupMonths;
}

bool StockData::isEditing() const
{
    // isActive is checked first, so a closed stock list counts as not editing.
    return m_stock.isActive() && m_stock.isEditing();
}

bool StockData::save()
{
    return m_editState->save(0);
}

void StockData::cancel()
{
    m_editState->cancel(0);
}

bool StockData::askOnLeavingInventory()
{
    if (!isEditing())
        return true;
    // Yes returns the save's result, so a refused save keeps the focus. No drops the edit and
    // always returns true.
    if (Prompter::current().confirm(QStringLiteral("Uložiť vykonané v inventáre skladu?"), caption()))
        return save();
    cancel();
    return true;
}

bool StockData::askBeforeDetailSwitch()
{
    // Without a pending edit no question is asked. Otherwise askToSave(0) gives false for Cancel
    // or for a refused save.
    return !isEditing() || m_editState->askToSave(0);
}

bool StockData::queryClose()
{
    return askOnLeavingInventory();
}
