/*
 * Registers the options shared by the database commands and turns their values into an open
 * application object. addTo must run before CLI11 parses, because the parser fills the string
 * fields; open reads them afterwards. The access given to addTo chooses the help wording and how
 * open applies the year and store. A reading command uses an existing selection for this run only.
 * A changing command switches the selection only when --year or --store was given.
 */
#include "ApplicationOptions.h"

#include "app/TRukApplication.h"

#include <CLI/CLI.hpp>

namespace vaxolctl {

void ApplicationOptions::addTo(CLI::App& command, Access commandAccess)
{
    // Stored so that open(), called after parsing, knows which of the two behaviours the command
    // asked for.
    access = commandAccess;
    const bool reads = access == Access::Read;
    command.add_option("--ini", ini, "konfiguračný súbor (inak VAXOL_INI alebo Vaxol.ini)");
    command.add_option("--alias", alias, "databáza (alias); inak System/Database z konfigurácie");
    command.add_option("--year", year,
                       reads ? "rok len pre tento príkaz (musí existovať; konfigurácia sa nemení)"
                             : "rok (prepne výber a zapíše ho do konfigurácie; chýbajúci rok založí)");
    command.add_option("--store", store,
                       reads ? "sklad len pre tento príkaz (musí existovať; konfigurácia sa nemení)"
                             : "sklad (prepne výber a zapíše ho do konfigurácie; chýbajúci sklad založí)");
}

std::unique_ptr<TRukApplication> ApplicationOptions::open() const
{
    TRukApplication::Options options;
    options.iniFileName = QString::fromStdString(ini);
    options.database = QString::fromStdString(alias);
    auto app = std::make_unique<TRukApplication>(options);
    // An omitted option falls back to the configured selection, so giving only --store keeps the
    // configured year.
    const QString chosenYear = year.empty() ? app->year() : QString::fromStdString(year);
    const QString chosenStore = store.empty() ? app->stockId() : QString::fromStdString(store);
    // A changing command given neither option calls no openYear and stays on the configured
    // selection.
    if (access == Access::Read)
        app->useExistingYear(chosenYear, chosenStore);
    else if (!year.empty() || !store.empty())
        app->openYear(app->databaseName(), chosenYear, chosenStore);
    return app;
}

} // namespace vaxolctl
