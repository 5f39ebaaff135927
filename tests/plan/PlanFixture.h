/*
 * Builds a two-year test database for the sales plan tests and gives helpers to write rows and
 * read results. SetUp writes the configuration and opens year 2022 in a short-lived application to
 * store one comparison plan row. It then opens 2023 in the `app` member, which the tests use, and
 * fills it with code lists, customers, customer and goods group memberships, monthly sales and
 * plan rows. Every row goes through `insert`. `rows` turns a result set into one pipe-joined line
 * per record, so whole results can be compared as string lists.
 */
#pragma once

#include "AppFixture.h"

#include "engine/DataSet.h"
#include "engine/Table.h"

#include <QStringList>
#include <QVariant>
#include <memory>

// Converts UTF-8 literals so that diacritics in names such as "Nápoje" reach QString unchanged.
inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A store "1" of 2023 with a plan for 2022 beside it. Goods 100 belongs to the goods groups 1
// and 2, goods 200 to group 1. Customers: 10 "Alfa" (A customer), 20 "Beta" (no longer an A
// customer, still planned), 30 "Gama" (sales, no plan); 10 and 20 are in customer group 7.
class PlanFixture : public AppFixture
{
protected:
    void SetUp() override
    {
        // The configuration names year 2022 and store 1, but each openYear call below passes its
        // year and store explicitly.
        writeIni(s("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2022\nStockID=1\nObchodnik=0\n"));
        {
            // This application lives only inside the block, so it is destroyed before the 2023 one
            // is made. Its one plan row (customer 10, goods group 1, March, weight 90, turnover
            // 900) is the comparison-year value that the plan grids show.
            auto previous = makeApp();
            previous->openYear(s("Vaxol"), s("2022"), s("1"));
            addPlan(previous->getStockPath(), 10, 0, 1, 3, 90, 900);
        }
        app = makeApp();
        app->openYear(s("Vaxol"), s("2023"), s("1"));
        // Clearing here means messages raised while opening the years do not count in tests that
        // expect no prompt.
        prompter.clear();
        const QString db = app->databasePath();
        const QString stock = app->getStockPath();
        // DRUH 0 rows are offered as goods groups and DRUH 1 rows as customer groups.
        insert(db, s("Cisel.db"), {{s("DRUH"), 0}, {s("KOD"), 1}, {s("NAZOV"), s("Nápoje")}});
        insert(db, s("Cisel.db"), {{s("DRUH"), 0}, {s("KOD"), 2}, {s("NAZOV"), s("Sladkosti")}});
        insert(db, s("Cisel.db"), {{s("DRUH"), 1}, {s("KOD"), 7}, {s("NAZOV"), s("Veľkoobchod")}});
        const struct
        {
            int id;
            const char* name;
            // AFIRMA "N" keeps Beta out of the A-customer choice lists, while its existing plan
            // row is still shown.
            const char* a;
        } firms[] = {{10, "Alfa", "Y"}, {20, "Beta", "N"}, {30, "Gama", "Y"}};
        for (const auto& f : firms) {
            insert(db, s("Firmy.db"),
                   {{s("IDCIS"), f.id}, {s("NAME"), s(f.name)}, {s("ZAUJEM"), s("Y")}, {s("AFIRMA"), s(f.a)}});
            insert(db, s("Zakazn.db"), {{s("INTFIRMA"), f.id}, {s("NAME"), s(f.name)}});
        }
        for (int customer : {10, 20})
            insert(db, s("Zakskup.db"), {{s("INTFIRMA"), customer}, {s("SKUPINA"), 7}});
        // Goods 100 sits in groups 1 and 2, so its sales count in both groups.
        for (auto [goods, group] : {std::pair{100, 1}, {100, 2}, {200, 1}})
            insert(stock, s("Tovskup.db"), {{s("INTTOVAR"), goods}, {s("SKUPINA"), group}});
        // For March in goods group 1, customer 10 has 500+300=800 turnover and 80 weight. Customer
        // 20 has 200/20, customer 30 has 1000/100, and group 7 (10 and 20) has 1000/100. In group
        // 2 customer 10 has only 500/50.
        const struct
        {
            int customer, goods, month;
            double turnover, weight;
        } sales[] = {{10, 100, 3, 500, 50},
                     {10, 200, 3, 300, 30},
                     {20, 100, 3, 200, 20},
                     {30, 100, 3, 1000, 100},
                     {10, 100, 4, 100, 10}};
        for (const auto& r : sales)
            insert(stock, s("Sumar.db"),
                   {{s("INTFIRMA"), r.customer},
                    {s("INTTOVAR"), r.goods},
                    {s("MESIAC"), r.month},
                    {s("OBRAT"), r.turnover},
                    {s("HMOTNOST"), r.weight},
                    {s("ZISK"), 0},
                    {s("MNOZSTVO"), 1}});
        // Against 800 sold, this plan of 1000 gives a fulfilment of 80.
        addPlan(stock, 10, 0, 1, 3, 100, 1000);
        addPlan(stock, 20, 0, 1, 3, 0, 0); // a zero plan
        addPlan(stock, 10, 0, 2, 3, 0, 400);
        // A customer-group plan: firm 0 and group 7, 2000 against 1000 sold, so 50.
        addPlan(stock, 0, 7, 1, 3, 200, 2000);
        // Only whole-year runs include this April row: plan 1000+500=1500 against 800+100=900 sold
        // gives 60.
        addPlan(stock, 10, 0, 1, 4, 50, 500);
    }

