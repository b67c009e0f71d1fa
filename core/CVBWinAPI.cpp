/*
 * Passes window messages, window values and the closing of the help viewer on to the window layer.
 * Each call runs inside Trap, whose first argument is the result when the body fails.
 */
#include "CVBWinAPI.h"

#include "VBWindowApi.h"

namespace {

constexpr qint32 WM_LBUTTONUP = 0x0202;

} // namespace

bool CVBWinAPI::HelpQuit(qint32 hWnd) const
{
    return Trap(false, [&] { return VBWindowApi::HelpQuit(hWnd); });
}

bool CVBWinAPI::SendMessageLButtonUp(qint32 hWnd) const
{
    // Both a nonzero answer and a failure give false.
    return Trap(false, [&] { return VBWindowApi::SendMessage(hWnd, WM_LBUTTONUP, 0, 0) == 0; });
}

qint32 CVBWinAPI::SendMessageVB(qint32 hWnd, qint32 wMsg, qint32 wParam, qint32 lParam) const
{
    return Trap(qint32(0), [&] { return VBWindowApi::SendMessage(hWnd, wMsg, wParam, lParam); });
}

qint32 CVBWinAPI::GetWindowLongVB(qint32 hWnd, qint32 nIndex) const
{
    return Trap(qint32(0), [&] { return VBWindowApi::GetWindowLong(hWnd, nIndex); });
}

qint32 CVBWinAPI::SetWindowLongVB(qint32 hWnd, qint32 nIndex, qint32 dwNewLong) const
{
    // A previous value of 0 looks the same as a failure.
    return Trap(qint32(0), [&] { return VBWindowApi::SetWindowLong(hWnd, nIndex, dwNewLong); });
}
