/*
 * Fills a 2024 installation of store 1 with the customers, groups, goods and movements the daily
 * turnover tests expect. SetUp writes the configuration, opens the year through the application
 * and clears the prompter. It then appends rows both to the database folder and to the store
 * folder. movement() adds a movement under a running number, and rows() turns a data set into text
 * for comparisons.
 */
#include "DailyFixture.h"

#include "engine/DataSet.h"

#include <QDate>

void DailyFixture::SetUp()
{
    writeIni(QStringLiteral("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=1\nObchodnik=0\nDetail=YES\n"));
    m_app = makeApp();
    m_app->openYear(QStringLiteral("Vaxol"), QStringLiteral("2024"), QStringLiteral("1"));
    // Messages shown while opening the year are cleared, so tests see only their own.
    prompter.clear();
    const QString db = m_app->databasePath();
    append(db, "Zakazn.db", {{"INTFIRMA", 1}, {"NAME", "Alfa"}});
    append(db, "Zakazn.db", {{"INTFIRMA", 2}, {"NAME", "Beta"}});
    append(db, "Zakazn.db", {{"INTFIRMA", 3}, {"NAME", "Gama"}});
    append(db, "Zakskup.db", {{"INTFIRMA", 1}, {"SKUPINA", 1}});
    append(db, "Zakskup.db", {{"INTFIRMA", 1}, {"SKUPINA", 2}});
    append(db, "Cisel.db", {{"DRUH", 1}, {"KOD", 1}, {"NAZOV", "Veľkoobchod"}});
    append(db, "Cisel.db", {{"DRUH", 1}, {"KOD", 2}, {"NAZOV", "Sever"}});
    // DRUH 0 rows are goods groups and DRUH 1 rows are customer groups. Goods group 1 deliberately
    // shares code 1 with a customer group.
    append(db, "Cisel.db", {{"DRUH", 0}, {"KOD", 1}, {"NAZOV", "Pečivo"}});
    append(db, "Cisel.db", {{"DRUH", 0}, {"KOD", 5}, {"NAZOV", "Nápoje"}});
    append(stock(), "Tovary.db", {{"REF", 10}, {"FULLNAME", "Voda"}, {"UNIT", "l"}, {"HMOTNOST", 1.5}});
    append(stock(), "Tovary.db", {{"REF", 20}, {"FULLNAME", "Džús"}, {"UNIT", "ks"}});
    append(stock(), "Tovskup.db", {{"INTTOVAR", 10}, {"SKUPINA", 5}});
    movement("2024-03-01", 1, 10, 2, 100);
    movement("2024-03-01", 2, 20, 3, 50);
    movement("2024-03-05", 1, 20, 1, 30.5);
}

void DailyFixture::movement(const char* date, int customer, int goods, double quantity, double price)
{
    // The counter is static, so INTCIS values stay distinct but keep rising across all tests in
    // one process instead of restarting at 1.
    static int number = 0;
    append(stock(), "Pohyby.db",
           {{"INTCIS", ++number},
            {"INTFIRMA", customer},
            {"INTTOVAR", goods},
            {"DATUM", QDate::fromString(QString::fromLatin1(date), Qt::ISODate)},
            {"MNOZSTVO", quantity},
            {"CENA", price}});
}

QStringList DailyFixture::rows(DataSet& dataSet)
{
    QStringList out;
    // Starts from the first row, so the caller's position in the data set is moved.
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        QStringList line;
        for (int i = 0; i < dataSet.fieldCount(); ++i) {
            const QVariant v = dataSet.fieldValue(i);
            line << dataSet.fieldDef(i).name + QLatin1Char('=') +
                        (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
        }
        out << line.join(QLatin1Char(' '));
    }
    return out;
}
