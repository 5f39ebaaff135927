#pragma once

#include <QElapsedTimer>

// The seconds and the peak memory of one step of a long run, written to standard error when it
// ends if the environment variable VAXOL_STEP_TIMES is set (the benchmarks set it); silent
// otherwise. A step ended by an error is written too, marked as such.
class StepTimer
{
public:
    explicit StepTimer(const char* name);
    ~StepTimer();
    StepTimer(const StepTimer&) = delete;
    StepTimer& operator=(const StepTimer&) = delete;

    static bool enabled();

private:
    const char* m_name;
    int m_uncaught;
    QElapsedTimer m_timer;
};
