/*
 * Entry point of vaxolctl: builds the Qt application, sets Slovak help and messages, registers the
 * commands and lets CLI11 parse the command line, which runs the chosen command's callback.
 */
#include "CommandContext.h"
#include "SlovakCli.h"

#include <CLI/CLI.hpp>
#include <QCoreApplication>

int main(int argc, char** argv)
{
    // Created first, before the names are set and the line is parsed, because the command
    // callbacks need a Qt application instance.
    const auto qtApp = vaxolctl::makeApplication(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ZUB"));
    QCoreApplication::setApplicationName(QStringLiteral("Vaxol"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VAXOL_VERSION));

    CLI::App app{"vaxolctl: príkazový riadok systému Vaxol"};
    vaxolctl::speakSlovak(app);
    // Exactly one command must be given; giving none produces the translated "Zadajte príkaz"
    // error.
    app.require_subcommand(1);
    app.set_version_flag("--version", VAXOL_VERSION, "Zobrazí verziu programu a skončí");

    vaxolctl::addQueryCommand(app);
    vaxolctl::addSummaryCommand(app);
    vaxolctl::addArchiveCommands(app);
    vaxolctl::addExchangeCommands(app);
    vaxolctl::addInitCommands(app);
    vaxolctl::addDemoWarehouseCommand(app);
    vaxolctl::addTransferCommand(app);
    vaxolctl::addReportCommand(app);
    vaxolctl::addPlanCommand(app);
    vaxolctl::addSummaryQueryCommand(app);
    vaxolctl::addGroupsCommand(app);
    vaxolctl::addDailyCommand(app);
    vaxolctl::addMovementQueryCommand(app);
    vaxolctl::addCostsCommands(app);

    // Runs after all the add calls, so each registered command is listed under "Príkazy" in the
    // help.
    for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; }))
        command->group("Príkazy");

    // On a parse error, help or version, CLI11_PARSE returns from main with CLI11's exit code.
    // Otherwise the command's callback has already run and 0 is returned.
    CLI11_PARSE(app, argc, argv);
    return 0;
}
