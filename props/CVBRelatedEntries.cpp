#include "CVBRelatedEntries.h"

#include <algorithm>

void CVBRelatedEntries::const_iterator::Settle()
{
    const std::vector<Run> &runs = m_of->m_runs;
    for (;;) {
        if (m_isInRun) {
            if (m_pos < runs[m_run].end)
                return;
            m_isInRun = false;
            ++m_run;
        }
        if (m_run >= runs.size() || runs[m_run].at != m_own)
            return;
        m_isInRun = true;
        m_pos = runs[m_run].begin;
    }
}

void CVBRelatedEntries::Add(std::span<const qint32> entries)
{
    m_own.insert(m_own.end(), entries.begin(), entries.end());
    m_size += entries.size();
}

void CVBRelatedEntries::AddShared(const Shared &rList, std::span<const qint32> skipped)
{
    if (!rList)
        return;
    const std::vector<qint32> &list = *rList;
    const qint32 count = qint32(list.size());
    // A short list, or one cut into many stretches, costs less as own entries than as
    // stretches.
    const bool isCopied = list.size() < 16 || skipped.size() * 8 > list.size();
    if (!isCopied)
        m_runs.reserve(m_runs.size() + skipped.size() + 1);
    qint32 from = 0;
    const auto take = [&](qint32 to) {
        if (to <= from)
            return;
        if (isCopied)
            m_own.insert(m_own.end(), list.begin() + from, list.begin() + to);
        else
            m_runs.push_back({rList, m_own.size(), from, to});
        m_size += size_t(to - from);
    };
    for (const qint32 position : skipped) {
        take(std::min(position, count));
        from = std::max(from, position + 1);
    }
    take(count);
}
