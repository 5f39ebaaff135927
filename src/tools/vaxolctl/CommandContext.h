#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QCoreApplication;
class DataSet;

namespace CLI {
class App;
}

// Shared by every vaxolctl command: how a command reports its outcome. A command's body runs
// inside runCommand(), which turns an exception into its message on standard error and makes
// the program end with a non-zero exit code (it throws CLI::RuntimeError, which CLI11_PARSE
// turns into the exit code).
namespace vaxolctl {

void runCommand(const std::function<void()>& body);

// Writes one line to standard output / standard error in UTF-8.
void printOut(const QString& text);
void printErr(const QString& text);
// Writes a result set to standard output as the query command does: a header line with the
// field names, then one line per row, values separated by ';' (quoted where they hold one).
void printCsv(DataSet& dataSet);
// One value as printCsv writes it ('.' as decimal point, dates as YYYY-MM-DD, quoted where needed).
QString csvValue(const QVariant& value);

// Each command file registers its sub-commands on the application (main.cpp calls them).
void addArchiveCommands(CLI::App& app);
void addExchangeCommands(CLI::App& app);
void addQueryCommand(CLI::App& app);
void addSummaryCommand(CLI::App& app);
void addInitCommands(CLI::App& app);
void addDemoWarehouseCommand(CLI::App& app);
void addTransferCommand(CLI::App& app);
void addReportCommand(CLI::App& app);
void addPlanCommand(CLI::App& app);
void addSummaryQueryCommand(CLI::App& app);
void addGroupsCommand(CLI::App& app);
void addDailyCommand(CLI::App& app);
void addMovementQueryCommand(CLI::App& app);
void addCostsCommands(CLI::App& app);
// The Qt application object: a GUI one (offscreen without a display) for a command that writes a
// PDF file (--pdf).
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv);

} // namespace vaxolctl
