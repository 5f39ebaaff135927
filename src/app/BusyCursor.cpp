/*
 * Each guard calls the shared hook with true when made and false when destroyed.
 */
#include "BusyCursor.h"

namespace {
BusyCursor::Hook g_hook = nullptr;
}

BusyCursor::BusyCursor()
{
    if (g_hook)
        g_hook(true);
}

BusyCursor::~BusyCursor()
{
    if (g_hook)
        g_hook(false);
}

void BusyCursor::setHook(Hook hook)
{
    g_hook = hook;
}
