/*
 * Turns loop counts and finished steps into a whole per cent and sends it on when it changes. A
 * positive m_steps marks a running load, so Begin and End switch the scale that Part works on.
 */
#include "VBLoadPerCent.h"

#include <algorithm>
#include <cmath>
#include <utility>

VBLoadPerCent::VBLoadPerCent(Send send)
    : m_send(std::move(send))
{
}

void VBLoadPerCent::Begin(double nSteps)
{
    m_steps = std::max(nSteps, 1.0);
    m_stepsDone = 0;
    m_last = -1;
}

void VBLoadPerCent::Loop(qint32 nDone, qint32 nCount)
{
    Part(nCount > 0 ? double(nDone) / double(nCount) : 0.0);
}

void VBLoadPerCent::Part(double fraction)
{
    const bool isInLoad = m_steps > 0;
    // With 4 steps, 1 done and a loop at 1 of 2, 1.5 / 4 gives 37.5, which rounds to 38.
    if (isInLoad)
        fraction = (m_stepsDone + std::clamp(fraction, 0.0, 1.0)) / m_steps;
    // Halves to even, as the platform rounds.
    qint32 perCent = qint32(std::nearbyint(fraction * 100.0));
    if (isInLoad)
        perCent = std::clamp(perCent, std::max(m_last, 0), 100);
    if (perCent == m_last)
        return;
    m_last = perCent;
    m_send(qint16(perCent));
}

void VBLoadPerCent::StepsDone(double nSteps)
{
    if (m_steps <= 0)
        return;
    m_stepsDone = std::min(m_stepsDone + nSteps, m_steps);
    Part(0);
}

void VBLoadPerCent::Reset()
{
    if (m_steps > 0)
        return;
    m_last = 0;
    m_send(0);
}

void VBLoadPerCent::End()
{
    m_steps = 0;
    m_stepsDone = 0;
    m_last = 0;
}
