#pragma once

#include "VBVariant.h"

#include <QtGlobal>
#include <cstddef>
#include <vector>

// The values of a bag's properties by position. Most properties of most bags hold Empty (a bill
// item fills about a third of its columns), so only the other values are kept, in order: bit p of
// a mask says whether property p holds one. Properties from position 64 on, beyond the mask,
// always keep theirs. The number of properties is the bag's (its layout's keys): the calls that
// need it are given it.
class CVBPropValues
{
public:
    static constexpr size_t kMasked = 64;

    // The value at nProp, Empty for one not kept. The reference holds until the next change.
    const VBVariant &At(size_t nProp) const
    {
        if (nProp < kMasked) {
            const quint64 bit = quint64(1) << nProp;
            return (m_present & bit) != 0 ? m_kept[KeptBefore(bit)] : Empty();
        }
        return m_kept[MaskedCount() + (nProp - kMasked)];
    }
    // Sets the value at nProp, an existing property; nHint is room to take when the kept values
    // must grow, so that bags filled alike grow once.
    void Set(size_t nProp, const VBVariant &vValue, size_t nHint = 0);
    // Adds the value of a new last property at nProp, the number of properties before it.
    void Append(size_t nProp, const VBVariant &vValue);
    // Every value in order, for nCount properties; and the reverse, from such a list.
    std::vector<VBVariant> Dense(size_t nCount) const;
    void Assign(const std::vector<VBVariant> &values);
    void Clear()
    {
        m_present = 0;
        m_kept.clear();
    }
    void Reserve(size_t nCount) { m_kept.reserve(nCount); }
    // How many values are kept.
    size_t KeptCount() const { return m_kept.size(); }

private:
    static const VBVariant &Empty();
    size_t KeptBefore(quint64 bit) const;
    size_t MaskedCount() const;

    quint64 m_present = 0;
    std::vector<VBVariant> m_kept;
};
