#pragma once

#include "AppFixture.h"

#include <QVariant>
#include <utility>

// An installation of the year 2026 (53 ISO weeks) with its summaries built from five movements
// whose turnovers are powers of two, so that every sum names the movements in it:
//
//   date        customer     goods        turnover  profit  weight  week
//   2026-01-15  1 Alfa       10 Voda         100      10      1       3
//   2026-04-10  1 Alfa       20 Džús         200      20      2      15
//   2026-05-20  2 Beta       30 Chlieb       400      40      4      21
//   2026-07-01  2 Beta       10 Voda         800      80      8      27
//   2026-12-31  3 Gama       20 Džús        1600     160     16      53
//
// Customer groups 1 "Veľkoobchod" (Alfa) and 2 "Sever" (Alfa, Beta); goods groups 5 "Nápoje"
// (Voda, Džús) and 6 "Pečivo" (Chlieb). Gama is not tracked (ZAUJEM "N").
class SummaryFixture : public AppFixture
{
protected:
    using Values = QList<std::pair<const char*, QVariant>>;

    void SetUp() override;

    QString stock() const { return m_app->getStockPath(); }
    QString database() const { return m_app->databasePath(); }
    static void append(const QString& dir, const char* table, const Values& values);

    std::unique_ptr<TRukApplication> m_app;
};
