#pragma once

#include "CVBPropInfos.h"
#include "CVBProps.h"

#include <QString>

#include <array>
#include <cstddef>
#include <utility>

// Writes of a node's values by their columns, found once per column set: looking
// each key up again for every node cost more than storing the values. kKeys are the keys, a
// write names one by its index there.
template <const auto &kKeys> class CVBColumnWriter
{
public:
    void Set(CVBProps &rNode, size_t nKey, const VBVariant &vValue)
    {
        rNode.SetVBPropValueOfColumn(ColumnOf(rNode, nKey), *kKeys[nKey], vValue);
    }
    // A value made for the write is moved into its place.
    void Set(CVBProps &rNode, size_t nKey, VBVariant &&vValue)
    {
        rNode.SetVBPropValueOfColumn(ColumnOf(rNode, nKey), *kKeys[nKey], std::move(vValue));
    }

private:
    int ColumnOf(const CVBProps &rNode, size_t nKey)
    {
        // The set as it is at this write: a write may reach subscribers.
        const CVBPropInfos &set = *rNode.VBPropInfos();
        if (&set != m_set || set.LayoutVersion() != m_layout) {
            m_set = &set;
            m_layout = set.LayoutVersion();
            for (size_t i = 0; i < m_columns.size(); ++i)
                m_columns[i] = set.ColumnPosition(*kKeys[i]);
        }
        return m_columns[nKey];
    }

    const CVBPropInfos *m_set = nullptr;
    quint64 m_layout = 0;
    std::array<int, std::size(kKeys)> m_columns{};
};
