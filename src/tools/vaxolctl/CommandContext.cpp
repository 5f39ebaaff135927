#include "CommandContext.h"

#include "engine/EngineError.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>

namespace vaxolctl {

void printOut(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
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
        body();
        std::fflush(stdout);
        return;
    } catch (const EngineError& e) {
        std::fflush(stdout);
        printErr(e.message());
    } catch (const CLI::Error&) {
        throw;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        printErr(QString::fromUtf8(e.what()));
    }
    throw CLI::RuntimeError(1);
}

} // namespace vaxolctl
