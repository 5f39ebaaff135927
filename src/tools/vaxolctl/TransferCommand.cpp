/*
 * Adds three commands that do the transfer dialogs' work without a window: transfer from the
 * warehouse, stock-transfer from the stock data, and copy-installation from another installation.
 * Each stores an optional directory in the registry through setDirectory and sets Hooks.ask to
 * false. Each then turns a result other than Done into a TVaxolException through failUnlessDone.
 * transfer can also stop after extracting the transfer tables, doing that part itself under a
 * database-wide lock.
 */
#include "ApplicationOptions.h"
#include "CommandContext.h"

#include "app/InstallationLock.h"
#include "app/Prompter.h"
#include "app/Registry.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "engine/Query.h"
#include "transfer/TDMY.h"
#include "transfer/TdmoImp.h"
#include "transfer/TransferCommands.h"

#include <CLI/CLI.hpp>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <memory>

namespace vaxolctl {

namespace {

// Each options struct extends ApplicationOptions, so open() and addTo come with the command's own
// fields.
struct TransferOptions : ApplicationOptions
{
    std::string warehouse;
    std::string moves;
    bool extractOnly = false;
    bool overwriteRatios = false;
};

struct StockTransferOptions : ApplicationOptions
{
    std::string stockDir;
    std::string converter;
    bool skipConverter = false;
};

struct CopyOptions : ApplicationOptions
{
    std::string from;
};

// The path is made absolute against the working directory and stored with native separators, so
// "data" run from /home/x is stored as /home/x/data. An empty option leaves the registry value
// untouched.
void setDirectory(const TRukApplication& app, const char* value, const std::string& directory)
{
    if (directory.empty())
        return;
    const QString dir = QFileInfo(QString::fromStdString(directory)).absoluteFilePath();
    Registry::setValue(app.getDirKey(), QLatin1String(value), QDir::toNativeSeparators(dir));
}

// Done returns. Every other result throws, and a result not listed explicitly is reported as
// failed summaries.
void failUnlessDone(TransferCommands::Result result)
{
    using R = TransferCommands::Result;
    switch (result) {
    case R::Done:
        return;
    case R::UndecidedItems:
        throw TVaxolException(
            QStringLiteral("Nové skladové položky čakajú na rozhodnutie (ZAUJEM = 'E' v Skladpol.db)."));
    default:
    case R::SummariesFailed:
        throw TVaxolException(QStringLiteral("Údaje sú prenesené, ale sumáre sa nepodarilo vytvoriť."));
    case R::ReindexFailed:
        throw TVaxolException(QStringLiteral("Údaje sú prekopírované, ale reindexácia skončila s chybou."));
        throw TVaxolException(QStringLiteral("Prenos sa nevykonal."));
    }
}

// The codes of "--moves A,B": trimmed, empty ones left out (so "--moves ''" chooses none).
QStringList moveList(const std::string& text)
{
    QStringList codes;
    for (const QString& code : QString::fromStdString(text).split(QLatin1Char(',')))
        if (!code.trimmed().isEmpty())
            codes << code.trimmed();
    return codes;
}

// movesGiven tells an absent --moves apart from "--moves ''", which CLI11 counts as given with
// empty text.
void runTransfer(const TransferOptions& o, bool movesGiven)
{
    const auto app = o.open();
    setDirectory(*app, "Sklad", o.warehouse);
    // Read after setDirectory, so a --warehouse given on this run is the path used.
    app->loadWarehousePath();

    // The movement types: from --moves (remembered in the configuration) or as remembered.
    const auto chooseSelection = [&](TDMY& transfer) {
        // A non-empty list is written to the configuration under the database name before it is
        // used, so later runs without --moves reuse it.
        if (movesGiven) {
            const QStringList codes = moveList(o.moves);
            // An empty list is refused by the command; the remembered types stay.
            if (!codes.isEmpty())
                TdmoImp::writeMoveKeys(app->ini(), app->databaseName(), codes);
            transfer.setSelectedMoveTypes(codes);
        } else {
            transfer.setSelectedMoveTypes(TdmoImp::readMoveKeys(app->ini(), app->databaseName()));
        }
        return true;
    };

    QElapsedTimer timer;
    timer.start();
    // Full transfer: TransferCommands::fromWarehouse does the work and calls chooseSelection for
    // the movement types.
    if (!o.extractOnly) {
        // The only questions of the run are the unit-ratio conflicts.
        ConsolePrompter prompter;
        // Each question is given the fixed answer from --overwrite-ratios, Yes when the flag is
        // set and No otherwise.
        prompter.setAnswer(o.overwriteRatios ? Prompter::Yes : Prompter::No);
        PrompterGuard guard(prompter);
        TransferCommands::Hooks hooks;
        hooks.ask = false;
        // The store-and-year folder, made from its templates when the selection is new.
        app->openYear(app->databaseName(), app->year(), app->stockId());
        failUnlessDone(TransferCommands::fromWarehouse(*app, chooseSelection, hooks));
        // The count is the number of rows in Pohyby.db of the store path after the run. The time
        // is in seconds with one decimal, e.g. 12345 ms prints as 12.3.
        Query count(app->getStockPath(), QStringLiteral("select count(*) from Pohyby.db"));
        count.open();
        printOut(QStringLiteral("Prenos údajov zo skladu %1 za rok %2: %3 pohybov (%4 s).")
                     .arg(app->stockId(), app->year(), QString::number(count.field(0).asInteger()),
                          QString::number(double(timer.elapsed()) / 1000.0, 'f', 1)));
        return;
    }

    // The transfer folder is the database's: no other program's transfer may write it meanwhile.
    const InstallationLock lock(*app, InstallationLock::Reach::Database);
    TDMY transfer(*app);
    chooseSelection(transfer);
    transfer.setTablePaths();
    // A runtime_error from the extraction becomes the usual transfer failure message; other
    // exception types pass through unchanged.
    try {
        transfer.extractWarehouseData();
    } catch (const std::runtime_error&) {
        throw TVaxolException(QStringLiteral("Chyba pri prenose údajov zo skladu. Prenos sa nevykonal"));
    }
    // One line per extracted file, with the name padded to 13 characters so the counts line up;
    // 1234 ms prints as 1.23 s.
    for (const TDMY::ExtractionRun& run : transfer.lastRuns())
        printOut(QStringLiteral("%1: %2 riadkov, %3 s")
                     .arg(run.fileName.leftJustified(13), QString::number(run.rows),
                          QString::number(double(run.milliseconds) / 1000.0, 'f', 2)));
    // Checked after the extraction and before the reindex, so an old warehouse stops the run with
    // the transfer tables left unindexed.
    if (!transfer.checkWarehouseVersion())
        throw TVaxolException(QStringLiteral("Údaje skladu sú z pristarej verzie programu PELTO-SKLAD !"));
    transfer.reindexTransferTables();
    transfer.closeAllTables();
    // An empty selection prints "žiadne" instead of an empty list.
    printOut(QStringLiteral("Prenosové tabuľky skladu %1 (druhy pohybov: %2) sú v %3 (%4 s).")
                 .arg(app->stockId(),
                      transfer.selectedMoveTypes().isEmpty() ? QStringLiteral("žiadne")
                                                             : transfer.selectedMoveTypes().join(QLatin1Char(',')),
                      QDir::toNativeSeparators(app->getTransferPath()),
                      QString::number(double(timer.elapsed()) / 1000.0, 'f', 1)));
}

void runStockTransfer(const StockTransferOptions& o)
{
    const auto app = o.open();
    setDirectory(*app, "Zasoby", o.stockDir);
    TransferCommands::Hooks hooks;
    hooks.ask = false;
    // Hook passed to fromStock. --no-converter returns true without running anything, so the
    // transfer tables already present are used. Otherwise --converter replaces the program before
    // runStockConverter runs, and its result is returned.
    const auto runConverter = [&](TDMY& transfer) {
        if (o.skipConverter)
            return true;
        if (!o.converter.empty())
            transfer.setConverterProgram(QString::fromStdString(o.converter));
        return transfer.runStockConverter();
    };
    failUnlessDone(TransferCommands::fromStock(*app, hooks, runConverter));
    printOut(QStringLiteral("Zásoby skladu %1 za rok %2 sú prenesené.").arg(app->stockId(), app->year()));
}

void runCopy(const CopyOptions& o)
{
    const auto app = o.open();
    setDirectory(*app, "InaInstal", o.from);
    TransferCommands::Hooks hooks;
    hooks.ask = false;
    failUnlessDone(TransferCommands::fromOtherInstallation(*app, hooks));
    printOut(QStringLiteral("Údaje za rok %1 sú prekopírované z inej inštalácie.").arg(app->year()));
}

} // namespace

void addTransferCommand(CLI::App& app)
{
    auto* cmd =
        app.add_subcommand("transfer", std::string("Prenos údajov zo skladu (Zo skladu) bez okna.") + changesData());
    auto o = std::make_shared<TransferOptions>();
    o->addTo(*cmd);
    cmd->add_option("--warehouse", o->warehouse, "adresár údajov skladu (zapíše sa do registra ako Sklad)");
    auto* moves = cmd->add_option("--moves", o->moves, "druhy pohybov oddelené čiarkou (zapíšu sa do konfigurácie)");
    cmd->add_flag("--extract-only", o->extractOnly, "iba výber do prenosových tabuliek a kontrola verzie skladu");
    cmd->add_flag("--overwrite-ratios", o->overwriteRatios,
                  "pri konflikte prevodu mernej jednotky prepísať uložený pomer novým");
    // moves is captured so the callback can ask CLI11 whether --moves appeared at all.
    cmd->callback([o, moves] { runCommand([&] { runTransfer(*o, moves->count() > 0); }); });

    auto* stock =
        app.add_subcommand("stock-transfer", std::string("Prenos zásob (Zo zásob) bez okna.") + changesData());
    auto so = std::make_shared<StockTransferOptions>();
    so->addTo(*stock);
    stock->add_option("--stock-dir", so->stockDir, "adresár údajov zásob (zapíše sa do registra ako Zasoby)");
    stock->add_option("--converter", so->converter, "program prevodu (predvolený: prevod vedľa vaxolctl)");
    stock->add_flag("--no-converter", so->skipConverter, "použiť prenosové tabuľky, ktoré už sú v adresári prenosu");
    stock->callback([so] { runCommand([&] { runStockTransfer(*so); }); });

    auto* copy =
        app.add_subcommand("copy-installation",
                           std::string("Prekopírovanie údajov z inej inštalácie (Z inej inštalácie).") + changesData());
    auto co = std::make_shared<CopyOptions>();
    co->addTo(*copy);
    copy->add_option("--from", co->from, "adresár inej inštalácie (zapíše sa do registra ako InaInstal)");
    copy->callback([co] { runCommand([&] { runCopy(*co); }); });
}

} // namespace vaxolctl
