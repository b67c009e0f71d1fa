#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// The entries of a relation table that a bag relates to, in order. Entries related one by one
// are the bag's own; a list that many bags relate to alike (the contacts sharing a category) is
// held once by all of them, each bag keeping only the stretches of it that it takes, so that a
// bag's cost does not grow with the length of the list.
class CVBRelatedEntries
{
public:
    using Shared = std::shared_ptr<const std::vector<qint32>>;

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = qint32;
        using difference_type = std::ptrdiff_t;
        using pointer = const qint32 *;
        using reference = const qint32 &;

        const_iterator() = default;
        reference operator*() const
        {
            return m_isInRun ? m_of->ListAt(m_run)[size_t(m_pos)] : m_of->m_own[m_own];
        }
        const_iterator &operator++()
        {
            if (m_isInRun) {
                if (++m_pos < m_of->StretchAt(m_run).end)
                    return *this;
            } else {
                ++m_own;
                if (m_of->m_runCount == 0)
                    return *this;
            }
            Settle();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator &other) const
        {
            return m_own == other.m_own && m_run == other.m_run && m_isInRun == other.m_isInRun &&
                   (!m_isInRun || m_pos == other.m_pos);
        }

    private:
        friend class CVBRelatedEntries;
        const_iterator(const CVBRelatedEntries *pOf, size_t nOwn, size_t nRun)
            : m_of(pOf)
            , m_own(nOwn)
            , m_run(nRun)
        {
            Settle();
        }
        // Moves on to the next entry there is: a run placed here comes before the own entry.
        void Settle();

        const CVBRelatedEntries *m_of = nullptr;
        size_t m_own = 0;
        size_t m_run = 0;
        qint32 m_pos = 0;
        bool m_isInRun = false;
    };

    void Add(qint32 nEntry)
    {
        m_own.push_back(nEntry);
        ++m_size;
    }
    void Add(std::span<const qint32> entries);
    // The entries of the shared list but those at the skipped positions (ascending), in order.
    void AddShared(const Shared &rList, std::span<const qint32> skipped);

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // How the entries are made up, for a walk that needs them as a set, not in order: the
    // entries taken one by one, and the stretches [begin, end) taken of shared lists.
    std::span<const qint32> OwnEntries() const { return m_own; }
    size_t StretchCount() const { return m_runCount; }
    const Shared &StretchList(size_t nRun) const { return m_runs ? (*m_runs)[nRun].list : m_list; }
    std::pair<qint32, qint32> StretchBounds(size_t nRun) const
    {
        return {StretchAt(nRun).begin, StretchAt(nRun).end};
    }
    const_iterator begin() const { return const_iterator(this, 0, 0); }
    const_iterator end() const { return const_iterator(this, m_own.size(), m_runCount); }

private:
    // A stretch [begin, end) of a shared list, placed after the first `at` own entries.
    struct Stretch
    {
        qint32 at = 0;
        qint32 begin = 0;
        qint32 end = 0;
    };
    struct Run
    {
        Shared list;
        Stretch stretch;
    };
    // A bag mostly takes one shared list with the one name it holds already left out, which
    // makes two stretches of it: those are held in place, without an allocation of their own.
    static constexpr size_t kInPlace = 2;
    const std::vector<qint32> &ListAt(size_t nRun) const
    {
        return m_runs ? *(*m_runs)[nRun].list : *m_list;
    }
    const Stretch &StretchAt(size_t nRun) const
    {
        return m_runs ? (*m_runs)[nRun].stretch : m_inPlace[nRun];
    }
    void AddRun(const Shared &rList, Stretch stretch);

    std::vector<qint32> m_own;
    // The runs in place, all of one list, or else every run in m_runs.
    Shared m_list;
    std::array<Stretch, kInPlace> m_inPlace{};
    std::unique_ptr<std::vector<Run>> m_runs;
    quint32 m_runCount = 0;
    size_t m_size = 0;
};
