/*
 * Registers "daily", which prints one turnover set of the configured year as CSV. The --table text
 * is first checked against five names and then mapped to a DailyTurnoverData::Set. The callback
 * opens only that set and passes it to printCsv.
 */
#include "ApplicationOptions.h"
#include "CommandContext.h"

#include "app/TRukApplication.h"
#include "views/DailyTurnoverData.h"

#include <CLI/CLI.hpp>
#include <map>
#include <memory>

namespace vaxolctl {

void addDailyCommand(CLI::App& app)
{
    struct Options
    {
        ApplicationOptions application;
        std::string table = "days";
    };
    auto options = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("daily", "Obraty z pohybov ako CSV: po dňoch, alebo za celý rok po zákazníkoch, "
                                            "tovaroch, zákazníckych a tovarových skupinách");
    options->application.addTo(*cmd, ApplicationOptions::Access::Read);
    using Set = DailyTurnoverData::Set;
    // Its keys must match the IsMember list below. The check lets only these names through, so
    // tables.at never meets an unknown name.
    const std::map<std::string, Set> tables{{"days", Set::Days},
                                            {"customers", Set::Customers},
                                            {"goods", Set::Goods},
                                            {"customer-groups", Set::CustomerGroups},
                                            {"goods-groups", Set::GoodsGroups}};
    cmd->add_option("--table", options->table,
                    "days (predvolené), customers, goods, customer-groups alebo goods-groups")
        ->check(CLI::IsMember({"days", "customers", "goods", "customer-groups", "goods-groups"}));
    cmd->callback([options, tables] {
        runCommand([&] {
            const auto application = options->application.open();
            DailyTurnoverData data(*application);
            const Set which = tables.at(options->table);
            // Only the chosen set is opened. printCsv then walks it from first to eof.
            data.setOpen(which, true);
            printCsv(data.set(which));
        });
    });
}

} // namespace vaxolctl
