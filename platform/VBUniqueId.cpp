/*
 * Draws random ids and keeps those in use in one set, made at the first call.
 */
#include "VBUniqueId.h"

#include <QRandomGenerator>
#include <unordered_set>

namespace VBUniqueId {

namespace {

struct State
{
    QRandomGenerator rng{QRandomGenerator::securelySeeded()};
    std::unordered_set<qint32> inUse;
};

State &S()
{
    static State s;
    return s;
}

} // namespace

qint32 Draw()
{
    State &s = S();
    // Draws again until the set takes the id as new; bounded excludes its upper end, hence Max +
    // 1.
    for (;;) {
        const qint32 id = static_cast<qint32>(s.rng.bounded(Min, Max + 1));
        if (s.inUse.insert(id).second)
            return id;
    }
}

void Release(qint32 id)
{
    S().inUse.erase(id);
}

int InUse()
{
    return static_cast<int>(S().inUse.size());
}

} // namespace VBUniqueId
