#pragma once

#include "VBObject.h"

#include <functional>
#include <vector>

// A one-callback relay: the window that owns it subscribes, a child window fires it.
class CVBEvent : public VBObject
{
public:
    using Callback = std::function<void(VBObject *rObjWhereFired, bool &bIsCanceled)>;

    QString TypeName() const override { return QStringLiteral("CVBEvent"); }

    int Subscribe(Callback callback);
    void Unsubscribe(int token);
    // Nothing happens without an object; a subscriber may set bIsCanceled for the caller.
    void FireCallback(VBObject *rObjWhereFired, bool &bIsCanceled);

private:
    std::vector<std::pair<int, Callback>> m_callbacks;
    int m_nextToken = 1;
};
