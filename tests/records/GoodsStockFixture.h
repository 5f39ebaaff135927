#pragma once

#include "AppFixture.h"

#include <QVariant>
#include <utility>

// An installation with the store "1" of 2024 opened and helpers that write rows into its tables.
class GoodsStockFixture : public AppFixture
{
protected:
    using Values = QList<std::pair<const char*, QVariant>>;

    // `settings`: further lines of the database's configuration section ("RealProfit=N\n").
    // Numbers, money and month names are shown in the Slovak form meanwhile.
    void openStore(const QString& settings = {});
    // Windows a test closed go before their folder does; the system's locale comes back.
    void TearDown() override;

    QString stock() const { return m_app->getStockPath(); }
    QString shared() const { return m_app->databasePath(); }

    static void append(const QString& dir, const char* table, const Values& values);
    // The value of a field in the row of a table whose key field has the value.
    static QVariant valueOf(const QString& dir, const char* table, const char* keyField, const QVariant& key,
                            const char* field);
    // A group of a code-list kind (0 goods, 1 customers, 2 stock).
    void group(int kind, int code, const char* name);
    // A movement of a goods item in 2024.
    void movement(int number, int goods, int customer, const QDate& date, double quantity, double value, double profit,
                  double unitPrice);

    std::unique_ptr<TRukApplication> m_app;
};
