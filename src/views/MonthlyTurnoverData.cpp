/*
 * Builds the queries of the monthly turnover browser. The months come from a stored sub-query over
 * SUMAR, four detail sets take a month and that month's profit as parameters, a probe finds months
 * with a positive turnover, and an in-memory one-row set holds the year. open must write the
 * sub-query files first, because the months' statement reads them from the store directory. It
 * then opens the months, adds up the year from their rows and points the details at the current
 * month. followMonth runs the details again only when the month or its profit changed.
 */
#include "MonthlyTurnoverData.h"

#include "DatabasePathSql.h"
#include "app/TVaxolException.h"
#include "controls/DisplayFormat.h"
#include "engine/SaveFileCommit.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cmath>

namespace {

// The months with their share of the year's profit. SUMAR is read once, by the stored sub-query:
// the year's profit is the sum of the months' profits (every SUMAR row is in one month's row,
// one without a month too), rounded to whole units as the share is computed against it.
const QStringList kMonthsLines{
    QStringLiteral(
        "select s2.MESIAC, s2.SOBRAT, s2.SZISK, s2.SHMOTNOST, (1.0 * s2.SZISK / s2.SOBRAT) * 100 as ZISKZOBRATU"),
    QStringLiteral(", (1.0 * s2.SZISK / round(sum(s2.SZISK) over ()) ) * 100 as PODIELZISKU"),
    QStringLiteral("from SubqObratySumMes.sql s2"), QStringLiteral("order by MESIAC")};

// Whether a month has a summary row with a positive turnover: one seek in the month-totals index.
const char* const kPositiveMonthSql = "select MESIAC from SUMAR.DB where (MESIAC = :MESIAC) and (OBRAT > 0)";

// The year's totals and monthly averages, in this field order.
const char* const kYearFields[] = {"SOBRAT",  "SZISK",       "SHMOTNOST",   "AVGOBRAT",
                                   "AVGZISK", "AVGHMOTNOST", "SZISKZOBRATU"};

// The select lists follow the result sets' field order (the column order of an export). Every
// division and every sum starts from 1.0 * so that sums that happen to be whole numbers stay
// decimals (a whole-number first row would otherwise type a computed column as an integer).
const char* const kCustomersSql = "select a.INTFIRMA, a.MESIAC, b.NAME, a.OBRAT, a.ZISK,\n"
                                  "  (1.0 * a.ZISK / a.OBRAT) * 100 as ZISKZOBRATU\n"
                                  ", (1.0 * a.ZISK / :SZISK) * 100 as PODIELMESZISKU, a.HMOTNOST, b.SHORTNAME  \n"
                                  "from SUMZAKAZ.DB a,\"%sZAKAZN.DB\" b\n"
                                  "where (a.MESIAC =:MESIAC) and (a.INTFIRMA=b.INTFIRMA)\n"
                                  "\n"
                                  "order by b.NAME";

// :MESIAC and :SZISK here and in the statements around it are set by reopenDetails from the
// current month row. For example, an item profit of 50 in a month with a profit of 400 gives
// PODIELMESZISKU 12.5.
const char* const kGoodsSql = "select a.INTTOVAR, a.MESIAC, b.FULLNAME, a.MNOZSTVO, b.UNIT, a.HMOTNOST, a.OBRAT,\n"
                              "  a.ZISK, (1.0 * a.ZISK / a.OBRAT) * 100 as ZISKZOBRATU,\n"
                              "  (1.0 * a.ZISK / :SZISK) * 100 as PODIELMESZISKU\n"
                              "from SUMTOVAR .DB a,TOVARY.DB b\n"
                              "where (a.MESIAC =:MESIAC) and (a.INTTOVAR=b.REF)\n"
                              "\n"
                              "order by b.FULLNAME";

// Customer groups are named from Cisel.db entries of DRUH 1, matched on KOD; a group without such
// an entry drops out of the join.
const char* const kCustomerGroupsSql = "select s2.CENASP, s2.SKUPINA, s2.HMOTNSP, s2.ZISKSP, cis.NAZOV\n"
                                       "  ,(1.0 * s2.ZISKSP / s2.CENASP) * 100 as ZISKZOBRATU\n"
                                       "  ,(1.0 * s2.ZISKSP / :SZISK) * 100 as PODIELMESZISKU\n"
                                       "from SubqObratySumZakSkup.sql s2, \"%sCisel.db\" cis\n"
                                       "where (s2.SKUPINA = cis.KOD) and (cis.DRUH = 1) and (s2.MESIAC = :MESIAC)\n"
                                       "\n"
                                       "order by cis.NAZOV";

// Goods groups use the Cisel.db entries of DRUH 0 the same way.
const char* const kGoodsGroupsSql = "select s2.OBRATSP, s2.ZISKSP, s2.HMSP, s2.SKUPINA, cis.NAZOV\n"
                                    "  ,(1.0 * s2.ZISKSP / s2.OBRATSP) * 100 as ZISKZOBRATU\n"
                                    "  ,(1.0 * s2.ZISKSP / :SZISK) * 100 as PODIELMESZISKU \n"
                                    "from SubqObratySumTovSkup.sql s2, \"%scisel.db\" cis\n"
                                    "where (s2.mesiac = :MESIAC) and (s2.SKUPINA = cis.KOD) and (cis.DRUH = 0)\n"
                                    "\n"
                                    "order by cis.Nazov";

// Writes a sub-query file unless it already holds exactly these lines: an opening mostly finds the
// files of the last one, and writing the same text again would only wait for the disk.
void writeLines(const QString& fileName, const QStringList& lines)
{
    // Lines are joined with CR LF and end with one, so the comparison below is byte for byte
    // against what would be written.
    const QByteArray text = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    QFile current(fileName);
    // A file that cannot be opened, or that differs in size or content, is rewritten; the size
    // check avoids reading a file that cannot match.
    if (current.open(QIODevice::ReadOnly) && current.size() == text.size() && current.readAll() == text)
        return;
    // The reading handle is closed before QSaveFile replaces the file.
    current.close();
    QSaveFile file(fileName);
    QString error;
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text);
        // The text returned by commitSaveFile is taken as the error; an empty text counts as
        // success.
        error = commitSaveFile(file);
    } else {
        error = file.errorString();
    }
    // A failed open and a failed commit both end here, with the file's name and the error.
    if (!error.isEmpty())
        throw TVaxolException(QStringLiteral("Súbor %1 sa nedá zapísať: %2").arg(fileName, error));
}

} // namespace

