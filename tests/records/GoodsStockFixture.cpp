/*
 * Helpers behind GoodsStockFixture. openStore writes the configuration, sets the Slovak display
 * locale and opens year 2024 of store 1 on a new application object. The other helpers write or
 * read single table rows in the store's or the database's directory. Each test has to call
 * openStore before using these helpers, because stock() and shared() read their paths from m_app.
 */
#include "GoodsStockFixture.h"

#include "CodeListRows.h"
#include "controls/DisplayFormat.h"
#include "engine/Table.h"

#include <QCoreApplication>

#include <QDate>

void GoodsStockFixture::openStore(const QString& settings)
{
    // A salesman setting of 0 is added unless the test's own settings name Obchodnik, so that key
    // never appears twice.
    const QString salesman =
        settings.contains(QLatin1String("Obchodnik")) ? QString() : QStringLiteral("Obchodnik=0\n");
    writeIni(QStringLiteral("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=1\n") + salesman + settings);
    DisplayFormat::setLocale(QLocale(QLocale::Slovak, QLocale::Slovakia));
    m_app = makeApp();
    m_app->openYear(QStringLiteral("Vaxol"), QStringLiteral("2024"), QStringLiteral("1"));
    // Messages from opening the year are dropped, so tests see only their own.
    prompter.clear();
}

void GoodsStockFixture::TearDown()
{
    // Objects deleted later are destroyed here, while the test's directories still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DisplayFormat::setLocale(QLocale::c());
}

void GoodsStockFixture::append(const QString& dir, const char* table, const Values& values)
{
    codelistrows::Row row;
    for (const auto& [field, value] : values)
        row.append({QString::fromLatin1(field), value});
    codelistrows::insert(dir, QString::fromLatin1(table), row);
}

QVariant GoodsStockFixture::valueOf(const QString& dir, const char* table, const char* keyField, const QVariant& key,
                                    const char* field)
{
    Table t(dir, QString::fromLatin1(table));
    t.open();
    if (!t.locate(QString::fromLatin1(keyField), key))
        return QStringLiteral("<no row>");
    return t.value(QString::fromLatin1(field));
}

void GoodsStockFixture::group(int kind, int code, const char* name)
{
    codelistrows::group(shared(), kind, code, name);
}

void GoodsStockFixture::movement(int number, int goods, int customer, const QDate& date, double quantity, double value,
                                 double profit, double unitPrice)
{
    append(stock(), "Pohyby.db",
           {{"INTCIS", number},
            {"INTTOVAR", goods},
            {"INTFIRMA", customer},
            {"DATUM", date},
            {"MNOZSTVO", quantity},
            {"CENA", value},
            {"PROFIT", profit},
            {"Unitprice", unitPrice},
            {"VAHA", quantity}});
}
