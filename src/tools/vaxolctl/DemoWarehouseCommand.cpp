/*
 * Registers two commands. "demo-warehouse" generates sample dBASE tables into a directory, and
 * "demo-costs" writes that warehouse's monthly production costs into the goods of the configured
 * store and year. demo-warehouse works on the given directory without opening the application.
 * demo-costs opens the application and holds the StoreAndYear installation lock while it writes.
 * The generator's counts go to standard error, while demo-costs reports on standard output.
 */
#include "ApplicationOptions.h"
#include "CommandContext.h"

#include "app/InstallationLock.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "tools/demo/DemoWarehouse.h"

#include <CLI/CLI.hpp>
#include <QDir>
#include <QElapsedTimer>
#include <memory>

namespace vaxolctl {

namespace {

// Options of demo-warehouse. Of the generator's settings in tables, --lines fills issueLines and
// --seed fills seed; the others keep their defaults.
struct DemoOptions
{
    std::string directory;
    bool force = false;
    DemoWarehouse::Options tables;
};

void runDemoWarehouse(const DemoOptions& o)
{
    QElapsedTimer timer;
    timer.start();
    const QString directory = QString::fromStdString(o.directory);
    // The tables of a warehouse already there are replaced only when asked for.
    if (!o.force && !QDir(directory).entryList({QStringLiteral("*.dbf")}, QDir::Files).isEmpty())
        throw TVaxolException(QStringLiteral("Adresár %1 už obsahuje tabuľky skladu. Prepíše ich len voľba --force.")
                                  .arg(QDir::toNativeSeparators(directory)));
    // Reached when the directory has no *.dbf file, does not exist yet, or --force is given. Other
    // files in the directory do not stop generation.
    const DemoWarehouse::Counts c = DemoWarehouse::generate(directory, o.tables);
    // The elapsed milliseconds become seconds with one decimal, so 2340 ms prints as 2.3.
    printErr(QStringLiteral("Sklad %1: zákazníci %2, karty %3, doklady %4, výdajové riadky %5, "
                            "príjmové riadky %6, väzby %7 (%8 s)")
                 .arg(QDir::toNativeSeparators(directory), QString::number(c.customers), QString::number(c.cards),
                      QString::number(c.documents), QString::number(c.issueLines), QString::number(c.receiptLines),
                      QString::number(c.links), QString::number(double(timer.elapsed()) / 1000.0, 'f', 1)));
}

struct CostOptions
{
    ApplicationOptions application;
    std::string warehouse;
};

void runDemoCosts(const CostOptions& o)
{
    const auto application = o.application.open();
    const InstallationLock lock(*application, InstallationLock::Reach::StoreAndYear);
    // An empty --warehouse falls back to the application's configured warehouse directory.
    const QString warehouse = o.warehouse.empty() ? application->warehousePath() : QString::fromStdString(o.warehouse);
    // Returns the number of cards whose costs were written, which the message reports.
    const int cards =
        DemoWarehouse::applyProductionCosts(warehouse, application->getStockCode4(), application->getStockPath());
    printOut(QStringLiteral("Výrobné náklady %1 kariet skladu %2 sú zapísané do tovarov roka %3.")
                 .arg(QString::number(cards), application->stockId(), application->year()));
}

} // namespace

void addDemoWarehouseCommand(CLI::App& app)
{
    auto* cmd = app.add_subcommand("demo-warehouse",
                                   std::string("Vytvorí ukážkové údaje skladu (tabuľky dBASE).") + changesData());
    auto o = std::make_shared<DemoOptions>();
    cmd->add_option("dir", o->directory, "adresár údajov skladu")->required();
    cmd->add_option("--lines", o->tables.issueLines, "počet výdajových riadkov")->check(CLI::NonNegativeNumber);
    cmd->add_option("--seed", o->tables.seed, "semienko náhodných čísel");
    cmd->add_flag("--force", o->force, "prepíše tabuľky skladu, ktoré už v adresári sú");
    // The callback holds the shared_ptr, so the parsed options outlive this function.
    cmd->callback([o] { runCommand([&] { runDemoWarehouse(*o); }); });

    auto* costs = app.add_subcommand(
        "demo-costs",
        std::string("Zapíše do tovarov skladu a roka mesačné výrobné náklady z ukážkového skladu.") + changesData());
    auto c = std::make_shared<CostOptions>();
    c->application.addTo(*costs);
    costs->add_option("--warehouse", c->warehouse, "adresár ukážkového skladu (inak nastavený adresár Sklad)");
    costs->callback([c] { runCommand([&] { runDemoCosts(*c); }); });
}

} // namespace vaxolctl
