/*
 * Translates CLI11's help labels and error messages into Slovak. speakSlovak sets the formatter's
 * labels, the help flag, the default option group and a failure-message function. That function
 * runs CLI11's English message through a fixed list of phrase replacements and points to the help
 * flag.
 */
#include "SlovakCli.h"

#include <CLI/CLI.hpp>
#include <string>
#include <utility>
#include <vector>

namespace vaxolctl {

namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains the searched
    // phrase is not matched again and the loop ends.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The command-line library's own messages, phrase by phrase; what it does not know stays as it is.
std::string inSlovak(std::string text)
{
    // Applied in the listed order over the whole text, so a longer phrase must come before a
    // shorter one it contains: " could not be converted to " is replaced before " could not be
    // converted". For example, "Value 13 not in range 1 to 12" becomes "Hodnota 13 nie je v
    // rozsahu 1 až 12".
    static const std::vector<std::pair<std::string, std::string>> phrases = {
        {"The following arguments were not expected: ", "Tieto argumenty sa nečakali: "},
        {"The following argument was not expected: ", "Tento argument sa nečakal: "},
        {"A subcommand is required", "Zadajte príkaz"},
        {"Requires at least ", "Vyžaduje aspoň "},
        {"Requires at most ", "Vyžaduje najviac "},
        {" subcommands", " príkazov"},
        {" is required", " je povinná"},
        {" requires ", " vyžaduje "},
        {" excludes ", " vylučuje "},
        {"Could not convert: ", "Hodnotu sa nepodarilo previesť: "},
        {" could not be converted to ", " sa nedá previesť na typ "},
        {" could not be converted", " sa nedá previesť"},
        {" not in range ", " nie je v rozsahu "},
        {" not in {", " nie je v {"},
        {"Value ", "Hodnota "},
        {" to ", " až "},
        {"File does not exist: ", "Súbor neexistuje: "},
        {"Directory does not exist: ", "Priečinok neexistuje: "},
        {"Path does not exist: ", "Cesta neexistuje: "},
        {"Failed parsing ", "Nedá sa spracovať "},
        {" as a ", " ako "},
        {"Expected ", "Očakáva sa "},
        {" arguments to ", " argumentov pre "},
        {"argument was not provided", "argument chýba"},
        {"Too many positional arguments", "Priveľa pozičných argumentov"},
    };
    for (const auto& [english, slovak] : phrases)
        replaceAll(text, english, slovak);
    return text;
}

// Installed as CLI11's failure message: "Chyba: " followed by the translated message, then the
// help flag's name when the application has one.
std::string failureMessage(const CLI::App* app, const CLI::Error& error)
{
    std::string text = "Chyba: " + inSlovak(error.what()) + "\n";
    if (app && app->get_help_ptr())
        text += "Viac informácií: " + app->get_help_ptr()->get_name() + "\n";
    return text;
}

} // namespace

void speakSlovak(CLI::App& app)
{
    const auto formatter = app.get_formatter();
    formatter->label("Usage", "Použitie");
    formatter->label("OPTIONS", "VOĽBY");
    formatter->label("SUBCOMMAND", "PRÍKAZ");
    formatter->label("SUBCOMMANDS", "PRÍKAZY");
    formatter->label("Positionals", "Argumenty");
    formatter->label("REQUIRED", "POVINNÁ");
    formatter->label("Needs", "Vyžaduje");
    formatter->label("Excludes", "Vylučuje");
    formatter->label("Env", "Premenná prostredia");
    formatter->label("TEXT", "TEXT");
    // INT, UINT and FLOAT all become ČÍSLO, so the help shows no difference between whole and
    // decimal numbers.
    formatter->label("INT", "ČÍSLO");
    formatter->label("UINT", "ČÍSLO");
    formatter->label("FLOAT", "ČÍSLO");
    app.set_help_flag("-h,--help", "Zobrazí túto pomoc a skončí");
    // Options added after this call are listed in the group "Voľby" in the help.
    app.option_defaults()->group("Voľby");
    // Parse errors of this application and of the commands that take its settings over are printed
    // through failureMessage.
    app.failure_message(failureMessage);
}

} // namespace vaxolctl
