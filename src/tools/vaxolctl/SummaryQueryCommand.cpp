/*
 * Adds the summary-query command, which runs a SummaryQuery over a year's summaries with optional
 * customer, goods, period or week filters. runSummaryQuery first checks option combinations, then
 * opens the installation read-only. It checks each chosen key against the query's pick lists
 * through choose, then executes. Flags choose the output: --totals prints a header and one line,
 * --pdf writes a SummaryQueryReport, and with neither the type table is printed as CSV.
 */
#include "ApplicationOptions.h"
#include "CommandContext.h"

#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "reports/SummaryQueryReport.h"
#include "views/SummaryQuery.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>
#include <map>
#include <optional>

namespace vaxolctl {

namespace {

// A period or week of 0, or an empty pdf, means not given; the optional keys tell an absent key
// from key 0.
struct SummaryQueryOptions
{
    ApplicationOptions application;
    std::optional<qint64> customer;
    std::optional<qint64> customerGroup;
    std::optional<qint64> goods;
    std::optional<qint64> goodsGroup;
    int period = 0;
    int week = 0;
    std::string table = "goods";
    bool totals = false;
    std::string pdf;
};

// The keys match the IsMember check of --table, so kTables.at cannot miss after parsing.
const std::map<std::string, SummaryChoices::Kind> kTables{{"goods", SummaryChoices::Goods},
                                                          {"goods-groups", SummaryChoices::GoodsGroups},
                                                          {"customers", SummaryChoices::Customers},
                                                          {"customer-groups", SummaryChoices::CustomerGroups},
                                                          {"none", SummaryChoices::NoTable}};

// Puts a chosen key and its name into the choices, as the window's list would: a key the list
// does not hold is refused.
void choose(SummaryQuery& query, SummaryQuery::Filter list, const std::optional<qint64>& key, qint64& chosenKey,
            QString& chosenName, const QString& what)
{
    // An absent key leaves the choice fields as SummaryChoices set them.
    if (!key)
        return;
    // A key is accepted only if nameOf finds it in that list, and the name stored with it is the
    // one the list gives.
    const std::optional<QString> name = query.nameOf(list, *key);
    if (!name)
        throw TVaxolException(QStringLiteral("%1 %2 nie je v zozname na výber.").arg(what).arg(*key));
    chosenKey = *key;
    chosenName = *name;
}

void runSummaryQuery(const SummaryQueryOptions& o)
{
    // Conflicting options are refused before the installation is opened, so a wrong command line
    // opens no database.
    if (o.customer && o.customerGroup)
        throw TVaxolException(QStringLiteral("Zadajte len jedno z --customer a --customer-group."));
    if (o.goods && o.goodsGroup)
        throw TVaxolException(QStringLiteral("Zadajte len jedno z --goods a --goods-group."));
    if (o.period > 0 && o.week > 0)
        throw TVaxolException(QStringLiteral("Zadajte len jedno z --period a --week."));
    const SummaryChoices::Kind kind = kTables.at(o.table);
    // --table none produces no table, so only --totals gives it any output.
    if (kind == SummaryChoices::NoTable && !o.totals)
        throw TVaxolException(QStringLiteral("Bez tabuľky (--table none) sa vypíšu len súčty: zadajte --totals."));
    if (!o.pdf.empty() && !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw TVaxolException(QStringLiteral("Zostava potrebuje grafické prostredie."));

    const auto app = o.application.open();
    SummaryQuery query(app->getStockPath(), app->databasePath(), app->year());
    // The week is checked again against the year: CLI11 allows 1 to 53, but a year with 52 weeks
    // refuses 53.
    if (o.week > query.weekCount())
        throw TVaxolException(QStringLiteral("Rok %1 má len %2 týždňov.").arg(app->year()).arg(query.weekCount()));

    SummaryChoices choices;
    choose(query, SummaryQuery::CustomerList, o.customer, choices.customer, choices.customerName,
           QStringLiteral("Zákazník"));
    choose(query, SummaryQuery::CustomerGroupList, o.customerGroup, choices.customerGroup, choices.customerGroupName,
           QStringLiteral("Zákaznícka skupina"));
    choose(query, SummaryQuery::GoodsList, o.goods, choices.goods, choices.goodsName, QStringLiteral("Tovar"));
    choose(query, SummaryQuery::GoodsGroupList, o.goodsGroup, choices.goodsGroup, choices.goodsGroupName,
           QStringLiteral("Tovarová skupina"));
    choices.period = o.period;
    choices.week = o.week;
    choices.kind = kind;
    query.execute(choices);

    // Both outputs can be asked for at once; with --totals and --pdf, the totals are printed and
    // the PDF is written without its summary line.
    if (o.totals) {
        const SummaryQuery::Totals& t = query.totals();
        printOut(QStringLiteral("OBRAT;ZISK;HMOTNOST"));
        printOut(QStringList{csvValue(t.turnover), csvValue(t.profit), csvValue(t.weight)}.join(QLatin1Char(';')));
    }
    if (!o.pdf.empty()) {
        const auto report = SummaryQueryReport::make(query, SummaryQueryReport::Tab::Type, app->year());
        // make returns nothing for the none table, and that case is reported here.
        if (!report)
            throw TVaxolException(QStringLiteral("Bez tabuľky (--table none) niet zostavy na tlač."));
        QString error;
        const QString file = QString::fromStdString(o.pdf);
        if (!report->writePdf(file, &error))
            throw TVaxolException(QStringLiteral("Súbor %1 sa nedá zapísať: %2").arg(file, error));
        if (!o.totals)
            printOut(QStringLiteral("Zostava %1: %2 strán, %3 riadkov v %4")
                         .arg(report->report().title(), QString::number(report->report().pageCount()),
                              QString::number(report->report().totals().rows()), file));
    } else if (!o.totals) {
        // Neither --totals nor --pdf was given, so the type table goes to standard output as CSV.
        printCsv(*query.typeTable());
    }
}

} // namespace

void addSummaryQueryCommand(CLI::App& app)
{
    auto* o = new SummaryQueryOptions;
    auto* cmd = app.add_subcommand(
        "summary-query", "Sumarizácia obratov a ziskov zo sumárov (ako okno Sumarizácia v mesačnom režime): tabuľka "
                         "podľa typu ako CSV, súčty (--totals) alebo zostava do PDF (--pdf)");
    o->application.addTo(*cmd, ApplicationOptions::Access::Read);
    cmd->add_option("--customer", o->customer, "zákazník (IDCIS sledovanej firmy)");
    cmd->add_option("--customer-group", o->customerGroup, "kód zákazníckej skupiny");
    cmd->add_option("--goods", o->goods, "tovar (REF)");
    cmd->add_option("--goods-group", o->goodsGroup, "kód tovarovej skupiny");
    cmd->add_option("--period", o->period, "obdobie: 1-12 mesiace, 13-16 štvrťroky, 17-18 polroky")
        ->check(CLI::Range(1, 18));
    cmd->add_option("--week", o->week, "týždeň (1 až 52, v rokoch s 53 týždňami až 53)")->check(CLI::Range(1, 53));
    cmd->add_option("--table", o->table,
                    "výsledná tabuľka: goods (predvolená), goods-groups, customers, "
                    "customer-groups alebo none")
        ->check(CLI::IsMember({"goods", "goods-groups", "customers", "customer-groups", "none"}));
    cmd->add_flag("--totals", o->totals, "namiesto tabuľky vypíše súčty za obdobie: OBRAT;ZISK;HMOTNOST");
    cmd->add_option("--pdf", o->pdf, "zostava tabuľky (ako \"Tlač\" na jej záložke) do súboru PDF");
    cmd->callback([o] { runCommand([&] { runSummaryQuery(*o); }); });
}

} // namespace vaxolctl
