#include "CommandContext.h"

#include "tools/demo/DemoWarehouse.h"

#include <CLI/CLI.hpp>
#include <QDir>
#include <QElapsedTimer>

namespace vaxolctl {

void addDemoWarehouseCommand(CLI::App& app)
{
    auto* cmd = app.add_subcommand("demo-warehouse", "Vytvorí ukážkové údaje skladu (tabuľky dBASE)");
    auto* dir = new std::string;
    auto* options = new DemoWarehouse::Options;
    cmd->add_option("dir", *dir, "adresár údajov skladu")->required();
    cmd->add_option("--lines", options->issueLines, "počet výdajových riadkov")->check(CLI::NonNegativeNumber);
    cmd->add_option("--seed", options->seed, "semienko náhodných čísel");
    cmd->callback([dir, options] {
        runCommand([&] {
            QElapsedTimer timer;
            timer.start();
            const QString directory = QString::fromStdString(*dir);
            const DemoWarehouse::Counts c = DemoWarehouse::generate(directory, *options);
            printErr(QStringLiteral("Sklad %1: zákazníci %2, karty %3, doklady %4, výdajové riadky %5, "
                                    "príjmové riadky %6, väzby %7 (%8 s)")
                         .arg(QDir::toNativeSeparators(directory))
                         .arg(c.customers)
                         .arg(c.cards)
                         .arg(c.documents)
                         .arg(c.issueLines)
                         .arg(c.receiptLines)
                         .arg(c.links)
                         .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
        });
    });
}

} // namespace vaxolctl
