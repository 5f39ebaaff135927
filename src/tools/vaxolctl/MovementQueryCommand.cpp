/*
 * Registers "movement-query", which runs MovementQuery over the configured year's movements with
 * the window's filters. It prints one of three results: the totals line, the movement list, or the
 * by-type table. The list and the table come out as CSV or, with --pdf, as a report file.
 * runMovementQuery checks the table choice, the dates and the graphical application before it
 * opens the application. It then resolves the customer and goods filters against existing records,
 * executes the query and chooses the output. The list report is TrptTovDet with the query's
 * description and year; the by-type report is MovementTypeReport with the query's report
 * variables.
 */
#include "ApplicationOptions.h"
#include "CommandContext.h"

#include "app/Progress.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "data/TDM.h"
#include "reports/MovementTypeReport.h"
#include "reports/SummaryReports.h"
#include "views/MovementQuery.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>
#include <map>
#include <memory>
#include <optional>

namespace vaxolctl {

namespace {

// A key left empty means its option was not given. The excludes rules allow at most one of record
// and group on each side.
struct MovementQueryOptions
{
    ApplicationOptions application;
    std::optional<qint64> customer;
    std::optional<qint64> customerGroup;
    std::optional<qint64> goods;
    std::optional<qint64> goodsGroup;
    std::string from;
    std::string to;
    std::string table = "goods";
    bool totals = false;
    bool movements = false;
    std::string pdf;
};

// Empty text gives nullopt, leaving that side of the period open. A text that is not a valid ISO
// date, such as month 13, is refused with the option's name.
std::optional<QDate> dateOption(const std::string& text, const char* option)
{
    if (text.empty())
        return std::nullopt;
    const QDate date = QDate::fromString(QString::fromStdString(text), Qt::ISODate);
    if (!date.isValid())
        throw TVaxolException(QStringLiteral("Neplatný dátum %1: %2 (tvar RRRR-MM-DD)")
                                  .arg(QLatin1String(option), QString::fromStdString(text)));
    return date;
}

// A filter of the command line as the window would fill it: the key and the shown name; a key
// that names nothing is refused (the window offers only what exists).
MovementQuery::Filter filter(const MovementQuery& query, bool customer, const std::optional<qint64>& record,
                             const std::optional<qint64>& group)
{
    MovementQuery::Filter f;
    // Neither key given: returns a default Filter without setting it on.
    if (!record && !group)
        return f;
    f.on = true;
    f.group = group.has_value();
    // The group key wins if both are set. The command line never passes both, because of the
    // excludes rules.
    f.key = group ? *group : *record;
    // An empty name means no such record: for example "--goods 999" with no goods 999 fails with
    // "Tovar 999 neexistuje.".
    f.name = query.nameOf(customer, f.group, f.key);
    if (f.name.isEmpty()) {
        const char* what =
            customer ? (f.group ? "Zákaznícka skupina" : "Zákazník") : (f.group ? "Tovarová skupina" : "Tovar");
        throw TVaxolException(QStringLiteral("%1 %2 neexistuje.").arg(QString::fromUtf8(what)).arg(f.key));
    }
    return f;
}

void runMovementQuery(const MovementQueryOptions& o)
{
    static const std::map<std::string, MovementQuery::Kind> kinds{
        {"goods", MovementQuery::Kind::Goods},
        {"goods-groups", MovementQuery::Kind::GoodsGroups},
        {"customers", MovementQuery::Kind::Customers},
        {"customer-groups", MovementQuery::Kind::CustomerGroups},
        {"none", MovementQuery::Kind::None}};
    MovementQuery::Choices choices;
    choices.kind = kinds.at(o.table);
    choices.from = dateOption(o.from, "--from");
    choices.to = dateOption(o.to, "--to");
    // The by-type table is the output only when neither flag is given. With --table none it would
    // have nothing to show, so that combination is refused.
    const bool table = !o.totals && !o.movements;
    if (table && choices.kind == MovementQuery::Kind::None)
        throw TVaxolException(QStringLiteral("Pri --table none zadajte --totals alebo --movements."));
    // Writing a PDF needs a QGuiApplication. This is checked before the application's data is
    // opened.
    if (!o.pdf.empty() && !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw TVaxolException(QStringLiteral("Zostava potrebuje grafické prostredie."));

    const auto app = o.application.open();
    TDM dm(*app);
    MovementQuery query(*app, dm);
    choices.customer = filter(query, true, o.customer, o.customerGroup);
    choices.goods = filter(query, false, o.goods, o.goodsGroup);
    // Runs only after both filters have been resolved, because a bad key has already thrown.
    query.execute(choices, Progress::current());

    // Prints a header and one data line, each sum formatted by csvValue, and then stops.
    if (o.totals) {
        const MovementQuery::Sums& t = query.totals();
        printOut(QStringLiteral("OBRAT;MNOZSTVO;HMOTNOST;ZISK"));
        printOut(QStringList{csvValue(t.turnover), csvValue(t.quantity), csvValue(t.weight), csvValue(t.profit)}.join(
            QLatin1Char(';')));
        return;
    }
    // With --movements the output is the movement list; otherwise it is the by-type set that
    // typeSet points to.
    DataSet& data = o.movements ? static_cast<DataSet&>(query.movements()) : *query.typeSet();
    if (o.pdf.empty()) {
        printCsv(data);
        return;
    }
    // The movement report of the tab "Všetky obraty", or the report of the tab "Podľa typu".
    std::unique_ptr<SummaryReport> report;
    if (o.movements) {
        report = std::make_unique<TrptTovDet>(data);
        report->setTexts(query.description(), app->year());
    } else {
        report = std::make_unique<MovementTypeReport>(data, query.reportVariables());
    }
    QString error;
    const QString file = QString::fromStdString(o.pdf);
    // On failure, writePdf fills error, and its text becomes part of the exception message.
    if (!report->writePdf(file, &error))
        throw TVaxolException(QStringLiteral("Súbor %1 sa nedá zapísať: %2").arg(file, error));
    printOut(QStringLiteral("Zostava: %1 strán, %2 riadkov v %3")
                 .arg(QString::number(report->report().pageCount()), QString::number(report->report().totals().rows()),
                      file));
}

} // namespace

void addMovementQueryCommand(CLI::App& app)
{
    auto o = std::make_shared<MovementQueryOptions>();
    auto* cmd = app.add_subcommand("movement-query",
                                   "Sumarizácia obratov a ziskov z pohybov: tabuľka podľa typu, súčty alebo pohyby "
                                   "ako CSV, alebo zostava do súboru PDF");
    o->application.addTo(*cmd, ApplicationOptions::Access::Read);
    auto* customer = cmd->add_option("--customer", o->customer, "zákazník (INTFIRMA)");
    cmd->add_option("--customer-group", o->customerGroup, "kód zákazníckej skupiny")->excludes(customer);
    auto* goods = cmd->add_option("--goods", o->goods, "tovar (REF)");
    cmd->add_option("--goods-group", o->goodsGroup, "kód tovarovej skupiny")->excludes(goods);
    cmd->add_option("--from", o->from, "od dátumu (RRRR-MM-DD)");
    cmd->add_option("--to", o->to, "po dátum (RRRR-MM-DD)");
    cmd->add_option("--table", o->table, "tabuľka: goods (predvolená), goods-groups, customers, customer-groups, none")
        ->check(CLI::IsMember({"goods", "goods-groups", "customers", "customer-groups", "none"}));
    auto* totals = cmd->add_flag("--totals", o->totals, "súčty: OBRAT;MNOZSTVO;HMOTNOST;ZISK");
    // Both --movements and --pdf exclude --totals, because totals produce neither a list nor a
    // report.
    cmd->add_flag("--movements", o->movements, "zoznam pohybov")->excludes(totals);
    cmd->add_option("--pdf", o->pdf, "zostava do súboru PDF: pohybov (s --movements), inak tabuľky podľa typu")
        ->excludes(totals);
    cmd->callback([o] { runCommand([&] { runMovementQuery(*o); }); });
}

} // namespace vaxolctl
