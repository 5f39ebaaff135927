#pragma once

#include <QString>

#include <functional>

class TDMY;
class TRukApplication;

// The three commands of "Prenos údajov" without their window: the transfer from the warehouse
// ("Zo skladu"), the stock transfer ("Zo zásob") and the copy from another installation
// ("Z inej inštalácie"). The main window and vaxolctl both call them.
namespace TransferCommands {

enum class Result {
    Declined,         // the opening question was not answered Yes
    Cancelled,        // the transfer dialog was cancelled
    OldWarehouse,     // the warehouse data come from a too old program version
    UndecidedItems,   // stock items wait for the user's decision
    ConversionFailed, // a conversion step or the stock computation failed (it showed its message)
    SummariesFailed,  // the data were transferred, but the summaries failed (they showed why)
    ReindexFailed,    // the data were copied, but rebuilding an index failed (it showed why)
    Failed,           // an error reached the command (shown with the closing message)
    Refused,          // refused before anything was touched (its message was shown)
    Done,
};

struct Hooks
{
    // Ask the command's question first (the window); vaxolctl runs without it.
    bool ask = true;
    // Called after the question, before any table is touched: the window frees its main data
    // module so that no window holds the tables.
    std::function<void()> releaseMainData;
    // Called at the end whatever happened: the window creates the main data module again and
    // refreshes its title and commands.
    std::function<void()> restoreMainData;
};

// "Zo skladu". chooseSelection fills the module's selection (the transfer dialog in the window,
// options in vaxolctl) and returns false to cancel.
Result fromWarehouse(TRukApplication& app, const std::function<bool(TDMY&)>& chooseSelection, const Hooks& hooks = {});

// "Zo zásob". runConverter runs the converter and returns when its tables are written; false
// ends the command. Empty: TDMY::runStockConverter.
Result fromStock(TRukApplication& app, const Hooks& hooks = {}, const std::function<bool(TDMY&)>& runConverter = {});

// "Z inej inštalácie".
Result fromOtherInstallation(TRukApplication& app, const Hooks& hooks = {});

} // namespace TransferCommands
