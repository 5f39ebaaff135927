#include "ApplicationOptions.h"
#include "CommandContext.h"

#include "app/Registry.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "transfer/TDMY.h"
#include "transfer/TdmoImp.h"

#include <CLI/CLI.hpp>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace vaxolctl {

namespace {

struct TransferOptions : ApplicationOptions
{
    std::string warehouse;
    std::string moves;
    bool extractOnly = false;
};

// The codes of "--moves A,B": trimmed, empty ones left out (so "--moves ''" chooses none).
QStringList moveList(const std::string& text)
{
    QStringList codes;
    for (const QString& code : QString::fromStdString(text).split(QLatin1Char(',')))
        if (!code.trimmed().isEmpty())
            codes << code.trimmed();
    return codes;
}

void runTransfer(const TransferOptions& o, bool movesGiven)
{
    if (!o.extractOnly)
        throw TVaxolException(QStringLiteral("Prevod prenosových tabuliek do údajov systému tento príkaz zatiaľ "
                                             "nevykonáva; použite voľbu --extract-only."));
    const auto app = o.open();
    if (!o.warehouse.empty()) {
        const QString dir = QFileInfo(QString::fromStdString(o.warehouse)).absoluteFilePath();
        Registry::setValue(app->getDirKey(), QStringLiteral("Sklad"), QDir::toNativeSeparators(dir));
    }
    app->loadWarehousePath();

    TDMY transfer(*app);
    if (movesGiven) {
        const QStringList codes = moveList(o.moves);
        TdmoImp::writeMoveKeys(app->ini(), app->databaseName(), codes);
        transfer.setSelectedMoveTypes(codes);
    } else {
        transfer.setSelectedMoveTypes(TdmoImp::readMoveKeys(app->ini(), app->databaseName()));
    }
    transfer.setTablePaths();

    QElapsedTimer timer;
    timer.start();
    try {
        transfer.extractWarehouseData();
    } catch (const std::runtime_error&) {
        throw TVaxolException(QStringLiteral("Chyba pri prenose údajov zo skladu. Prenos sa nevykonal"));
    }
    for (const TDMY::ExtractionRun& run : transfer.lastRuns())
        printOut(QStringLiteral("%1: %2 riadkov, %3 s")
                     .arg(run.fileName, -13)
                     .arg(run.rows)
                     .arg(double(run.milliseconds) / 1000.0, 0, 'f', 2));
    if (!transfer.checkWarehouseVersion())
        throw TVaxolException(QStringLiteral("Údaje skladu sú z pristarej verzie programu PELTO-SKLAD !"));
    transfer.reindexTransferTables();
    transfer.closeAllTables();
    printOut(QStringLiteral("Prenosové tabuľky skladu %1 (druhy pohybov: %2) sú v %3 (%4 s).")
                 .arg(app->stockId(),
                      transfer.selectedMoveTypes().isEmpty() ? QStringLiteral("žiadne")
                                                             : transfer.selectedMoveTypes().join(QLatin1Char(',')),
                      QDir::toNativeSeparators(app->getTransferPath()))
                 .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
}

} // namespace

void addTransferCommand(CLI::App& app)
{
    auto* cmd = app.add_subcommand("transfer", "Prenos údajov zo skladu (Zo skladu) bez okna");
    auto* o = new TransferOptions;
    o->addTo(*cmd);
    cmd->add_option("--warehouse", o->warehouse, "adresár údajov skladu (zapíše sa do registra ako Sklad)");
    auto* moves = cmd->add_option("--moves", o->moves, "druhy pohybov oddelené čiarkou (zapíšu sa do konfigurácie)");
    cmd->add_flag("--extract-only", o->extractOnly, "iba výber do prenosových tabuliek a kontrola verzie skladu");
    cmd->callback([o, moves] { runCommand([&] { runTransfer(*o, moves->count() > 0); }); });
}

} // namespace vaxolctl
