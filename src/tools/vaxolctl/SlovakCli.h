#pragma once

namespace CLI {
class App;
}

namespace vaxolctl {

// Makes the command line speak Slovak: the help's headings and the messages of wrong command
// lines ("--month: Hodnota 13 nie je v rozsahu 1 až 12"). Called on the application before its
// sub-commands are added, which take the settings over.
void speakSlovak(CLI::App& app);

} // namespace vaxolctl
