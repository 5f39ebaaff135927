/*
 * Builds a 2024 installation of store 1 with customers, groups, goods and five movements for the
 * turnover query tests, then creates the data module over it. SetUp switches the display locale to
 * Slovak, and TearDown restores the C locale, so formatted texts follow Slovak rules without
 * leaking into later tests. The configuration's Obchodnik entry follows the virtual salesman(),
 * which lets a subclass turn it on. append() opens a table, adds one record with the given fields
 * and posts it.
 */
#include "MovementFixture.h"

#include "controls/DisplayFormat.h"
#include "data/TDM.h"
#include "engine/Table.h"

#include <QDate>

void MovementFixture::SetUp()
{
    // The locale is set before anything is formatted; tests compare texts built with
    // DisplayFormat.
    DisplayFormat::setLocale(QLocale(QLocale::Slovak, QLocale::Slovakia));
    writeIni(QStringLiteral("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=1\nDetail=YES\nObchodnik=%1\n")
                 .arg(salesman() ? 1 : 0));
    m_app = makeApp();
    m_app->openYear(QStringLiteral("Vaxol"), QStringLiteral("2024"), QStringLiteral("1"));
    const QString db = m_app->databasePath();
    append(db, "Zakazn.db", {{"INTFIRMA", 1}, {"NAME", "Alfa"}});
    append(db, "Zakazn.db", {{"INTFIRMA", 2}, {"NAME", "Beta"}});
    append(db, "Zakazn.db", {{"INTFIRMA", 3}, {"NAME", "Alfa"}});
    append(db, "Zakskup.db", {{"INTFIRMA", 1}, {"SKUPINA", 1}});
    append(db, "Zakskup.db", {{"INTFIRMA", 1}, {"SKUPINA", 2}});
    append(db, "Zakskup.db", {{"INTFIRMA", 2}, {"SKUPINA", 1}});
    append(db, "Cisel.db", {{"DRUH", 1}, {"KOD", 1}, {"NAZOV", "Veľkoobchod"}});
    append(db, "Cisel.db", {{"DRUH", 1}, {"KOD", 2}, {"NAZOV", "Sever"}});
    append(db, "Cisel.db", {{"DRUH", 0}, {"KOD", 1}, {"NAZOV", "Nápoje"}});
    append(db, "Cisel.db", {{"DRUH", 0}, {"KOD", 5}, {"NAZOV", "Pečivo"}});
    append(stock(), "Tovary.db", {{"REF", 10}, {"FULLNAME", "Voda"}, {"UNIT", "l"}, {"PRICE3", 1.5}});
    append(stock(), "Tovary.db", {{"REF", 20}, {"FULLNAME", "Džús"}, {"UNIT", "l"}});
    append(stock(), "Tovary.db", {{"REF", 30}, {"FULLNAME", "Chlieb"}, {"UNIT", "ks"}});
    append(stock(), "Tovskup.db", {{"INTTOVAR", 10}, {"SKUPINA", 1}});
    append(stock(), "Tovskup.db", {{"INTTOVAR", 20}, {"SKUPINA", 1}});
    append(stock(), "Tovskup.db", {{"INTTOVAR", 30}, {"SKUPINA", 5}});
    const struct
    {
        int goods, customer;
        QDate date;
        double quantity, turnover, profit, weight;
    } moves[] = {{10, 1, QDate(2024, 1, 15), 2, 100, 20, 2},
                 {20, 2, QDate(2024, 2, 10), 3, 60, 6, 3},
                 {30, 3, QDate(2024, 3, 5), 5, 40, 8, 5},
                 {10, 2, QDate(2024, 3, 31), 1, 10, 1, 1},
                 {30, 1, QDate(2024, 12, 31), 4, 32, 4, 4}};
    // INTCIS counts from 1 within each SetUp, so the movements are always numbered 1 to 5.
    int number = 0;
    for (const auto& m : moves)
        append(stock(), "Pohyby.db",
               {{"INTCIS", ++number},
                {"INTTOVAR", m.goods},
                {"INTFIRMA", m.customer},
                {"DATUM", m.date},
                {"MNOZSTVO", m.quantity},
                {"CENA", m.turnover},
                {"PROFIT", m.profit},
                {"Unitprice", m.turnover / m.quantity},
                {"VAHA", m.weight}});
    // Messages shown while opening and filling are dropped before the data module is created.
    prompter.clear();
    m_dm = std::make_unique<TDM>(*m_app);
}

void MovementFixture::TearDown()
{
    // The data module was built on m_app, so it is released first.
    m_dm.reset();
    DisplayFormat::setLocale(QLocale::c());
}

void MovementFixture::append(const QString& dir, const char* table,
                             const QList<std::pair<const char*, QVariant>>& values)
{
    Table t(dir, QString::fromLatin1(table));
    t.open();
    // append() then setValue then post: only the listed fields are set; the others keep their
    // defaults.
    t.append();
    for (const auto& [field, value] : values)
        t.setValue(QString::fromLatin1(field), value);
    t.post();
}
