/*
 * Adds the summaries command, which builds the monthly and weekly summaries of one year and store
 * from its movements. It opens the installation with the default access of ApplicationOptions and
 * holds an InstallationLock over the store and year while TDBA builds. A false result becomes a
 * TVaxolException naming the year and store.
 */
#include "ApplicationOptions.h"
#include "CommandContext.h"

#include "app/InstallationLock.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "summary/TDBA.h"

#include <CLI/CLI.hpp>
#include <memory>

namespace vaxolctl {

void addSummaryCommand(CLI::App& app)
{
    auto* cmd = app.add_subcommand("summaries", std::string("Spracovanie roka: mesačné a týždenné sumáre z pohybov.") +
                                                    changesData());
    auto options = std::make_shared<ApplicationOptions>();
    options->addTo(*cmd);
    cmd->callback([options] {
        runCommand([&] {
            const auto application = options->open();
            // The lock lives until the callback returns, so it covers the whole build and the
            // success message.
            const InstallationLock lock(*application, InstallationLock::Reach::StoreAndYear);
            if (!TDBA(*application).buildSummaries())
                throw TVaxolException(QStringLiteral("Sumáre roka %1, sklad %2 sa nepodarilo vytvoriť.")
                                          .arg(application->year(), application->stockId()));
            printOut(QStringLiteral("Sumáre roka %1, sklad %2 sú vytvorené.")
                         .arg(application->year(), application->stockId()));
        });
    });
}

} // namespace vaxolctl