    static void insert(const QString& dir, const QString& table, const QList<std::pair<QString, QVariant>>& values)
    {
        // Each call opens its own Table on the directory and file, appends one record, sets only
        // the given fields and posts it.
        Table t(dir, table);
        t.open();
        t.append();
        for (const auto& [field, value] : values)
            t.setValue(field, value);
        t.post();
    }

    // A zero firm or customer group means the row is not for a customer or a group. Weight comes
    // before turnover in the arguments.
    static void addPlan(const QString& dir, int firm, int customerGroup, int goodsGroup, int month, double weight,
                        double turnover)
    {
        insert(dir, s("Plan.db"),
               {{s("INTFIRMA"), firm},
                {s("INTZAKSK"), customerGroup},
                {s("INTTOVSK"), goodsGroup},
                {s("MESIAC"), month},
                {s("HMOTNOST"), weight},
                {s("OBRAT"), turnover}});
    }

    // "key|name|PLANOBRAT|OBRAT|PLNENIEOBRAT|RELOBRAT|PLANHMOTNOST|HMOTNOST|PLNENIEHMOTNOST|RELHMOTNOST"
    // per row, empty values as "-", numbers rounded to two decimals.
    static QStringList rows(DataSet& d, const QString& key, const QString& name)
    {
        QStringList out;
        // Null values print as "-", strings as they are and everything else with two decimals. So
        // 80 becomes "80.00", and the null fulfilment of a zero plan becomes "-".
        const auto text = [&](const QString& field) {
            const QVariant v = d.value(field);
            if (v.isNull())
                return s("-");
            return v.typeId() == QMetaType::QString ? v.toString() : QString::number(v.toDouble(), 'f', 2);
        };
        // The walk ends with the cursor at eof.
        for (d.first(); !d.eof(); d.next()) {
            // The key is written without number formatting, so 10 prints as "10", not "10.00".
            QStringList line{d.value(key).toString(), text(name)};
            for (const char* f : {"PLANOBRAT", "OBRAT", "PLNENIEOBRAT", "RELOBRAT", "PLANHMOTNOST", "HMOTNOST",
                                  "PLNENIEHMOTNOST", "RELHMOTNOST"})
                line << text(s(f));
            out << line.join(QLatin1Char('|'));
        }
        return out;
    }

    // The 2023 application; windows and plan objects in the tests are built on it.
    std::unique_ptr<TRukApplication> app;
};
