/*
 * Builds a small engine test directory. It creates four tables from TableDefs and fills them with
 * rows, writes a dBASE goods file, and saves an SQL statement in monthly.sql. The column(),
 * select() and exec() helpers read and run statements against that directory. select() renders
 * results as "|"-joined lines with a header line first.
 */
#include "EngineFixture.h"

#include "engine/DataSet.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/dbase/DbfFile.h"

#include <QDate>

TableDef EngineFixture::cisel()
{
    // The NAZOV values begin with C, Č, Ch and H, under two DRUH values.
    return {QStringLiteral("Cisel"),
            {{QStringLiteral("DRUH"), FieldType::Short, 0, 0},
             {QStringLiteral("KOD"), FieldType::Short, 0, 0},
             {QStringLiteral("NAZOV"), FieldType::Text, 30, 0}},
            {QStringLiteral("DRUH"), QStringLiteral("KOD")},
            {QStringLiteral("NAZOV")}};
}

TableDef EngineFixture::pohyby()
{
    return {QStringLiteral("Pohyby"),
            {{QStringLiteral("INTCIS"), FieldType::Integer, 0, 0},
             {QStringLiteral("INTTOVAR"), FieldType::Integer, 0, 0},
             {QStringLiteral("INTFIRMA"), FieldType::Integer, 0, 0},
             {QStringLiteral("DATUM"), FieldType::Date, 0, 0},
             {QStringLiteral("MNOZSTVO"), FieldType::Float, 0, 0},
             {QStringLiteral("CENA"), FieldType::Money, 0, 0},
             {QStringLiteral("PROFIT"), FieldType::Money, 0, 0},
             {QStringLiteral("VAHA"), FieldType::Float, 0, 0}},
            {QStringLiteral("INTCIS")},
            {QStringLiteral("INTTOVAR"), QStringLiteral("INTFIRMA"), QStringLiteral("DATUM")}};
}

TableDef EngineFixture::sumar()
{
    return {QStringLiteral("Sumar"),
            {{QStringLiteral("MESIAC"), FieldType::Short, 0, 0},
             {QStringLiteral("INTFIRMA"), FieldType::Integer, 0, 0},
             {QStringLiteral("OBRAT"), FieldType::Money, 0, 0},
             {QStringLiteral("ZISK"), FieldType::Money, 0, 0}},
            {QStringLiteral("MESIAC"), QStringLiteral("INTFIRMA")},
            {}};
}

TableDef EngineFixture::tovskup()
{
    return {
        QStringLiteral("TovSkup"),
        {{QStringLiteral("INTTOVAR"), FieldType::Integer, 0, 0}, {QStringLiteral("SKUPINA"), FieldType::Integer, 0, 0}},
        {QStringLiteral("INTTOVAR"), QStringLiteral("SKUPINA")},
        {}};
}

