#include "ApplicationOptions.h"
#include "CommandContext.h"

#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "engine/Table.h"
#include "records/TDCisel.h"

#include <CLI/CLI.hpp>
#include <map>
#include <memory>

namespace vaxolctl {

// "vaxolctl groups KIND": the code list of goods, customer or stock groups as the code-lists
// window keeps it. New groups get the next code of the kind; a deleted group takes its
// membership rows along. Prints the kind's groups by code afterwards, as the query command does.
void addGroupsCommand(CLI::App& app)
{
    struct Options
    {
        ApplicationOptions application;
        std::string kind;
        std::vector<std::string> add;
        std::vector<int> remove;
    };
    auto options = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("groups", std::string("Číselník skupín tovarov, zákazníkov alebo zásob: pridanie a "
                                                         "vymazanie skupín (s ich členmi), výpis ako CSV.") +
                                                 changesData());
    options->application.addTo(*cmd);
    cmd->add_option("kind", options->kind, "goods (tovary), customers (zákazníci) alebo stocks (zásoby)")
        ->required()
        ->check(CLI::IsMember({"goods", "customers", "stocks"}));
    cmd->add_option("--add", options->add, "Názov novej skupiny (aj viackrát)");
    cmd->add_option("--delete", options->remove, "Kód skupiny, ktorá sa vymaže aj s jej členmi (aj viackrát)");
    cmd->callback([options] {
        runCommand([&] {
            const std::map<std::string, int> kinds{{"goods", TDCisel::GoodsGroups},
                                                   {"customers", TDCisel::CustomerGroups},
                                                   {"stocks", TDCisel::StockGroups}};
            const int kind = kinds.at(options->kind);
            const auto application = options->application.open();
            TDCisel data(application->databasePath(), application->getStockPath());
            data.open();
            Table& groups = data.groups(kind);
            // The option names the groups to delete: its answer to the window's question is Yes.
            ConsolePrompter prompter;
            prompter.setAnswer(Prompter::Yes);
            const PrompterGuard guard(prompter);
            for (int code : options->remove) {
                if (!groups.locate(QStringLiteral("KOD"), code))
                    throw TVaxolException(
                        QStringLiteral("Skupina %1 v číselníku %2 nie je.").arg(code).arg(TDCisel::pageCaption(kind)));
                data.deleteGroup(kind);
            }
            for (const std::string& name : options->add) {
                const QString text = QString::fromStdString(name).trimmed();
                if (text.isEmpty())
                    throw TVaxolException(QStringLiteral("Názov skupiny je prázdny."));
                groups.append();
                groups.setValue(QStringLiteral("NAZOV"), text);
                if (!groups.post())
                    throw TVaxolException(QStringLiteral("Skupinu %1 sa nepodarilo uložiť.").arg(text));
            }
            data.orderGroups(kind, QStringLiteral("KOD"));
            printCsv(groups);
        });
    });
}

} // namespace vaxolctl
