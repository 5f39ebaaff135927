#pragma once

#include "AppFixture.h"

#include <QVariant>
#include <memory>

class TDM;

// An installation of 2024, store 1, with a few movements that show the joins of the turnover
// query over movements:
// - customers 1 "Alfa", 2 "Beta" and 3 "Alfa" (two customers of one name); customer 1 belongs to
//   the customer groups 1 "Veľkoobchod" and 2 "Sever", customer 2 to group 1, customer 3 to none;
// - goods 10 "Voda", 20 "Džús" (goods group 1 "Nápoje") and 30 "Chlieb" (goods group 5 "Pečivo");
//   the goods group 1 and the customer group 1 share their code;
// - movements (INTCIS: goods, customer, date, quantity, turnover, profit, weight):
//   1: 10, 1, 2024-01-15, 2, 100, 20, 2    2: 20, 2, 2024-02-10, 3, 60, 6, 3
//   3: 30, 3, 2024-03-05, 5, 40, 8, 5      4: 10, 2, 2024-03-31, 1, 10, 1, 1
//   5: 30, 1, 2024-12-31, 4, 32, 4, 4
class MovementFixture : public AppFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The configuration's "Obchodnik" (salesman) flag.
    virtual bool salesman() const { return false; }
    QString stock() const { return m_app->getStockPath(); }
    static void append(const QString& dir, const char* table, const QList<std::pair<const char*, QVariant>>& values);

    std::unique_ptr<TRukApplication> m_app;
    std::unique_ptr<TDM> m_dm;
};
