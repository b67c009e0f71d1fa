/*
 * Keeps one sequence of entry numbers made of own entries and stretches of shared lists. Each
 * stretch records how many own entries precede it. From that count the iterator finds where to
 * switch, which gives back the order of adding.
 */
#include "CVBRelatedEntries.h"

#include <algorithm>

void CVBRelatedEntries::const_iterator::Settle()
{
    // Loops because the next stretch may begin at the very own position where the last one ended.
    for (;;) {
        if (m_isInRun) {
            if (m_pos < m_of->StretchAt(m_run).end)
                return;
            m_isInRun = false;
            ++m_run;
        }
        if (m_run >= m_of->m_runCount || size_t(m_of->StretchAt(m_run).at) != m_own)
            return;
        m_isInRun = true;
        m_pos = m_of->StretchAt(m_run).begin;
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
    qint32 from = 0;
    const auto take = [&](qint32 to) {
        if (to <= from)
            return;
        if (isCopied)
            m_own.insert(m_own.end(), list.begin() + from, list.begin() + to);
        else
            AddRun(rList, {qint32(m_own.size()), from, to});
        m_size += size_t(to - from);
    };
    // A list of 20 with position 5 skipped gives stretches 0 to 5 and 6 to 20, ends excluded: 19
    // entries.
    for (const qint32 position : skipped) {
        take(std::min(position, count));
        from = std::max(from, position + 1);
    }
    take(count);
}

void CVBRelatedEntries::AddRun(const Shared &rList, Stretch stretch)
{
    if (!m_runs && m_runCount < kInPlace && (m_runCount == 0 || m_list == rList)) {
        if (m_runCount == 0)
            m_list = rList;
        m_inPlace[m_runCount++] = stretch;
        return;
    }
    // One list pointer serves all in-place stretches, so a second list, or a full array, moves
    // them in order to runs that each hold their own list.
    if (!m_runs) {
        m_runs = std::make_unique<std::vector<Run>>();
        m_runs->reserve(2 * kInPlace);
        for (quint32 run = 0; run < m_runCount; ++run)
            m_runs->push_back({m_list, m_inPlace[run]});
        m_list.reset();
    }
    m_runs->push_back({rList, stretch});
    ++m_runCount;
}
