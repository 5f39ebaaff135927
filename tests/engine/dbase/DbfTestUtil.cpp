/*
 * Helpers that read a table through DbfFile, run the Python scripts that write fixtures and dump
 * tables through dbfread, and compare our rows with dbfread's JSON value by value. asJson spells
 * our QVariants the way the dump does, and same compares two such values leniently: null equals an
 * empty string, and numbers match within a relative tolerance.
 */
#include "DbfTestUtil.h"

#include "TestSupport.h"
#include "engine/dbase/DbfFile.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace dbftest {

namespace {

// Our value as dbfread_dump.py spells it.
QJsonValue asJson(const QVariant& v)
{
    // Dates are spelled as ISO yyyy-MM-dd and date-times with seconds but no milliseconds or zone;
    // every other value uses Qt's default conversion.
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    default:
        return QJsonValue::fromVariant(v);
    }
}

bool same(const QJsonValue& a, const QJsonValue& b)
{
    // toString("x") returns "x" for anything that is not a string, so only null or an empty string
    // counts as empty; a number 0 does not.
    const auto empty = [](const QJsonValue& v) { return v.isNull() || v.toString(QStringLiteral("x")).isEmpty(); };
    if (empty(a) || empty(b))
        return empty(a) && empty(b);
    // The tolerance is 1e-9 times |a|, but never less than 1e-9: for a = 1e12 a difference up to
    // 1000 passes, and for a = 0.1 only up to 1e-9.
    if (a.isDouble() && b.isDouble())
        return qAbs(a.toDouble() - b.toDouble()) <= 1e-9 * qMax(1.0, qAbs(a.toDouble()));
    return a == b;
}

} // namespace

QList<QVariantList> readAll(const QString& path)
{
    QList<QVariantList> rows;
    // Record numbers are dropped, and rows come in scan order.
    DbfFile(path).scan([&](qint64, const QVariantList& values) { rows.append(values); });
    return rows;
}

QJsonObject dbfread(const QString& path)
{
    const auto result = testsupport::runPython(QStringLiteral("engine/dbase/dbfread_dump.py"), {path});
    // EXPECT rather than ASSERT, so a failed run still returns the parsed object, which is empty
    // when the output is not a JSON object.
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QJsonDocument::fromJson(result.out).object();
}

void writePythonFixtures(const QString& dir)
{
    const auto result = testsupport::runPython(QStringLiteral("engine/dbase/dbf_write_fixtures.py"), {dir});
    // An ASSERT failure here returns only from this helper; the caller still goes on.
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
}

QList<QVariantList> toRows(const QJsonArray& rows)
{
    QList<QVariantList> result;
    for (const QJsonValue& r : rows)
        result.append(r.toArray().toVariantList());
    return result;
}

void expectSameRecords(const QList<QVariantList>& ours, const QJsonArray& theirs)
{
    // On a size mismatch the ASSERT returns from this function before any value is compared.
    ASSERT_EQ(ours.size(), theirs.size());
    for (int r = 0; r < ours.size(); ++r) {
        const QJsonArray row = theirs.at(r).toArray();
        ASSERT_EQ(ours.at(r).size(), row.size()) << "record " << r;
        for (int f = 0; f < row.size(); ++f) {
            // Our value is turned into JSON first, so a failure message can print both sides in
            // the same compact JSON form.
            const QJsonValue mine = asJson(ours.at(r).at(f));
            EXPECT_TRUE(same(mine, row.at(f)))
                << "record " << r << " field " << f << ": ours "
                << QJsonDocument(QJsonArray{mine}).toJson(QJsonDocument::Compact).toStdString() << ", dbfread "
                << QJsonDocument(QJsonArray{row.at(f)}).toJson(QJsonDocument::Compact).toStdString();
        }
    }
}

} // namespace dbftest
