#pragma once

#include <memory>
#include <string>

namespace CLI {
class App;
}

class TRukApplication;

namespace vaxolctl {

// The options every command over a database shares: --ini FILE, --alias NAME (default: the
// configuration's "System"/"Database"), --year YYYY and --store CODE (given: the selection
// switches as the selection dialog's OK does, creating the store folder from its templates).
struct ApplicationOptions
{
    std::string ini;
    std::string alias;
    std::string year;
    std::string store;

    void addTo(CLI::App& command);
    // The application object over the chosen database, switched to --year/--store when given.
    std::unique_ptr<TRukApplication> open() const;
};

} // namespace vaxolctl
