// vaxolctl export | import: the data packages without a window.
#include "ApplicationOptions.h"
#include "CommandContext.h"

#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "exchange/TDataPort.h"

#include <CLI/CLI.hpp>
#include <QFileInfo>
#include <map>
#include <memory>

namespace vaxolctl {

namespace {

// Extends ApplicationOptions with the package kind, file and group. One object therefore holds the
// arguments and also opens the application through open().
struct ExchangeOptions : ApplicationOptions
{
    TDataPort::Kind kind = TDataPort::Kind::AllData;
    std::string file;
    int group = 0;

    // Registers KIND and FILE as positionals in that order, then --group, then the application
    // options through addTo.
    void addKindAndFile(CLI::App& command)
    {
        const std::map<std::string, TDataPort::Kind> kinds{{"all", TDataPort::Kind::AllData},
                                                           {"group", TDataPort::Kind::Group},
                                                           {"analysis", TDataPort::Kind::Analysis}};
        // Maps the text to the enum regardless of case, so "GROUP" becomes Kind::Group. CLI11
        // refuses any other text.
        command
            .add_option("KIND", kind,
                        "Druh balíka: all (všetky údaje), group (zákaznícka skupina), analysis (analýza zákazníka)")
            ->required()
            ->transform(CLI::CheckedTransformer(kinds, CLI::ignore_case));
        command.add_option("FILE", file, "Súbor balíka (.dat)")->required();
        command.add_option("--group", group, "Skupina zákazníkov (KOD) balíka group");
        addTo(command);
    }
};

// Decodes the argument in the local 8-bit encoding and makes it absolute against the current
// directory: "pkg.dat" run from /work becomes /work/pkg.dat.
QString fileArg(const std::string& file)
{
    return QFileInfo(QString::fromLocal8Bit(file.c_str())).absoluteFilePath();
}

} // namespace

void addExchangeCommands(CLI::App& app)
{
    using Operation = bool (TDataPort::*)(TDataPort::Kind, const QString&);
    // Builds one command. Each command gets its own ExchangeOptions, and the member pointer
    // selects exportPackage or importPackage. A false result from either turns into that command's
    // failure message.
    const auto add = [&app](const char* name, const char* description, Operation operation, const QString& failed,
                            const QString& done) {
        auto* command = app.add_subcommand(name, description);
        auto options = std::make_shared<ExchangeOptions>();
        options->addKindAndFile(*command);
        // Copies the name literal, the options pointer, the command, the operation and both
        // messages into the callback. The app reference is not used after registration.
        command->callback([=] {
            runCommand([&] {
                // Only export demands --group for a group package. Import still calls setGroup,
                // with the default 0 when --group is missing.
                if (options->kind == TDataPort::Kind::Group && command->count("--group") == 0 &&
                    std::string(name) == "export")
                    throw TVaxolException(QStringLiteral("Balík group potrebuje skupinu zákazníkov: --group KOD."));
                const auto application = options->open();
                TDataPort port(*application);
                port.setGroup(options->group);
                // A false result throws the failure text, so runCommand ends the program with a
                // non-zero code.
                if (!(port.*operation)(options->kind, fileArg(options->file)))
                    throw TVaxolException(failed);
                printOut(done);
            });
        });
    };
    add("export", "Export dát: balík pre inú inštaláciu", &TDataPort::exportPackage,
        QStringLiteral("Export sa nevykonal."), QStringLiteral("Balík je zapísaný."));
    add("import", "Import dát: balík z inej inštalácie", &TDataPort::importPackage,
        QStringLiteral("Import sa nevykonal."), QStringLiteral("Údaje z balíka sú načítané."));
}

} // namespace vaxolctl
