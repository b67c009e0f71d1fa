#pragma once

#include <QString>
#include <QStringList>

// Message boxes, answered by whatever provider the program installs: the windows install one
// that shows a real box; tests install one that answers as scripted.
enum VBMsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};

enum VBMsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

class VBMsgBoxProvider
{
public:
    virtual ~VBMsgBoxProvider() = default;
    virtual int Show(const QString &prompt, int style, const QString &title) = 0;
    // Lines the user reads and may copy, under a prompt, closed with OK. A provider without a
    // form of its own shows them under the prompt in an OK box.
    virtual void ShowList(const QString &prompt, const QStringList &lines, const QString &title);
};

namespace VBMsgBox {

// Without a provider every box is answered with its first button and nothing is shown.
int Show(const QString &prompt, int style, const QString &title);
// Without a provider nothing is shown.
void ShowList(const QString &prompt, const QStringList &lines, const QString &title);
// The provider is not owned; pass nullptr to remove it.
void SetProvider(VBMsgBoxProvider *provider);

} // namespace VBMsgBox
