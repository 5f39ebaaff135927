#include "ApplicationOptions.h"

#include "app/TRukApplication.h"

#include <CLI/CLI.hpp>

namespace vaxolctl {

void ApplicationOptions::addTo(CLI::App& command)
{
    command.add_option("--ini", ini, "konfiguračný súbor (inak VAXOL_INI alebo Vaxol.ini)");
    command.add_option("--alias", alias, "databáza (alias); inak System/Database z konfigurácie");
    command.add_option("--year", year, "rok (prepne výber)");
    command.add_option("--store", store, "sklad (prepne výber)");
}

std::unique_ptr<TRukApplication> ApplicationOptions::open() const
{
    TRukApplication::Options options;
    options.iniFileName = QString::fromStdString(ini);
    options.database = QString::fromStdString(alias);
    auto app = std::make_unique<TRukApplication>(options);
    if (!year.empty() || !store.empty())
        app->openYear(app->databaseName(), year.empty() ? app->year() : QString::fromStdString(year),
                      store.empty() ? app->stockId() : QString::fromStdString(store));
    return app;
}

} // namespace vaxolctl
