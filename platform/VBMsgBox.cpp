#include "VBMsgBox.h"

namespace VBMsgBox {

namespace {

VBMsgBoxProvider *g_provider = nullptr;

int FirstButton(int style)
{
    switch (style & 7) {
    case vbAbortRetryIgnore:
        return vbAbort;
    case vbYesNoCancel:
    case vbYesNo:
        return vbYes;
    case vbRetryCancel:
        return vbRetry;
    default:
        return vbOK;
    }
}

} // namespace

int Show(const QString &prompt, int style, const QString &title)
{
    if (g_provider)
        return g_provider->Show(prompt, style, title);
    return FirstButton(style);
}

void SetProvider(VBMsgBoxProvider *provider)
{
    g_provider = provider;
}

} // namespace VBMsgBox
