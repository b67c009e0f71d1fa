#pragma once

#include <QtGlobal>
#include <functional>

// The per cent a data source tells while it reads. Outside a load it is of the loop at hand.
// While a load runs it is of the whole load: the load is a count of equal steps, the loops of a
// step fill that step's share, and the per cent never goes back, so that a load of many folders
// or files rises once from 0 to 100.
class VBLoadPerCent
{
public:
    using Send = std::function<void(qint16)>;
    explicit VBLoadPerCent(Send send);

    // A load of nSteps steps begins (one at least).
    void Begin(double nSteps);
    // How far the loop at hand is: nDone of nCount. Sent only when the whole number changes,
    // as every update lets pending window events run.
    void Loop(qint32 nDone, qint32 nCount);
    // How far the step at hand is, from 0 to 1.
    void Part(double fraction);
    // nSteps more steps are done, however far their loops came (a file that could not be read).
    void StepsDone(double nSteps = 1);
    // A new loop: outside a load its per cent starts again from 0; in a load it goes on.
    void Reset();
    void End();

private:
    Send m_send;
    double m_steps = 0;
    double m_stepsDone = 0;
    qint32 m_last = -1;
};
