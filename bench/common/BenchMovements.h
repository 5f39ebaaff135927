/*
 * Appends `rows` deterministic movements to Pohyby.db through one TableAppender and commits once
 * at the end. One 32-bit linear congruential seed, advanced per row, supplies goods, customer,
 * date, quantity and price from different bit shifts of the same value. The same rows count and
 * year therefore always give the same rows.
 */
#pragma once

#include "engine/TableAppender.h"

#include <QDate>
#include <QString>

// The movements of the summary and view benchmarks: `rows` deterministic sales of 3000 goods
// items to 800 customers over one year, appended to the store's (empty) Pohyby.db.
inline void fillBenchMovements(const QString& stockPath, int rows, int year)
{
    TableAppender out(stockPath, QStringLiteral("Pohyby.db"));
    const int intcis = out.fieldIndex(QStringLiteral("INTCIS")), goods = out.fieldIndex(QStringLiteral("INTTOVAR")),
              firm = out.fieldIndex(QStringLiteral("INTFIRMA")), date = out.fieldIndex(QStringLiteral("DATUM")),
              quantity = out.fieldIndex(QStringLiteral("MNOZSTVO")), value = out.fieldIndex(QStringLiteral("CENA")),
              profit = out.fieldIndex(QStringLiteral("PROFIT")),
              unitPrice = out.fieldIndex(QStringLiteral("Unitprice")), weight = out.fieldIndex(QStringLiteral("VAHA"));
    const QDate start(year, 1, 1);
    quint32 seed = 4242;
    for (int i = 1; i <= rows; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Quantity runs from 1 to 40 and unit price from 0.00 to 49.99; value, profit and weight
        // are all derived from these two numbers.
        const double amount = double((seed >> 8) % 40 + 1);
        const double price = double((seed >> 4) % 5000) / 100.0;
        out.setInteger(intcis, i);
        // Goods 1..3000 and customers 1..800 match the numbers of items and customers in the
        // benchmark master data.
        out.setInteger(goods, qint64(seed % 3000) + 1);
        out.setInteger(firm, qint64((seed >> 12) % 800) + 1);
        out.setDate(date, start.addDays(int((seed >> 16) % 366)));
        out.setNumber(quantity, amount);
        out.setNumber(value, amount * price);
        out.setNumber(profit, amount * price * 0.2);
        out.setNumber(unitPrice, price);
        out.setNumber(weight, amount * 0.75);
        out.post();
    }
    // Rows are written to the table only by this single commit.
    out.commit();
}
