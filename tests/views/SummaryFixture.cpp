/*
 * Builds a small installation for the summary tests: an ini that selects the Vaxol database, year
 * 2026 and stock 1, then an application that opens that year. Customers, customer and goods
 * groups, goods and five stock movements are appended to the database and stock tables. TDBA then
 * builds the summary tables the tests query. The year must be open before stock() and database()
 * give their paths, and the summaries are built only after every movement is posted.
 */
#include "SummaryFixture.h"

#include "engine/Table.h"
#include "summary/TDBA.h"

#include <QDate>

void SummaryFixture::append(const QString& dir, const char* table, const Values& values)
{
    // Each call opens the table on its own and posts exactly one row built from the field and
    // value pairs.
    Table t(dir, QString::fromLatin1(table));
    t.open();
    t.append();
    for (const auto& [field, value] : values)
        t.setValue(QString::fromLatin1(field), value);
    t.post();
}

void SummaryFixture::SetUp()
{
    writeIni(QStringLiteral("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2026\nStockID=1\nObchodnik=0\n"));
    m_app = makeApp();
    m_app->openYear(QStringLiteral("Vaxol"), QStringLiteral("2026"), QStringLiteral("1"));
    const QString db = database();
    const char* customers[] = {"Alfa", "Beta", "Gama"};
    for (int i = 0; i < 3; ++i) {
        // Customers get IDs 1 to 3 in both Firmy and Zakazn; ZAUJEM is "Y" for the first two, so
        // Gama alone is "N".
        append(db, "Firmy.db", {{"IDCIS", i + 1}, {"NAME", customers[i]}, {"ZAUJEM", i < 2 ? "Y" : "N"}});
        append(db, "Zakazn.db", {{"INTFIRMA", i + 1}, {"NAME", customers[i]}});
    }
    // Customer groups (DRUH 1) and goods groups (DRUH 0) share Cisel.db and are told apart by
    // DRUH.
    append(db, "Cisel.db", {{"DRUH", 1}, {"KOD", 1}, {"NAZOV", "Veľkoobchod"}});
    append(db, "Cisel.db", {{"DRUH", 1}, {"KOD", 2}, {"NAZOV", "Sever"}});
    append(db, "Cisel.db", {{"DRUH", 0}, {"KOD", 5}, {"NAZOV", "Nápoje"}});
    append(db, "Cisel.db", {{"DRUH", 0}, {"KOD", 6}, {"NAZOV", "Pečivo"}});
    // Alfa belongs to groups 1 and 2, and Beta to group 2 only.
    append(db, "Zakskup.db", {{"INTFIRMA", 1}, {"SKUPINA", 1}});
    append(db, "Zakskup.db", {{"INTFIRMA", 1}, {"SKUPINA", 2}});
    append(db, "Zakskup.db", {{"INTFIRMA", 2}, {"SKUPINA", 2}});
    const std::pair<int, const char*> goods[] = {{10, "Voda"}, {20, "Džús"}, {30, "Chlieb"}};
    for (const auto& [ref, name] : goods) {
        append(stock(), "Tovary.db", {{"REF", ref}, {"FULLNAME", QString::fromUtf8(name)}});
        // Chlieb (30) goes to goods group 6, and Voda and Džús go to group 5.
        append(stock(), "Tovskup.db", {{"INTTOVAR", ref}, {"SKUPINA", ref == 30 ? 6 : 5}});
    }
    const struct
    {
        QDate date;
        int customer;
        int goods;
        double turnover;
    } moves[] = {{QDate(2026, 1, 15), 1, 10, 100},
                 {QDate(2026, 4, 10), 1, 20, 200},
                 {QDate(2026, 5, 20), 2, 30, 400},
                 {QDate(2026, 7, 1), 2, 10, 800},
                 {QDate(2026, 12, 31), 3, 20, 1600}};
    int id = 0;
    // The pre-increment numbers the movements 1 to 5.
    for (const auto& m : moves)
        append(stock(), "Pohyby.db",
               {{"INTCIS", ++id},
                {"INTTOVAR", m.goods},
                {"INTFIRMA", m.customer},
                {"DATUM", m.date},
                {"MNOZSTVO", 1},
                {"CENA", m.turnover},
                {"PROFIT", m.turnover / 10},
                {"VAHA", m.turnover / 100}});
    // A failed ASSERT only returns from SetUp, and gtest then does not run the test body.
    ASSERT_TRUE(TDBA(*m_app).buildSummaries());
    // Messages from building the summaries are dropped, so tests see only their own.
    prompter.clear();
}
