#pragma once

#include "AppFixture.h"

#include <QVariant>
#include <utility>

class DataSet;

// An installation with a chosen year and store for the customers and visits: the database,
// the store-and-year directory and, with `withZolt`, the accounting program's folder (alias
// "VAXOLZOLT"), whose firm table the tests write with python3-dbf.
class RecordsFixture : public AppFixture
{
protected:
    using Values = QList<std::pair<const char*, QVariant>>;

    void SetUp() override;

    // Adds a row to a table file of a directory.
    static void append(const QString& dir, const char* table, const Values& values);
    void appendDb(const char* table, const Values& values) { append(m_app->databasePath(), table, values); }
    // A customer in ZAKAZN and FIRMY, tracked ("Y") or not.
    void customer(int id, const char* name, const char* tracked = "Y", const char* ico = "");
    void sale(int customer, int month, double turnover, double profit, double weight);
    // Writes Ufirmy.dbf into the accounting year directory with python3-dbf; rows
    // "INTFIRMA|ICO|DIC|NAME|STREET|CITY|ZIPCODE".
    void writeFirms(const QStringList& rows) const;
    void removeFirms() const;
    // A column of a data set from the first row to the last.
    static QStringList column(DataSet& d, const QString& field);

    std::unique_ptr<TRukApplication> m_app;
    // Whether the accounting program's alias is set before the application object is made.
    bool m_withZolt = true;
};
