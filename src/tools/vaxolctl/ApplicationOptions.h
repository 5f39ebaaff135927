#pragma once

#include <memory>
#include <string>

namespace CLI {
class App;
}

class TRukApplication;

namespace vaxolctl {

// The options every command over a database shares: --ini FILE, --alias NAME (default: the
// configuration's "System"/"Database"), --year YYYY and --store CODE. A command that changes
// data switches the selection as the selection dialog's OK does (saved in the configuration,
// the store folder made from its templates); a command that only reads uses the year and store
// for this run alone, and they must exist.
struct ApplicationOptions
{
    enum class Access { Read, Change };

    std::string ini;
    std::string alias;
    std::string year;
    std::string store;
    Access access = Access::Change;

    void addTo(CLI::App& command, Access commandAccess = Access::Change);
    // The application object over the chosen database and selection. Year and store are checked
    // before any folder or configuration is touched; raises TVaxolException.
    std::unique_ptr<TRukApplication> open() const;
};

// The sentence that the help of every command changing data ends with.
inline const char* changesData()
{
    return " Mení údaje.";
}

} // namespace vaxolctl
