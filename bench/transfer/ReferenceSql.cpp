// The whole transfer as plain SQL for the sqlite3 shell: the reference that whole.sh times beside
// ours. Prints the statements of one step on standard output.
//
//   transfer_reference_sql STEP --year Y --store CODE --moves V,VF --stock DIR
//
// The shell's database holds the warehouse tables (loaded from pgdbf's output, named like their
// files) and gets the transfer tables y...; the system's tables are copies of the empty templates
// attached under their own names: pohyby, sumar, sumtovar, sumzakaz, wklsumar, wkltovar, wklzakaz,
// and the stock items, unit ratios and goods (with their production costs) that our own
// transfer wrote, attached read-only from --stock as skladpol, prevod and tovary.
//
// STEP: extract (the eight extraction statements, translated from the warehouse dialect by our
// translator), movements (one INSERT ... SELECT into POHYBY), reindex, summaries (one grouped
// pass per level, the profit from the production costs), profit (one UPDATE).
#include "summary/TDBA.h"
#include "tools/demo/DemoWarehouse.h"
#include "transfer/WarehouseConnection.h"
#include "transfer/WarehouseStatements.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString option(const QStringList& args, const char* name, const QString& fallback = {})
{
    const int i = args.indexOf(QLatin1String(name));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

QString extract(const QString& store, const QStringList& moves)
{
    // The translation needs the tables' columns only: a small warehouse of the same structure.
    QTemporaryDir temp;
    DemoWarehouse::Options options;
    options.issueLines = 100;
    DemoWarehouse::generate(temp.path(), options);
    WarehouseConnection connection(temp.path());
    QString sql;
    for (const WarehouseStatements::Extraction& e : WarehouseStatements::extractions(store, moves))
        sql += QStringLiteral("DROP TABLE IF EXISTS %1;\nCREATE TABLE %1 AS %2\n;\n")
                   .arg(QFileInfo(e.fileName).completeBaseName().toLower(), connection.translate(e.sql));
    return sql;
}

QString movements(int year, const QStringList& moves)
{
    QStringList quoted;
    for (const QString& m : moves)
        quoted << QStringLiteral("'%1'").arg(m.trimmed().toUpper());
    // As the conversion: the issue lines of the year of followed stock items, with their
    // document's customer (-1 without one) and the quantity and price in the main unit.
    // The secondary indexes are built once after the rows, as our bulk writer does.
    return QStringLiteral(
               "DROP INDEX pohyby.INTTOVAR; DROP INDEX pohyby.INTFIRMA; DROP INDEX pohyby.DATUM;\n"
               "INSERT OR IGNORE INTO pohyby.POHYBY (INTCIS, INTTOVAR, INTFIRMA, DATUM, MNOZSTVO, CENA, PROFIT, "
               "Unitprice, VAHA)\n"
               "SELECT CAST(l.REF AS INTEGER), k.IDCIS, coalesce(CAST(nullif(trim(f.INTFIRMA), '') AS INTEGER), -1),\n"
               "  l.OPERDATE, CASE WHEN r.KOEFICIENT > 0 THEN l.OUTAMNT / r.KOEFICIENT ELSE 0 END,\n"
               "  round(l.OUTAMNT * l.OUTPRICE, 2), round(l.PROFIT, 4),\n"
               "  CASE WHEN r.KOEFICIENT > 0 THEN round(l.OUTPRICE * r.KOEFICIENT, 4) ELSE 0 END, l.VAHA\n"
               "FROM ypohyby l\n"
               "JOIN yheadio h ON h.REF = l.HEADREF\n"
               "LEFT JOIN yfirmy f ON f.SHORTNAME = upper(h.OPONENTSN)\n"
               "JOIN skladpol.SKLADPOL k ON k.SHORTNAME = l.CARDSN AND k.ZAUJEM = 'Y'\n"
               "LEFT JOIN ymerjedn u ON u.UNIREF = l.UNIREF\n"
               "LEFT JOIN prevod.PREVOD r ON r.SHORTNAME = l.CARDSN AND r.UNIT = u.UNIID\n"
               "WHERE trim(l.REF) <> '' AND l.OPERDATE BETWEEN '%1-01-01' AND '%1-12-31'\n"
               "  AND upper(trim(h.MOVESN)) IN (%2);\n"
               "CREATE INDEX pohyby.INTTOVAR ON POHYBY (INTTOVAR); CREATE INDEX pohyby.INTFIRMA ON POHYBY (INTFIRMA);\n"
               "CREATE INDEX pohyby.DATUM ON POHYBY (DATUM);\n")
        .arg(year)
        .arg(quoted.join(QLatin1Char(',')));
}

// The cost of the month in `monthExpression` of the goods row g.
QString costOfMonth(const QString& monthExpression)
{
    QString cost = QStringLiteral("CASE %1").arg(monthExpression);
    for (int m = 1; m <= 12; ++m)
        cost += QStringLiteral(" WHEN %1 THEN g.PRICE%1").arg(m);
    return cost + QStringLiteral(" END");
}

QString summaries(int year)
{
    const QString from = QDate(year, 1, 1).toString(Qt::ISODate);
    const QString to = QDate(year + 1, 1, 1).toString(Qt::ISODate);
    const QDate monday = TDBA::isoWeekMonday(year, 1);
    const int weeks = TDBA::isoWeeksInYear(year);
    QString weekMonth = QStringLiteral("CASE x.P");
    for (int w = 1; w <= weeks; ++w)
        weekMonth += QStringLiteral(" WHEN %1 THEN %2").arg(w).arg(TDBA::isoWeekMonday(year, w).month());
    weekMonth += QStringLiteral(" END");
    const QString profit = QStringLiteral("CASE WHEN g.REF IS NULL THEN 0 ELSE round(x.T - (%1) * x.Q, 4) END");

    QString sql;
    const auto level = [&](const QString& table, const QString& period, const QString& periodOf, const QString& first,
                           const QString& end, const QString& month) {
        sql += QStringLiteral(
                   "INSERT INTO %1 (INTFIRMA, INTTOVAR, %2, MNOZSTVO, OBRAT, ZISK, HMOTNOST)\n"
                   "SELECT x.INTFIRMA, x.INTTOVAR, x.P, x.Q, x.T, %3, x.W FROM\n"
                   " (SELECT INTFIRMA, INTTOVAR, %4 AS P, sum(MNOZSTVO) AS Q, sum(CENA) AS T, sum(VAHA) AS W\n"
                   "  FROM pohyby.POHYBY WHERE DATUM >= '%5' AND DATUM < '%6' GROUP BY P, INTTOVAR, INTFIRMA) x\n"
                   " LEFT JOIN tovary.TOVARY g ON g.REF = x.INTTOVAR;\n")
                   .arg(table, period, profit.arg(costOfMonth(month)), periodOf, first, end);
    };
    const auto grouped = [&](const QString& into, const QString& source, const QString& period) {
        sql += QStringLiteral("INSERT INTO %1 (INTTOVAR, %3, MNOZSTVO, OBRAT, ZISK, HMOTNOST)\n"
                              "SELECT INTTOVAR, %3, sum(MNOZSTVO), sum(OBRAT), sum(ZISK), sum(HMOTNOST) FROM %2 "
                              "GROUP BY %3, INTTOVAR;\n")
                   .arg(QStringLiteral("%1tovar.%2TOVAR").arg(into.toLower(), into), source, period);
        sql += QStringLiteral("INSERT INTO %1 (INTFIRMA, %3, OBRAT, ZISK, HMOTNOST)\n"
                              "SELECT INTFIRMA, %3, sum(OBRAT), sum(ZISK), sum(HMOTNOST) FROM %2 "
                              "GROUP BY %3, INTFIRMA;\n")
                   .arg(QStringLiteral("%1zakaz.%2ZAKAZ").arg(into.toLower(), into), source, period);
    };
    sql += QStringLiteral("BEGIN;\n");
    level(QStringLiteral("sumar.SUMAR"), QStringLiteral("MESIAC"),
          QStringLiteral("CAST(substr(DATUM, 6, 2) AS INTEGER)"), from, to, QStringLiteral("x.P"));
    sql += QStringLiteral("CREATE INDEX sumar.MESIACSUM ON SUMAR (MESIAC, OBRAT, ZISK, HMOTNOST);\n");
    grouped(QStringLiteral("SUM"), QStringLiteral("sumar.SUMAR"), QStringLiteral("MESIAC"));
    level(QStringLiteral("wklsumar.WKLSUMAR"), QStringLiteral("WEEK"),
          QStringLiteral("CAST((julianday(DATUM) - julianday('%1')) / 7 AS INTEGER) + 1")
              .arg(monday.toString(Qt::ISODate)),
          monday.toString(Qt::ISODate), monday.addDays(7 * weeks).toString(Qt::ISODate), weekMonth);
    grouped(QStringLiteral("WKL"), QStringLiteral("wklsumar.WKLSUMAR"), QStringLiteral("WEEK"));
    sql += QStringLiteral("COMMIT;\n");
    return sql;
}

QString profit()
{
    return QStringLiteral("UPDATE pohyby.POHYBY AS m SET PROFIT = coalesce(round(m.CENA - m.MNOZSTVO * "
                          "(SELECT %1 FROM tovary.TOVARY g WHERE g.REF = m.INTTOVAR), 4), m.CENA);\n")
        .arg(costOfMonth(QStringLiteral("CAST(substr(m.DATUM, 6, 2) AS INTEGER)")));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString step = args.value(1);
    const int year = option(args, "--year", QStringLiteral("2024")).toInt();
    const QStringList moves =
        option(args, "--moves", QStringLiteral("V,VF")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QString sql;
    if (step == QLatin1String("extract"))
        sql = extract(option(args, "--store", QStringLiteral("12")), moves);
    else if (step == QLatin1String("movements"))
        sql = movements(year, moves);
    else if (step == QLatin1String("reindex"))
        sql = QStringLiteral("REINDEX pohyby.POHYBY;\n");
    else if (step == QLatin1String("summaries"))
        sql = summaries(year);
    else if (step == QLatin1String("profit"))
        sql = profit();
    else {
        std::fprintf(stderr, "usage: transfer_reference_sql extract|movements|reindex|summaries|profit [--year Y] "
                             "[--store CODE] [--moves V,VF]\n");
        return 2;
    }
    std::fputs(sql.toUtf8().constData(), stdout);
    return 0;
}
