/*
 * Helpers behind RecordsFixture. SetUp sets the accounting alias when m_withZolt is set, writes a
 * configuration with salesman 0 and opens year 2024 of store 1 on a new application object. The
 * row helpers write through Table into the database or the store directory. The firm table of the
 * accounting year is written by an outside python script.
 */
#include "RecordsFixture.h"

#include "engine/Table.h"

#include <QDir>
#include <QFile>

void RecordsFixture::SetUp()
{
    // The alias has to exist before makeApp, since the application object is made afterwards; so a
    // test that wants no alias must clear m_withZolt before SetUp runs.
    if (m_withZolt)
        setAlias(QStringLiteral("VAXOLZOLT"), path(QStringLiteral("zolt/")));
    writeIni(QStringLiteral("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=1\nObchodnik=0\n"));
    m_app = makeApp();
    m_app->openYear(QStringLiteral("Vaxol"), QStringLiteral("2024"), QStringLiteral("1"));
    prompter.clear();
}

void RecordsFixture::append(const QString& dir, const char* table, const Values& values)
{
    Table t(dir, QString::fromLatin1(table));
    t.open();
    // Each call opens the table again and posts exactly one new row.
    t.append();
    for (const auto& [field, value] : values)
        t.setValue(QString::fromLatin1(field), value);
    t.post();
}

void RecordsFixture::customer(int id, const char* name, const char* tracked, const char* ico)
{
    const QString n = QString::fromUtf8(name);
    // The same id and name go into ZAKAZN and FIRMY, so the two tables agree for every customer
    // made here.
    appendDb("Zakazn.db", {{"INTFIRMA", id}, {"NAME", n}, {"ICO", QString::fromLatin1(ico)}, {"CITY", "Nitra"}});
    appendDb("Firmy.db", {{"IDCIS", id}, {"NAME", n}, {"ZAUJEM", QString::fromLatin1(tracked)}});
}

void RecordsFixture::sale(int customer, int month, double turnover, double profit, double weight)
{
    append(m_app->getStockPath(), "SumZakaz.db",
           {{"INTFIRMA", customer}, {"MESIAC", month}, {"OBRAT", turnover}, {"ZISK", profit}, {"HMOTNOST", weight}});
}

void RecordsFixture::writeFirms(const QStringList& rows) const
{
    // Any earlier ufirmy file is removed first, so the script writes a new table.
    removeFirms();
    const auto result =
        testsupport::runPython(QStringLiteral("records/write_ufirmy.py"),
                               QStringList{m_app->getZoltYearPath() + QStringLiteral("Ufirmy.dbf")} + rows);
    // A failing script stops the test that called this helper.
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
}

void RecordsFixture::removeFirms() const
{
    const QDir dir(m_app->getZoltYearPath());
    for (const QString& name : dir.entryList({QStringLiteral("ufirmy.*")}, QDir::Files))
        QFile::remove(dir.filePath(name));
}

QStringList RecordsFixture::column(DataSet& d, const QString& field)
{
    QStringList out;
    // An inactive data set gives an empty list instead of being walked.
    if (!d.isActive())
        return out;
    const int row = d.recNo();
    for (d.first(); !d.eof(); d.next())
        out << d.value(field).toString();
    // The walk moves the cursor, so the row it was on is restored afterwards.
    d.moveTo(row);
    return out;
}