// Every statement has its %s filled before its query is made, so a directory that cannot stand in
// SQL raises TVaxolException here.
MonthlyTurnoverData::MonthlyTurnoverData(const QString& stockPath, const QString& databasePath)
    : m_stockPath(stockPath), m_databasePath(databasePath)
{
    const auto make = [&](const QString& name, const QString& sql) {
        auto q = std::make_unique<Query>(stockPath, DatabasePathSql::withDirectory(sql, databasePath));
        q->setObjectName(name);
        return q;
    };
    // The months' statement is kept as lines joined by line breaks, so order by stays on a line of
    // its own.
    m_sets[Months] = make(QStringLiteral("Mesiace"), kMonthsLines.join(QLatin1Char('\n')));
    m_sets[Customers] = make(QStringLiteral("Zakaznici"), QString::fromUtf8(kCustomersSql));
    m_sets[Goods] = make(QStringLiteral("Tovary"), QString::fromUtf8(kGoodsSql));
    m_sets[CustomerGroups] = make(QStringLiteral("ZakSkup"), QString::fromUtf8(kCustomerGroupsSql));
    m_sets[GoodsGroups] = make(QStringLiteral("TovSkup"), QString::fromUtf8(kGoodsGroupsSql));
    // The probe's statement has no %s, so withDirectory returns it unchanged.
    m_positiveMonth = make(QStringLiteral("KladnyMesiac"), QString::fromUtf8(kPositiveMonthSql));
    // An empty year set until open builds the real one, so year() can be called before open.
    m_year = makeYear();
    // The starting sort fields follow the statements' order by lines, in the order of the Set
    // enum.
    m_sortField = {QStringLiteral("Mesiac"), QStringLiteral("NAME"), QStringLiteral("Fullname"),
                   QStringLiteral("NAZOV"), QStringLiteral("NAZOV")};

    months().addCalculatedField({QStringLiteral("NMESIAC"), FieldType::Text, 10});
    // A row without a month gets an empty name, and so does a month outside 1 to 12 (through
    // monthName).
    months().setOnCalcFields([](DataSet& d) {
        const QVariant month = d.value(QStringLiteral("MESIAC"));
        d.setValue(QStringLiteral("NMESIAC"), month.isNull() ? QString() : monthName(month.toInt()));
    });
}

