#include "CVBPropValues.h"

#include <algorithm>
#include <bit>
#include <iterator>

const VBVariant &CVBPropValues::Empty()
{
    static const VBVariant empty;
    return empty;
}

size_t CVBPropValues::KeptBefore(quint64 bit) const
{
    return size_t(std::popcount(m_present & (bit - 1)));
}

size_t CVBPropValues::MaskedCount() const
{
    return size_t(std::popcount(m_present));
}

void CVBPropValues::Set(size_t nProp, const VBVariant &vValue, size_t nHint)
{
    if (nProp >= kMasked) {
        m_kept[MaskedCount() + (nProp - kMasked)] = vValue;
        return;
    }
    const quint64 bit = quint64(1) << nProp;
    const auto at = std::next(m_kept.begin(), std::ptrdiff_t(KeptBefore(bit)));
    if ((m_present & bit) != 0) {
        if (vValue.IsEmpty()) {
            m_kept.erase(at);
            m_present &= ~bit;
        } else {
            *at = vValue;
        }
        return;
    }
    if (vValue.IsEmpty())
        return;
    if (m_kept.size() == m_kept.capacity()) {
        // Grown by the hint, else one at a time: a bag keeps few values, and doubling would
        // leave a third of them unused.
        const size_t index = size_t(at - m_kept.begin());
        m_kept.reserve(std::max(m_kept.size() + 1, nHint));
        m_kept.insert(std::next(m_kept.begin(), std::ptrdiff_t(index)), vValue);
    } else {
        m_kept.insert(at, vValue);
    }
    m_present |= bit;
}

void CVBPropValues::Append(size_t nProp, const VBVariant &vValue)
{
    if (nProp >= kMasked) {
        m_kept.push_back(vValue);
        return;
    }
    if (vValue.IsEmpty())
        return;
    m_kept.push_back(vValue);
    m_present |= quint64(1) << nProp;
}

std::vector<VBVariant> CVBPropValues::Dense(size_t nCount) const
{
    std::vector<VBVariant> values;
    values.reserve(nCount);
    for (size_t p = 0; p < nCount; ++p)
        values.push_back(At(p));
    return values;
}

void CVBPropValues::Assign(const std::vector<VBVariant> &values)
{
    Clear();
    size_t kept = 0;
    for (size_t p = 0; p < values.size(); ++p)
        kept += p >= kMasked || !values[p].IsEmpty() ? 1 : 0;
    m_kept.reserve(kept);
    for (size_t p = 0; p < values.size(); ++p)
        Append(p, values[p]);
}
