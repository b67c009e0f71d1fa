#pragma once

#include "VBReportingObject.h"

#include <QString>

// Window messages, window values and the help viewer, through the platform's window layer. Each
// operation reports its own failures into a reporter that no one hears; its result is the
// caller's only sign of success.
class CVBWinAPI : public VBReportingObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBWinAPI"); }

    // Registry root keys.
    static constexpr qint32 HKEY_CLASSES_ROOT = qint32(0x80000000);
    static constexpr qint32 HKEY_CURRENT_USER = qint32(0x80000001);
    static constexpr qint32 HKEY_LOCAL_MACHINE = qint32(0x80000002);
    static constexpr qint32 HKEY_USERS = qint32(0x80000003);

    // Closes the help viewer of this application.
    bool HelpQuit(qint32 hWnd) const;
    // Sends a left-button-up; true when the window answers 0.
    bool SendMessageLButtonUp(qint32 hWnd) const;
    qint32 SendMessageVB(qint32 hWnd, qint32 wMsg, qint32 wParam, qint32 lParam) const;
    qint32 GetWindowLongVB(qint32 hWnd, qint32 nIndex) const;
    // Returns the previous value.
    qint32 SetWindowLongVB(qint32 hWnd, qint32 nIndex, qint32 dwNewLong) const;

private:
    // The reporter stays private: no one links a listener to it.
    using VBReportingObject::VBObj;
};
