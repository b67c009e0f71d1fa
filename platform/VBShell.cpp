/*
 * Passes a file to the one provider installed for the process; without one, OpenFile fails.
 */
#include "VBShell.h"

namespace VBShell {

namespace {

VBShellProvider *g_provider = nullptr;

} // namespace

bool OpenFile(const QString &filePath)
{
    return g_provider && g_provider->OpenFile(filePath);
}

void SetProvider(VBShellProvider *provider)
{
    g_provider = provider;
}

} // namespace VBShell
