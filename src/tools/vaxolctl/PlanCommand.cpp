/*
 * Registers "plan-fulfilment", which runs TDPlan for one period and prints its fulfilment table as
 * CSV. Exactly one of goods group, customer or customer group picks the plan mode. Only the
 * goods-group mode accepts --by, which chooses customers or customer groups as rows.
 * runPlanFulfilment checks the key count and the --as-of date before opening the application. It
 * then takes the default comparison year from the application and calls run before fulfilment.
 */
#include "ApplicationOptions.h"
#include "CommandContext.h"

#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "engine/Query.h"
#include "plan/TDPlan.h"

#include <CLI/CLI.hpp>
#include <QDate>
#include <QRegularExpression>
#include <memory>

namespace vaxolctl {

namespace {

// The three optional keys stay empty unless given. The run needs exactly one of them.
struct PlanOptions
{
    ApplicationOptions application;
    std::optional<qint64> goodsGroup;
    std::optional<qint64> customer;
    std::optional<qint64> customerGroup;
    std::string by = "customers";
    int period = 0;
    std::string asOf;
    std::string compareYear;
};

// Accepts exactly four ASCII digits, so "123", "12345" and " 2010" are refused.
bool isYear(const QString& text)
{
    return QRegularExpression(QStringLiteral("^[0-9]{4}$")).match(text).hasMatch();
}

void runPlanFulfilment(const PlanOptions& o)
{
    // Counts the keys that were given. For example, --customer together with --customer-group
    // gives 2 and is refused.
    const int keys = int(o.goodsGroup.has_value()) + int(o.customer.has_value()) + int(o.customerGroup.has_value());
    if (keys != 1)
        throw TVaxolException(QStringLiteral("Zadajte práve jedno z --goods-group, --customer a --customer-group."));
    // Stays a null QDate when --as-of is not given, and is passed to run in that state.
    QDate asOf;
    if (!o.asOf.empty()) {
        asOf = QDate::fromString(QString::fromStdString(o.asOf), Qt::ISODate);
        if (!asOf.isValid())
            throw TVaxolException(
                QStringLiteral("Neplatný dátum --as-of: %1 (tvar RRRR-MM-DD)").arg(QString::fromStdString(o.asOf)));
    }
    const auto app = o.application.open();
    QString compareYear = QString::fromStdString(o.compareYear);
    // Without --compare-year the comparison year is the application's year number minus one, so
    // 2010 gives "2010"-1 = "2009".
    if (compareYear.isEmpty())
        compareYear = QString::number(app->getYearNumber() - 1);
    else if (!isYear(compareYear))
        throw TVaxolException(QStringLiteral("Neplatný porovnávací rok: %1").arg(compareYear));

    TDPlan plan(*app);
    if (o.goodsGroup)
        plan.run(o.period, compareYear, asOf, *o.goodsGroup, TDPlan::Mode::GoodsGroup);
    else if (o.customer)
        plan.run(o.period, compareYear, asOf, *o.customer, TDPlan::Mode::Customer);
    else
        plan.run(o.period, compareYear, asOf, *o.customerGroup, TDPlan::Mode::CustomerGroup);
    // Passes true only for "--by customer-groups". Because of needs(goods), that value can appear
    // only together with --goods-group; the customer modes keep the default "customers" and get
    // false.
    printCsv(*plan.fulfilment(o.by == "customer-groups"));
}

} // namespace

void addPlanCommand(CLI::App& app)
{
    auto o = std::make_shared<PlanOptions>();
    auto* cmd = app.add_subcommand("plan-fulfilment",
                                   "Plnenie plánu ako CSV: tovarovej skupiny po zákazníkoch alebo zákazníckych "
                                   "skupinách, zákazníka alebo zákazníckej skupiny po tovarových skupinách");
    o->application.addTo(*cmd, ApplicationOptions::Access::Read);
    auto* goods = cmd->add_option("--goods-group", o->goodsGroup, "kód tovarovej skupiny");
    cmd->add_option("--by", o->by, "pri tovarovej skupine: customers (predvolené) alebo customer-groups")
        ->check(CLI::IsMember({"customers", "customer-groups"}))
        ->needs(goods);
    cmd->add_option("--customer", o->customer, "zákazník (IDCIS)");
    cmd->add_option("--customer-group", o->customerGroup, "kód zákazníckej skupiny");
    // CLI11 refuses values outside 1 to 19 before the callback runs.
    cmd->add_option("--period", o->period, "obdobie: 1-12 mesiace, 13-16 štvrťroky, 17-18 polroky, 19 celý rok")
        ->required()
        ->check(CLI::Range(1, 19));
    cmd->add_option("--as-of", o->asOf, "ku dňu (RRRR-MM-DD): plnenie sa prepočíta na celé obdobie");
    cmd->add_option("--compare-year", o->compareYear, "porovnávací rok plánu (predvolený: predchádzajúci rok)");
    cmd->callback([o] { runCommand([&] { runPlanFulfilment(*o); }); });
}

} // namespace vaxolctl
