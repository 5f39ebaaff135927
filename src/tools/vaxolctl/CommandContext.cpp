#include "CommandContext.h"

#include "app/Progress.h"
#include "engine/UserError.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <exception>

namespace vaxolctl {

namespace {

// The system's error of the first write to standard output that failed (a full disk): the
// command then fails instead of reporting success over output that was lost.
int outputError = 0;

void flushOutput()
{
    if (std::fflush(stdout) != 0 && outputError == 0)
        outputError = errno;
}

} // namespace

void printOut(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if ((std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
         std::fputc('\n', stdout) == EOF) &&
        outputError == 0)
        outputError = errno;
}

void printErr(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
}

void runCommand(const std::function<void()>& body)
{
    try {
        {
            // Long commands show their progress on a terminal; it is wiped before any message.
            ConsoleProgress progress;
            ProgressGuard guard(progress);
            body();
        }
        flushOutput();
        if (outputError == 0)
            return;
        printErr(QStringLiteral("Výstup príkazu sa nepodarilo zapísať: %1").arg(qt_error_string(outputError)));
    } catch (const UserError& e) {
        flushOutput();
        printErr(e.message());
    } catch (const CLI::Error&) {
        throw;
    } catch (const std::exception& e) {
        flushOutput();
        printErr(QString::fromUtf8(e.what()));
    }
    throw CLI::RuntimeError(1);
}

} // namespace vaxolctl
