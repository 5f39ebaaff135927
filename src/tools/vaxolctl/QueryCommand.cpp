/*
 * Registers "query", which runs a local SQL statement against the tables of a directory, and
 * defines the CSV output the other commands share. runQuery executes any statement that is not a
 * select and reports the changed rows on standard error. A select is opened and written either to
 * an .xlsx file or as CSV through printCsv, which formats every value with csvValue.
 */
#include "CommandContext.h"

#include "app/DataSetXlsxWriter.h"

#include "engine/EngineError.h"
#include "engine/LocalSql.h"
#include "engine/Query.h"

#include <CLI/CLI.hpp>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <memory>

namespace vaxolctl {

namespace {

void runQuery(const std::string& dir, const std::string& statement, const std::string& xlsx)
{
    const QString directory = QString::fromStdString(dir);
    // Checked before the Query is built, so a wrong --dir fails with its own message.
    if (!QFileInfo(directory).isDir())
        throw EngineError(QStringLiteral("Adresár %1 neexistuje.").arg(directory));
    Query query(directory, QString::fromStdString(statement));
    // The statement's kind is judged on query.sqlText(). Anything not classed as Select is
    // executed without producing a result set.
    if (LocalSql::kindOf(query.sqlText()) != LocalSql::Kind::Select) {
        query.execSql();
        printErr(QStringLiteral("Zmenených riadkov: %1").arg(query.rowsAffected()));
        return;
    }
    query.open();
    if (!xlsx.empty()) {
        // With --xlsx, nothing is written to standard output.
        DataSetXlsxWriter().write(query, QString::fromStdString(xlsx));
        return;
    }
    printCsv(query);
}

} // namespace

QString csvValue(const QVariant& v)
{
    // A null value becomes an empty field, the same as an empty string.
    if (v.isNull())
        return {};
    QString text;
    switch (v.typeId()) {
    case QMetaType::QDate:
        text = v.toDate().toString(Qt::ISODate);
        break;
    case QMetaType::Double:
        // Up to 15 significant digits with no trailing zeros: 0.1 prints as "0.1" and 1e20 as
        // "1e+20".
        text = QString::number(v.toDouble(), 'g', 15);
        break;
    default:
        text = v.toString();
    }
    // Only ';', '"' and '\n' trigger quoting, and quotes inside are doubled: a;b becomes "a;b",
    // and say"x becomes "say""x".
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))) {
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

void printCsv(DataSet& dataSet)
{
    QStringList header;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        header << dataSet.fieldDef(i).name;
    printOut(header.join(QLatin1Char(';')));
    // The header line is printed even when the set has no rows. The loop starts at first()
    // whatever the set's current position.
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        QStringList line;
        for (int i = 0; i < dataSet.fieldCount(); ++i)
            line << csvValue(dataSet.fieldValue(i));
        printOut(line.join(QLatin1Char(';')));
    }
}

void addQueryCommand(CLI::App& app)
{
    auto* cmd = app.add_subcommand(
        "query", "Spustí príkaz lokálneho SQL v adresári; výsledok ako CSV. Príkazy insert, update, delete a "
                 "ďalšie mimo select menia údaje tabuliek.");
    auto dir = std::make_shared<std::string>();
    auto statement = std::make_shared<std::string>();
    auto xlsx = std::make_shared<std::string>();
    cmd->add_option("--dir", *dir, "adresár tabuliek")->required();
    cmd->add_option("--xlsx", *xlsx, "výsledok zapíše do zošita programu Excel (.xlsx) namiesto CSV");
    cmd->add_option("statement", *statement, "príkaz SQL")->required();
    cmd->callback([dir, statement, xlsx] { runCommand([&] { runQuery(*dir, *statement, *xlsx); }); });
}

} // namespace vaxolctl
