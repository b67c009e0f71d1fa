#include "CVBPropsExportParseInfo.h"

#include "VBSilentTrap.h"

const VBCollectionRef &CVBPropsExportParseInfo::ParseTokenIndexes() const
{
    if (!m_collParseTokenIndexes)
        m_collParseTokenIndexes = std::make_shared<VBCollection>();
    return m_collParseTokenIndexes;
}

const VBCollectionRef &CVBPropsExportParseInfo::ParseTokenLabels() const
{
    if (!m_collParseTokenLabels)
        m_collParseTokenLabels = std::make_shared<VBCollection>();
    return m_collParseTokenLabels;
}

void CVBPropsExportParseInfo::Copy(const CVBPropsExportParseInfo &rVBPropsExportParseInfo)
{
    if (&rVBPropsExportParseInfo == this)
        return; // clearing first would lose the very lists to be copied
    VBSilentTrap([&] {
        const CVBPropsExportParseInfo &src = rVBPropsExportParseInfo;
        Clear();
        VBPropInfoKey = src.VBPropInfoKey;
        Tag = src.Tag;
        const VBCollection &indexes = *src.ParseTokenIndexes();
        const VBCollection &labels = *src.ParseTokenLabels();
        for (int n = 1; n <= indexes.Count(); ++n) {
            // Both are read before either is added, so a missing label leaves no lone number.
            const VBVariant index = indexes.At(n);
            const VBVariant label = labels.At(n);
            ParseTokenIndexes()->Add(index);
            ParseTokenLabels()->Add(label);
        }
    });
}

void CVBPropsExportParseInfo::Clear()
{
    m_collParseTokenIndexes = std::make_shared<VBCollection>();
    m_collParseTokenLabels = std::make_shared<VBCollection>();
}