EngineFixture::EngineFixture()
{
    // Sumar's file is created as SUMAR.DB and opened below as sumar.db, and Cisel is opened as
    // "cisel" with no extension.
    TableFile::create(path(QStringLiteral("Cisel.db")), cisel());
    TableFile::create(path(QStringLiteral("Pohyby.db")), pohyby());
    TableFile::create(path(QStringLiteral("SUMAR.DB")), sumar());
    TableFile::create(path(QStringLiteral("TovSkup.db")), tovskup());

    Table c(dir(), QStringLiteral("cisel"));
    c.open();
    const QList<QVariantList> codes{{0, 1, QStringLiteral("Čaj")},        {0, 2, QStringLiteral("Cukor")},
                                    {0, 3, QStringLiteral("Chlieb")},     {0, 4, QStringLiteral("Hrach")},
                                    {1, 1, QStringLiteral("Veľkoodber")}, {1, 2, QStringLiteral("Maloodber")}};
    for (const QVariantList& r : codes) {
        c.append();
        c.setValue(QStringLiteral("DRUH"), r[0]);
        c.setValue(QStringLiteral("KOD"), r[1]);
        c.setValue(QStringLiteral("NAZOV"), r[2]);
        c.post();
    }
    c.close();

    Table p(dir(), QStringLiteral("Pohyby.db"));
    p.open();
    // INTCIS, INTTOVAR, INTFIRMA, DATUM, MNOZSTVO, CENA, PROFIT, VAHA
    const QList<QVariantList> moves{{1, 100, 7, QDate(2024, 1, 5), 2.0, 10.5, 2.25, 4.0},
                                    {2, 100, 8, QDate(2024, 1, 20), 1.0, 5.25, 1.0, 2.0},
                                    {3, 200, 7, QDate(2024, 2, 3), 3.0, 30.0, 6.0, 1.5},
                                    {4, 300, 9, QDate(2024, 3, 1), 1.0, 12.0, -1.0, 0.0}};
    for (const QVariantList& r : moves) {
        p.append();
        // The names follow the order of the values in each row above.
        const QStringList names{"INTCIS", "INTTOVAR", "INTFIRMA", "DATUM", "MNOZSTVO", "CENA", "PROFIT", "VAHA"};
        for (int i = 0; i < names.size(); ++i)
            p.setValue(names[i], r[i]);
        p.post();
    }
    p.close();

    Table s(dir(), QStringLiteral("sumar.db"));
    s.open();
    // Each Sumar row but the last repeats one movement's CENA and PROFIT under its month and
    // customer; for example, month 1 and customer 7 give 10.5 and 2.25. The month 4 row of zeros
    // has no movement behind it.
    const QList<QVariantList> sums{
        {1, 7, 10.5, 2.25}, {1, 8, 5.25, 1.0}, {2, 7, 30.0, 6.0}, {3, 9, 12.0, -1.0}, {4, 9, 0.0, 0.0}};
    for (const QVariantList& r : sums) {
        s.append();
        s.setValue(QStringLiteral("MESIAC"), r[0]);
        s.setValue(QStringLiteral("INTFIRMA"), r[1]);
        s.setValue(QStringLiteral("OBRAT"), r[2]);
        s.setValue(QStringLiteral("ZISK"), r[3]);
        s.post();
    }
    s.close();

    // A dBASE goods table as the transfer writes it (REF with leading blanks).
    const QString ytovary = path(QStringLiteral("YTOVARY.DBF"));
    DbfFile::create(ytovary, {{QStringLiteral("REF"), FieldType::Text, 14, 0},
                              {QStringLiteral("FULLNAME"), FieldType::Text, 30, 0},
                              {QStringLiteral("GROUPSN"), FieldType::Text, 4, 0}});
    DbfFile y(ytovary, DbfFile::Mode::ReadWrite);
    // The REF values are padded with leading blanks to 14 characters. The GROUPSN values differ in
    // case, and one has a diacritic.
    y.append({QStringLiteral("           100"), QStringLiteral("Čaj zelený"), QStringLiteral("čaj")});
    y.append({QStringLiteral("           200"), QStringLiteral("Cukor kryštál"), QStringLiteral("CUK")});
    y.append({QStringLiteral("           300"), QStringLiteral("Šalát"), QStringLiteral("XX")});

    // The saved statement sums OBRAT per month over Sumar.db.
    m_dir.write(QStringLiteral("monthly.sql"), "select MESIAC, sum(OBRAT) as SOBRAT from Sumar.db group by MESIAC\n");
}

QStringList EngineFixture::column(DataSet& ds, const QString& field)
{
    QStringList values;
    // The loop starts from first, so it reads every row whatever the dataset's position was, and
    // it leaves the dataset at eof.
    for (ds.first(); !ds.eof(); ds.next())
        values << ds.field(field).asString();
    return values;
}

QStringList EngineFixture::select(const QString& statement) const
{
    Query q(dir(), statement);
    q.open();
    QStringList lines;
    QStringList header;
    // The header line comes first, so a query with no rows still returns one line.
    for (int i = 0; i < q.fieldCount(); ++i)
        header << q.fieldDef(i).name;
    lines << header.join(QLatin1Char('|'));
    for (; !q.eof(); q.next()) {
        QStringList row;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const QVariant v = q.fieldValue(i);
            // Dates print as ISO dates and doubles with up to 12 significant digits, so 10.5
            // prints as "10.5". Any other value uses its toString().
            row << (v.typeId() == QMetaType::QDate    ? v.toDate().toString(Qt::ISODate)
                    : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 12)
                                                      : v.toString());
        }
        lines << row.join(QLatin1Char('|'));
    }
    return lines;
}

void EngineFixture::exec(const QString& statement) const
{
    Query q(dir(), statement);
    // The statement is run through execSql, and nothing is read back.
    q.execSql();
}
