/*
 * Copies of the returned callback share one State, so they also share the clock, the last per cent
 * told and the stop flag. Each call first waits for the step to count as long, then refreshes the
 * status bar, then asks about Stop.
 */
#include "VBLongStep.h"

#include "CVBObj.h"

#include <QElapsedTimer>
#include <algorithm>
#include <memory>

std::function<bool(qint16)> VBLongStepProgress(std::shared_ptr<CVBObj> rObj, VBLongStep step,
                                               std::function<void()> onStopped)
{
    // Between tellings the host repaints and takes clicks often enough to feel alive.
    constexpr qint64 kRefreshMs = 50;
    struct State
    {
        std::shared_ptr<CVBObj> obj;
        VBLongStep step;
        std::function<void()> onStopped;
        QElapsedTimer clock;
        qint64 refreshedAt = 0;
        qint16 perCentShown = -1;
        bool isLong = false;
        bool isStopped = false;
        // A step that ended before AfterMs never ran Begin, so End must not run for it either.
        ~State()
        {
            if (isLong && step.End)
                step.End();
        }
    };
    auto state = std::make_shared<State>();
    state->obj = std::move(rObj);
    state->step = std::move(step);
    state->onStopped = std::move(onStopped);
    state->clock.start();
    return [state](qint16 nPerCent) {
        const qint64 now = state->clock.elapsed();
        if (!state->isLong) {
            if (now < state->step.AfterMs)
                return true;
            state->isLong = true;
            if (state->step.Begin)
                state->step.Begin();
        }
        if (nPerCent != state->perCentShown || now - state->refreshedAt >= kRefreshMs) {
            state->perCentShown = nPerCent;
            state->refreshedAt = now;
            // The per cent repaints the status bar and runs pending events, Stop's click among
            // them.
            state->obj->StatusPerCent(std::max<qint16>(nPerCent, 1));
        }
        // Asked after the status update, because a click is taken in there; asked before it, a
        // Stop would be heard one call late.
        if (!state->isStopped && state->step.IsStopped && state->step.IsStopped()) {
            state->isStopped = true;
            if (state->onStopped)
                state->onStopped();
        }
        return !state->isStopped;
    };
}
