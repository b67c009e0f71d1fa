#pragma once

#include <QtGlobal>

// Window messages, window values and the help viewer, addressed by window handle. The windows
// may install a provider that acts on their Qt widgets; without one every call is a no-op that
// answers as a window that handled it: messages and window values give 0, HelpQuit succeeds.
class VBWindowApiProvider
{
public:
    virtual ~VBWindowApiProvider() = default;
    virtual qint32 SendMessage(qint32 hWnd, qint32 msg, qint32 wParam, qint32 lParam) = 0;
    virtual qint32 GetWindowLong(qint32 hWnd, qint32 index) = 0;
    // Returns the previous value.
    virtual qint32 SetWindowLong(qint32 hWnd, qint32 index, qint32 value) = 0;
    virtual bool HelpQuit(qint32 hWnd) = 0;
};

namespace VBWindowApi {

qint32 SendMessage(qint32 hWnd, qint32 msg, qint32 wParam, qint32 lParam);
qint32 GetWindowLong(qint32 hWnd, qint32 index);
qint32 SetWindowLong(qint32 hWnd, qint32 index, qint32 value);
bool HelpQuit(qint32 hWnd);
// The provider is not owned; pass nullptr to remove it.
void SetProvider(VBWindowApiProvider *provider);

} // namespace VBWindowApi
