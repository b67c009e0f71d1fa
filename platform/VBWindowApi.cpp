/*
 * Hands each window call to the one installed provider, held in a pointer that all the calls
 * share. The pointer is not owned, so SetProvider(nullptr) must come before the provider is
 * destroyed, or later calls would reach a dead object.
 */
#include "VBWindowApi.h"

namespace VBWindowApi {

namespace {

VBWindowApiProvider *g_provider = nullptr;

} // namespace

qint32 SendMessage(qint32 hWnd, qint32 msg, qint32 wParam, qint32 lParam)
{
    return g_provider ? g_provider->SendMessage(hWnd, msg, wParam, lParam) : 0;
}

qint32 GetWindowLong(qint32 hWnd, qint32 index)
{
    return g_provider ? g_provider->GetWindowLong(hWnd, index) : 0;
}

qint32 SetWindowLong(qint32 hWnd, qint32 index, qint32 value)
{
    return g_provider ? g_provider->SetWindowLong(hWnd, index, value) : 0;
}

bool HelpQuit(qint32 hWnd)
{
    return g_provider ? g_provider->HelpQuit(hWnd) : true;
}

void SetProvider(VBWindowApiProvider *provider)
{
    g_provider = provider;
}

} // namespace VBWindowApi
