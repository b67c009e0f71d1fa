/*
 * Hands each box to one borrowed provider, which must stay alive until replaced or removed; a list
 * falls back to a single Show call.
 */
#include "VBMsgBox.h"

void VBMsgBoxProvider::ShowList(const QString &prompt, const QStringList &lines,
                                const QString &title)
{
    Show(prompt + QStringLiteral("\r\n\r\n") + lines.join(QStringLiteral("\r\n")), vbOKOnly, title);
}

namespace VBMsgBox {

namespace {

VBMsgBoxProvider *g_provider = nullptr;

int FirstButton(int style)
{
    // The low three bits hold the button set, without the icon: vbYesNo with vbQuestion is 36, and
    // 36 & 7 is 4, so the answer is vbYes.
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

void ShowList(const QString &prompt, const QStringList &lines, const QString &title)
{
    if (g_provider)
        g_provider->ShowList(prompt, lines, title);
}

void SetProvider(VBMsgBoxProvider *provider)
{
    g_provider = provider;
}

} // namespace VBMsgBox
