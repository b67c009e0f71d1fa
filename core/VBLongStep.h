#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

class CVBObj;

// A step that may take long (a grouping, a rendering): once it has run a while it shows its
// per cent in the status bar and takes the host's Stop.
struct VBLongStep
{
    std::function<void()> Begin;     // offers Stop
    std::function<void()> End;       // takes it back
    std::function<bool()> IsStopped; // whether Stop was clicked since Begin
    qint64 AfterMs = 300;
};

// The per-cent callback of one step, told through rObj: true goes on, false once Stop was heard
// (and from then on). onStopped is called once, when Stop is heard. End runs when the last copy of
// the callback is let go, however the step ends.
std::function<bool(qint16 nPerCent)> VBLongStepProgress(std::shared_ptr<CVBObj> rObj,
                                                        VBLongStep step,
                                                        std::function<void()> onStopped = {});
