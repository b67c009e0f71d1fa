/*
 * Keeps subscribers under increasing tokens and calls them in the order in which they subscribed,
 * all sharing one cancel flag.
 */
#include "CVBEvent.h"

#include <algorithm>

int CVBEvent::Subscribe(Callback callback)
{
    m_callbacks.emplace_back(m_nextToken, std::move(callback));
    return m_nextToken++;
}

void CVBEvent::Unsubscribe(int token)
{
    m_callbacks.erase(std::remove_if(m_callbacks.begin(), m_callbacks.end(),
                                     [token](const auto &c) { return c.first == token; }),
                      m_callbacks.end());
}

void CVBEvent::FireCallback(VBObject *rObjWhereFired, bool &bIsCanceled)
{
    if (!rObjWhereFired)
        return;
    // Copied so that a callback may subscribe or unsubscribe during the round; the change takes
    // effect at the next firing.
    const auto callbacks = m_callbacks;
    for (const auto &c : callbacks)
        c.second(rObjWhereFired, bIsCanceled);
}
