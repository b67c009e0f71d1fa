/*
 * Holds one replaceable hook and a running count, raised before the hook runs, so CallCount inside
 * it includes the current call.
 */
#include "VBDoEvents.h"

namespace VBDoEvents {

namespace {

std::function<void()> g_hook;
long long g_calls = 0;

} // namespace

void Run()
{
    ++g_calls;
    if (g_hook)
        g_hook();
}

void SetHook(std::function<void()> hook)
{
    g_hook = std::move(hook);
}

long long CallCount()
{
    return g_calls;
}

} // namespace VBDoEvents