MonthlyTurnoverData::~MonthlyTurnoverData() = default;

QString MonthlyTurnoverData::monthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    // The standalone form in the display locale, as a month stands on its own in the column.
    return DisplayFormat::locale().standaloneMonthName(month, QLocale::LongFormat);
}

void MonthlyTurnoverData::writeSubqueries(const QString& stockPath, const QString& databasePath)
{
    const QDir dir(stockPath);
    // Each file is written only when its text differs (writeLines).
    writeLines(dir.filePath(QStringLiteral("SubqObratySumMes.sql")),
               {QStringLiteral("select s1.MESIAC, 1.0 * sum(s1.OBRAT) as SOBRAT, "),
                QStringLiteral("  1.0 * sum(s1.ZISK) as SZISK, 1.0 * sum(s1.HMOTNOST) as SHMOTNOST "),
                QStringLiteral("from SUMAR.DB s1"), QStringLiteral("group by s1.MESIAC")});
    writeLines(dir.filePath(QStringLiteral("SubqObratySumTovSkup.sql")),
               {QStringLiteral(" select 1.0 * sum(a.OBRAT) as OBRATSP, 1.0 * sum(a.ZISK) as ZISKSP, "),
                QStringLiteral(" 1.0 * sum(a.HMOTNOST) as HMSP,b.SKUPINA, a.MESIAC "),
                QStringLiteral(" from SUMTOVAR.DB a, TovSkup.db b "),
                QStringLiteral(" where (a.INTTOVAR = b.INTTOVAR ) "),
                QStringLiteral(" group by b.SKUPINA, a.MESIAC ")});
    // Only this sub-query names a table of the database directory. quotedTable doubles its quotes
    // and refuses control characters, as for the statements.
    writeLines(dir.filePath(QStringLiteral("SubqObratySumZakSkup.sql")),
               {QStringLiteral(" select 1.0 * sum(a.OBRAT) as CENASP, 1.0 * sum(a.HMOTNOST) as HMOTNSP, "),
                QStringLiteral(" 1.0 * sum(a.ZISK) as ZISKSP, b.SKUPINA, a.MESIAC "),
                QStringLiteral(" from SUMZAKAZ.DB a, ") +
                    DatabasePathSql::quotedTable(databasePath, QStringLiteral("ZakSkup.db")) + QStringLiteral(" b "),
                QStringLiteral(" where (a.INTFIRMA = b.INTFIRMA) "), QStringLiteral(" group by b.SKUPINA, a.MESIAC ")});
}

// Order matters: the files first, then the months, the year from the months' rows, and last the
// details. m_detailMonth is reset so that followMonth treats the details as out of date and runs
// them.
void MonthlyTurnoverData::open()
{
    writeSubqueries(m_stockPath, m_databasePath);
    months().open();
    openYear();
    m_detailMonth = -1;
    followMonth();
}

// Seven float fields in kYearFields order; the set starts without rows.
std::unique_ptr<RowsDataSet> MonthlyTurnoverData::makeYear()
{
    FieldDefs fields;
    for (const char* name : kYearFields)
        fields << FieldDef{QString::fromLatin1(name), FieldType::Float};
    auto year = std::make_unique<RowsDataSet>(fields);
    year->setObjectName(QStringLiteral("RSumar"));
    return year;
}

