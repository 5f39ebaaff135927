/*
 * Implements StepTimer: the constructor records the count of uncaught exceptions and starts the
 * clock, and the destructor prints the name, seconds and peak memory.
 */
#include "StepTimer.h"

#include <QtGlobal>

#include <cstdio>
#include <exception>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// ru_maxrss is divided by 1024, taken as kilobytes, so 524288 gives 512 MB; systems other than
// Unix report 0.
long peakMegabytes()
{
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
#else
    return 0;
#endif
}

} // namespace

bool StepTimer::enabled()
{
    // Read once, so setting the variable after the first call has no effect.
    static const bool on = !qEnvironmentVariableIsEmpty("VAXOL_STEP_TIMES");
    return on;
}

StepTimer::StepTimer(const char* name) : m_name(name), m_uncaught(std::uncaught_exceptions())
{
    // The timer is started only when enabled, and the destructor returns early otherwise, so an
    // unstarted timer is never read.
    if (enabled())
        m_timer.start();
}

StepTimer::~StepTimer()
{
    if (!enabled())
        return;
    // More uncaught exceptions now than at construction means the scope is being left by a throw.
    const bool failed = std::uncaught_exceptions() > m_uncaught;
    std::fprintf(stderr, "step %-24s %9.2f s   peak %6ld MB%s\n", m_name, double(m_timer.nsecsElapsed()) / 1e9,
                 peakMegabytes(), failed ? "   (error)" : "");
    std::fflush(stderr);
}
