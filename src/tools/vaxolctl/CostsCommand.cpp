/*
 * Adds the "costs fill" and "recalc-profit" sub-commands to the command line. Each command keeps
 * its parsed options in a shared_ptr that its callback captures, so the values CLI11 writes stay
 * alive after this function returns. Each callback runs inside runCommand, opens the application
 * from those options and holds an InstallationLock of reach StoreAndYear around its single
 * GoodsData call. Fill only writes the target month's costs, and its message points the user to
 * recalc-profit, which then recomputes the movements' profit from those costs.
 */
#include "ApplicationOptions.h"
#include "CommandContext.h"

#include "app/InstallationLock.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "records/GoodsData.h"

#include <CLI/CLI.hpp>
#include <memory>

namespace vaxolctl {

// "vaxolctl costs fill" and "vaxolctl recalc-profit": the goods window's automatic fill of a
// month's production costs and its recomputation of the movements' profit from those costs, for
// the configured database, year and store.
void addCostsCommands(CLI::App& app)
{
    // Parsed values of "costs fill". CLI11 writes into these fields through the references given
    // to add_option and add_flag.
    struct FillOptions
    {
        ApplicationOptions application;
        int target = 0;
        int source = 0;
        // Set by --defined. When true, the fill call gets 0 in place of a source month.
        bool defined = false;
    };
    auto fill = std::make_shared<FillOptions>();
    auto* costs = app.add_subcommand("costs", "Výrobné ceny tovarov skladu a roka");
    // "costs" alone does nothing: exactly one sub-command, here only fill, must follow it.
    costs->require_subcommand(1);
    auto* fillCmd = costs->add_subcommand(
        "fill",
        std::string("Automatické plnenie: výrobná cena cieľového mesiaca všetkých tovarov z iného mesiaca alebo "
                    "z definovanej výrobnej ceny.") +
            changesData());
    fill->application.addTo(*fillCmd);
    fillCmd->add_option("--target", fill->target, "cieľový mesiac (1 až 12)")->required()->check(CLI::Range(1, 12));
    auto* source = fillCmd->add_option("--source", fill->source, "zdrojový mesiac (1 až 12)")->check(CLI::Range(1, 12));
    auto* defined = fillCmd->add_flag("--defined", fill->defined, "zdrojom je definovaná výrobná cena");
    // CLI11 only rejects giving both --source and --defined. The rule that one of them is required
    // is checked in the callback.
    source->excludes(defined);
    fillCmd->callback([fill, source, defined] {
        runCommand([&] {
            // Neither option given: the command fails before the application is opened or locked.
            if (source->count() == 0 && defined->count() == 0)
                throw TVaxolException(QStringLiteral("Zadajte zdroj plnenia: --source MESIAC alebo --defined."));
            const auto application = fill->application.open();
            // The lock lives until the lambda returns, so it covers both the fill and the message.
            const InstallationLock lock(*application, InstallationLock::Reach::StoreAndYear);
            // For example, "--target 3 --source 2" calls fillCostsIn(path, 3, 2), and "--target 3
            // --defined" calls fillCostsIn(path, 3, 0).
            GoodsData::fillCostsIn(application->getStockPath(), fill->target, fill->defined ? 0 : fill->source);
            printOut(QStringLiteral("Výrobné ceny mesiaca %1 sú naplnené z %2. Zisk pohybov sa prepočíta príkazom "
                                    "recalc-profit.")
                         .arg(fill->target)
                         .arg(fill->defined ? QStringLiteral("definovanej výrobnej ceny")
                                            : QStringLiteral("mesiaca %1").arg(fill->source)));
        });
    });

    auto recalc = std::make_shared<ApplicationOptions>();
    auto* recalcCmd = app.add_subcommand(
        "recalc-profit",
        std::string("Prepočet zisku pohybov skladu a roka z výrobných cien tovarov (sumáre si ho prevezmú pri "
                    "ďalšom spracovaní roka).") +
            changesData());
    recalc->addTo(*recalcCmd);
    recalcCmd->callback([recalc] {
        runCommand([&] {
            const auto application = recalc->open();
            const InstallationLock lock(*application, InstallationLock::Reach::StoreAndYear);
            // Takes the whole application rather than only its stock path, and runs under the same
            // store-and-year lock as fill.
            GoodsData::recalcProfitOf(*application);
            printOut(QStringLiteral("Zisk pohybov skladu %1, rok %2 je prepočítaný z výrobných cien.")
                         .arg(application->stockId(), application->year()));
        });
    });
}

} // namespace vaxolctl