// The year's totals add up the months' rows (as SQL sums: empty values are left out, and a total
// without any value is empty). The averages divide them by the number of months that have a
// summary row with a positive turnover; a row without a month does not count.
void MonthlyTurnoverData::openYear()
{
    Query& m = months();
    // Indices of the three summed fields, in the order of totals and of the first three year
    // fields.
    const int fields[] = {m.fieldIndex(QStringLiteral("SOBRAT")), m.fieldIndex(QStringLiteral("SZISK")),
                          m.fieldIndex(QStringLiteral("SHMOTNOST"))};
    const int month = m.fieldIndex(QStringLiteral("MESIAC"));
    // Totals start null and become numbers at the first non-null value, so a column without any
    // value stays null. For example, SZISK 100, null, 250 gives 350.
    std::array<QVariant, 3> totals;
    int positiveMonths = 0;
    Query& probe = *m_positiveMonth;
    for (int row = 0, count = m.recordCount(); row < count; ++row) {
        for (size_t i = 0; i < totals.size(); ++i) {
            const QVariant v = m.valueAt(row, fields[i]);
            if (!v.isNull())
                totals[i] = totals[i].toDouble() + v.toDouble();
        }
        // A row without a month still adds to the totals but skips the probe and is not counted.
        const QVariant number = m.valueAt(row, month);
        if (number.isNull())
            continue;
        // The probe is closed before its parameter changes and opened for each month; a non-empty
        // result marks a month with a positive turnover.
        probe.close();
        probe.setParam(QStringLiteral("MESIAC"), number, Query::ParamType::Short);
        probe.open();
        positiveMonths += probe.isEmpty() ? 0 : 1;
    }
    probe.close();
    // Gives null for a null operand or a zero divisor. For example, a turnover of 1200 over 3
    // positive months averages 400, and a profit of 300 on 1200 gives SZISKZOBRATU 25 with scale
    // 100.
    const auto divide = [](const QVariant& a, const QVariant& b, double scale = 1) {
        return a.isNull() || b.isNull() || b.toDouble() == 0 ? QVariant()
                                                             : QVariant(a.toDouble() / b.toDouble() * scale);
    };
    const QVariant months = positiveMonths;
    // A fresh set each time, so each opening yields exactly one year row.
    m_year = makeYear();
    m_year->addRow({totals[0], totals[1], totals[2], divide(totals[0], months), divide(totals[1], months),
                    divide(totals[2], months), divide(totals[1], totals[0], 100)});
    m_year->open();
}

// Resetting m_detailMonth makes the next followMonth run the details again.
void MonthlyTurnoverData::close()
{
    for (auto& q : m_sets)
        q->close();
    m_year->close();
    m_detailMonth = -1;
}

bool MonthlyTurnoverData::followMonth()
{
    Query& m = months();
    const bool any = m.isActive() && !m.isEmpty();
    // With the months closed or empty, the details run for month 0 with a null profit.
    const int month = any ? int(m.value(QStringLiteral("MESIAC")).toInt()) : 0;
    const QVariant profit = any ? m.value(QStringLiteral("SZISK")) : QVariant();
    // The profit is compared as well as the month, since it feeds the :SZISK parameter of every
    // detail.
    if (month == m_detailMonth && profit == m_detailProfit && set(Customers).isActive())
        return false;
    m_detailMonth = month;
    m_detailProfit = profit;
    reopenDetails();
    return true;
}

void MonthlyTurnoverData::reopenDetails()
{
    // Each detail is closed before its parameters change. MESIAC goes as a short integer and SZISK
    // as money.
    for (Set which : {Customers, Goods, CustomerGroups, GoodsGroups}) {
        Query& q = set(which);
        q.close();
        q.setParam(QStringLiteral("MESIAC"), m_detailMonth, Query::ParamType::Short);
        q.setParam(QStringLiteral("SZISK"), m_detailProfit, Query::ParamType::Money);
        q.open();
    }
}

void MonthlyTurnoverData::setOrder(Set which, const QString& field, bool descending)
{
    // The month name is a calculated column, so ordering by it orders by MESIAC, which puts the
    // months in calendar order rather than by name.
    const QString orderField = which == Months && field.compare(QLatin1String("NMESIAC"), Qt::CaseInsensitive) == 0
                                   ? QStringLiteral("MESIAC")
                                   : field;
    Query& q = set(which);
    q.setOrderLine(QStringLiteral("order by ") + orderField + (descending ? QStringLiteral(" desc") : QString()));
    // The set is opened after the new order line whether or not it was open before.
    q.open();
    // Recorded only after open succeeds, so when open raises the previous sort field stays.
    m_sortField[which] = orderField;
    // After re-ordering, the current row may be another month, so the details follow it.
    if (which == Months)
        followMonth();
}
