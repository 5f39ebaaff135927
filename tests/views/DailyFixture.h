#pragma once

#include "AppFixture.h"

#include <QVariant>
#include <memory>
#include <utility>

class DataSet;

// An installation at 2024, store 1, with three customers (Alfa in the customer groups 1 and 2,
// Beta in none, Gama without movements), two goods items (Voda weighing 1.5 kg a unit in the goods
// group 5, Džús without a weight and a group), a goods group 1 whose code equals a customer
// group's, and three movements on two days:
//   1 March: Alfa buys 2 Voda for 100, Beta 3 Džús for 50; 5 March: Alfa 1 Džús for 30.5.
class DailyFixture : public AppFixture
{
protected:
    using Values = QList<std::pair<const char*, QVariant>>;

    void SetUp() override;

    QString stock() const { return m_app->getStockPath(); }
    static void append(const QString& dir, const char* table, const Values& values)
    {
        testsupport::appendRecord(dir, table, values);
    }
    void movement(const char* date, int customer, int goods, double quantity, double price);
    // Every row of a data set as "field=value" texts joined by blanks, its fields in their order.
    static QStringList rows(DataSet& dataSet);

    std::unique_ptr<TRukApplication> m_app;
};
