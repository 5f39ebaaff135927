/*
 * Runs the three transfer commands in the same frame: an optional confirmation, the installation
 * lock, releasing the main data through the hooks, then the work. Runtime errors are shown and
 * turned into a Result. The warehouse transfer drives a TDMY through a fixed sequence of steps in
 * convert, and each step can end it with its own Result. The module's tables are closed on the way
 * out, whether the steps succeed or raise. While another program holds the lock, each command
 * returns Refused before the hooks are called.
 */
#include "TransferCommands.h"

#include "app/IniFile.h"
#include "app/InstallationLock.h"
#include "app/MainDataReleased.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "data/TdmoVaxol.h"
#include "summary/TDBA.h"
#include "transfer/StepTimer.h"
#include "transfer/TDMY.h"

#include <memory>

namespace TransferCommands {

namespace {

const QString Caution = QStringLiteral("POZOR!");

// The year-wide lock of the store, year and database; null (its message shown) while another
// program holds it.
std::unique_ptr<InstallationLock> lockInstallation(const TRukApplication& app)
{
    // A TVaxolException from the lock is shown and becomes null; other exceptions pass through to
    // the caller.
    try {
        return std::make_unique<InstallationLock>(app, InstallationLock::Reach::Database);
    } catch (const TVaxolException& e) {
        Prompter::current().error(e.message());
        return nullptr;
    }
}

bool confirmed(const Hooks& hooks, const QString& text)
{
    // With ask false the question is skipped and the answer counts as Yes.
    return !hooks.ask || Prompter::current().confirm(text, Caution);
}

Result convert(TRukApplication& app, TDMY& transfer, const std::function<bool(TDMY&)>& chooseSelection)
{
    // The chooser fills the module's selection; false from it stops the transfer before any table
    // is touched.
    if (!chooseSelection(transfer))
        return Result::Cancelled;
    // Without a movement type the year's movements and summaries would be rebuilt empty.
    if (transfer.selectedMoveTypes().isEmpty()) {
        Prompter::current().message(QStringLiteral("Nie je vybraný žiadny druh pohybu. Prenos sa nevykonal."),
                                    Prompter::defaultCaption(), Prompter::Icon::Warning);
        return Result::Refused;
    }
    // The dialog may have switched the store: the chosen one is locked too.
    const auto lock = lockInstallation(app);
    if (!lock)
        return Result::Refused;
    // Set only once the store has been chosen in the dialog and locked.
    transfer.setTablePaths();
    {
        StepTimer timing("ExtractWarehouseData");
        transfer.extractWarehouseData();
    }
    // The version check follows the extraction, so it looks at the freshly extracted data. An old
    // version stops the command before any reindex or conversion.
    if (!transfer.checkWarehouseVersion()) {
        Prompter::current().message(QStringLiteral("Údaje skladu sú z pristarej verzie programu PELTO-SKLAD !"),
                                    Prompter::defaultCaption(), Prompter::Icon::Warning);
        return Result::OldWarehouse;
    }
    {
        StepTimer timing("ReindexTransferTables");
        transfer.reindexTransferTables();
    }
    // checkTransferTables only reads the keys and shows its own error, so a bad key ends the
    // command before anything is written.
    if (!transfer.checkTransferTables())
        return Result::ConversionFailed;
    // Runs between the read-only key check and the first step that writes.
    TdmoVaxol::restoreMissingIndexes(app.getStockPath(), app.databasePath());
    bool decided = false;
    {
        StepTimer timing("UpdateStockItems");
        decided = transfer.updateStockItems();
    }
    // False means some stock item still waits for a decision. The command stops, and the message
    // asks for the item list to be edited first.
    if (!decided) {
        Prompter::current().message(QStringLiteral("Upravte číselník skladových položiek !"),
                                    QStringLiteral("Nové skladové položky"), Prompter::Icon::Warning);
        return Result::UndecidedItems;
    }
    {
        StepTimer timing("ConvertTransferTables");
        if (!transfer.convertTransferTables())
            return Result::ConversionFailed;
    }
    {
        StepTimer timing("ReindexMonitorTables");
        transfer.reindexMonitorTables();
    }
    {
        StepTimer timing("BuildSummaries");
        // The summaries are built only after the movements have been converted and reindexed;
        // buildSummaries shows its own reason when it fails.
        if (!TDBA(app).buildSummaries())
            return Result::SummariesFailed;
    }
    // Without real profit, the PROFIT of each movement is recomputed from the month's costs after
    // the summaries are built.
    if (!app.realProfit()) {
        StepTimer timing("RecalcProfitFromCosts");
        transfer.recalcProfitFromCosts();
    }
    Prompter::current().message(QStringLiteral("Prenos údajov zo skladu úspešne ukončený"));
    return Result::Done;
}

} // namespace

Result fromWarehouse(TRukApplication& app, const std::function<bool(TDMY&)>& chooseSelection, const Hooks& hooks)
{
    if (!confirmed(hooks,
                   QStringLiteral("Chcete naozaj vykonať prenos údajov za rok ") + app.year() + QStringLiteral("?")))
        return Result::Declined;
    // Refused before the dialog when another program holds the store and year already.
    const auto lock = lockInstallation(app);
    if (!lock)
        return Result::Refused;
    // Declared after the lock, so it is destroyed first: the main data come back while the
    // installation is still locked. convert takes its own second lock after the dialog.
    MainDataReleased<Hooks> released(hooks);
    try {
        // TDMY is made inside the outer try, so a runtime error from its constructor is shown the
        // same way as any other.
        TDMY transfer(app);
        Result result = Result::Failed;
        try {
            result = convert(app, transfer, chooseSelection);
        } catch (...) {
            transfer.closeAllTables();
            throw;
        }
        transfer.closeAllTables();
        return result;
    } catch (const std::runtime_error& e) {
        Prompter::current().error(TDMY::errorMessage(e) + QStringLiteral("\r\n") +
                                  QStringLiteral("Chyba pri prenose údajov zo skladu. Prenos sa nevykonal"));
        return Result::Failed;
    }
}

Result fromStock(TRukApplication& app, const Hooks& hooks, const std::function<bool(TDMY&)>& runConverter)
{
    if (!confirmed(hooks,
                   QStringLiteral("Chcete naozaj vykonať prenos zásob za rok ") + app.year() + QStringLiteral("?")))
        return Result::Declined;
    const auto lock = lockInstallation(app);
    if (!lock)
        return Result::Refused;
    MainDataReleased<Hooks> released(hooks);
    try {
        TDMY transfer(app);
        transfer.setTablePaths();
        // Without runConverter, the module's own stock converter runs.
        const bool converted = runConverter ? runConverter(transfer) : transfer.runStockConverter();
        if (!converted)
            return Result::Cancelled;
        // The reindex follows the converter, which has just written the transfer tables.
        transfer.reindexTransferTables();
        const bool updated = transfer.updateStock();
        transfer.closeAllTables();
        // False from updateStock becomes ConversionFailed; updateStock has already shown its
        // message.
        return updated ? Result::Done : Result::ConversionFailed;
    } catch (const std::runtime_error& e) {
        Prompter::current().error(TDMY::errorMessage(e));
        return Result::Failed;
    }
}

Result fromOtherInstallation(TRukApplication& app, const Hooks& hooks)
{
    if (!confirmed(hooks, QStringLiteral("Chcete naozaj prepísať údaje za rok ") + app.year() +
                              QStringLiteral(" údajmi z inej inštalácie ?")))
        return Result::Declined;
    const auto lock = lockInstallation(app);
    if (!lock)
        return Result::Refused;
    MainDataReleased<Hooks> released(hooks);
    try {
        // A runtime error from the copy is shown below, and no reindex follows.
        app.copyFromOtherInstallation();
    } catch (const std::runtime_error& e) {
        // The copy has shown "Chyba pri kopírovaní!" where a file failed; the cause follows.
        Prompter::current().error(TDMY::errorMessage(e));
        return Result::Failed;
    }
    // The reindex runs only after a copy without error; a nonzero result from reindexAll gives
    // ReindexFailed.
    return TdmoVaxol::reindexAll(app) == 0 ? Result::Done : Result::ReindexFailed;
}

} // namespace TransferCommands
