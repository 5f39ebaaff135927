/*
 * Registers two commands. "init" creates a database directory from templates and records its alias
 * in the alias file derived from the configuration file. "reindex" rebuilds the indexes of an
 * existing database's tables. Before NewDatabase::create runs, runInit checks the alias text, the
 * alias file entry, an existing alias with another directory and a non-empty directory, so a
 * refused call creates no folder. --force lifts the last two checks and makes create keep existing
 * files. The alias is written only after create returns.
 */
#include "ApplicationOptions.h"
#include "CommandContext.h"

#include "app/Aliases.h"
#include "app/TRukApplication.h"
#include "data/NewDatabase.h"
#include "data/TdmoVaxol.h"
#include "engine/EngineError.h"

#include <CLI/CLI.hpp>
#include <QDir>
#include <QFileInfo>
#include <memory>

namespace vaxolctl {

namespace {

struct InitOptions
{
    std::string directory;
    std::string alias = "Vaxol";
    std::string ini;
    bool force = false;
};

void runInit(const InitOptions& o)
{
    // Normalised and absolute, so the comparison with the stored alias path compares like forms:
    // "db/../db2" run from /work becomes /work/db2.
    const QString directory = QDir::cleanPath(QFileInfo(QString::fromStdString(o.directory)).absoluteFilePath());
    const QString alias = QString::fromStdString(o.alias).trimmed();
    if (alias.isEmpty())
        throw EngineError(QStringLiteral("Názov databázy (alias) nesmie byť prázdny."));
    // The alias file is chosen from the configuration file name, so --ini decides which alias file
    // is read and written.
    const QString iniFile = TRukApplication::iniFileNameFor(QString::fromStdString(o.ini));
    Aliases aliases(Aliases::defaultFileName(iniFile));
    // The alias and its directory must fit the alias file before any folder is made.
    aliases.checkEntry(alias, TRukApplication::withSeparator(directory));
    const QString known = aliases.path(alias);
    // The same alias with the same directory passes without --force. The non-empty directory check
    // below still applies.
    if (aliases.exists(alias) && !o.force && QDir::cleanPath(known) != directory)
        throw EngineError(QStringLiteral("Databáza %1 už existuje (%2). Iný adresár jej priradí len voľba --force.")
                              .arg(alias, QDir::toNativeSeparators(known)));

    const QDir dir(directory);
    // A missing or empty directory passes. Hidden and system entries count as content.
    if (!o.force && dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        throw EngineError(QStringLiteral("Adresár %1 nie je prázdny. Voľba --force doplní chýbajúce súbory a "
                                         "existujúce ponechá.")
                              .arg(QDir::toNativeSeparators(directory)));
    // Refuse without --force and Keep with it. The returned list of created files is only counted
    // for the message.
    const QStringList made =
        NewDatabase::create(directory, o.force ? NewDatabase::Existing::Keep : NewDatabase::Existing::Refuse);
    // Reached only if create returned, so a failing create leaves the alias file unchanged.
    aliases.setPath(alias, TRukApplication::withSeparator(directory));
    printOut(QStringLiteral("Databáza %1 v adresári %2: vytvorených súborov %3; alias v %4.")
                 .arg(alias, QDir::toNativeSeparators(directory), QString::number(made.size()),
                      QDir::toNativeSeparators(aliases.fileName())));
}

void runReindex(const ApplicationOptions& o)
{
    const auto app = o.open();
    // Returns how many tables failed. Any count above zero becomes an error, and the program exits
    // non-zero.
    const int failed = TdmoVaxol::reindexAll(*app);
    if (failed > 0)
        throw EngineError(QStringLiteral("Reindexácia skončila s chybou v %1 z 21 tabuliek.").arg(failed));
    printOut(QStringLiteral("Reindexácia databázových tabuliek je dokončená."));
}

} // namespace

void addInitCommands(CLI::App& app)
{
    auto* init = app.add_subcommand(
        "init",
        std::string("Založí novú prázdnu databázu so všetkými šablónami a zaregistruje alias.") + changesData());
    auto io = std::make_shared<InitOptions>();
    init->add_option("dir", io->directory, "adresár novej databázy")->required();
    init->add_option("--alias", io->alias, "názov databázy (alias), predvolene Vaxol");
    init->add_option("--ini", io->ini, "konfiguračný súbor (alias sa zapíše vedľa neho)");
    init->add_flag("--force", io->force, "aj do neprázdneho adresára: doplní chýbajúce súbory");
    init->callback([io] { runCommand([&] { runInit(*io); }); });

    auto* reindex = app.add_subcommand("reindex", std::string("Indexácia údajov: obnoví indexy všetkých tabuliek.") +
                                                      changesData());
    auto ro = std::make_shared<ApplicationOptions>();
    ro->addTo(*reindex);
    reindex->callback([ro] { runCommand([&] { runReindex(*ro); }); });
}

} // namespace vaxolctl
