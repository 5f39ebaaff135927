#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <stdexcept>

class DataSet;
class Query;
class Table;
class TDMY;
class TRukApplication;

// The conversion of the transfer tables (Y*.DBF) into the system's own tables: stock items,
// customers, goods, unit ratios, goods groups and the year's movements; the rebuilding of the
// converted tables' indexes, the profit from production costs and the stock from the stock
// converter's tables. It works on the data sets of the transfer data module TDMY, bound to their
// directories by TDMY::setTablePaths().
//
// Tables are opened for one piece of work and closed after it (useTable); what a step needs to
// look up row by row (units, ratios, stock items, customers, documents) is read into memory
// first (lookup). The issue lines themselves are never held: they stream from the transfer
// table into the movements.
class TransferConversion
{
public:
    TransferConversion(TDMY& module, TRukApplication& app);

    bool checkTransferTables();
    bool updateStockItems();
    bool convertTransferTables();
    void updateCustomers();
    void updateGoods();
    void buildUnitRatios();
    void updateGoodsGroups();
    qint64 transferMovements();
    void reindexMonitorTables();
    void recalcProfitFromCosts();
    bool updateStock();

    static double roundDecimals(int n, double x);
    static double conversionAmount(const QString& text);

    enum class Access { Read, Write };

private:
    // Opens the table (read-only and shared, or writable and exclusive), runs the work and closes
    // the table again, also when the work raised (an unposted record is dropped).
    template <typename Work> static auto useTable(Table& table, Access access, Work&& work) -> decltype(work());
    // Runs the work on an opened query and closes it afterwards.
    template <typename Work> static auto useQuery(Query& query, Work&& work) -> decltype(work());
    // An in-memory lookup over every row of an open data set: the first row of each key wins.
    template <typename Key, typename Value>
    static QHash<Key, Value> lookup(DataSet& rows, const std::function<Key()>& keyOf,
                                    const std::function<Value()>& valueOf);

    Table& table(const QString& name) const;
    Query& query(const QString& name) const;
    bool inStore(DataSet& cards) const;
    QHash<QString, QString> mainUnits();
    bool runStep(const char* name, const QString& failure, const std::function<void()>& step);

    TDMY& m_module;
    TRukApplication& m_app;
};
