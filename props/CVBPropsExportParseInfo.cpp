/*
 * Keeps a picker's token numbers and labels as two collections matched by position, made on first
 * read and refilled pair by pair when copied.
 */
#include "CVBPropsExportParseInfo.h"

#include "VBExportCopy_p.h"

const VBCollectionRef &CVBPropsExportParseInfo::ParseTokenIndexes() const
{
    return VBExportCopy::MadeOnRead(m_collParseTokenIndexes);
}

const VBCollectionRef &CVBPropsExportParseInfo::ParseTokenLabels() const
{
    return VBExportCopy::MadeOnRead(m_collParseTokenLabels);
}

void CVBPropsExportParseInfo::Copy(const CVBPropsExportParseInfo &rVBPropsExportParseInfo)
{
    VBExportCopy::Copy(*this, rVBPropsExportParseInfo, [&] {
        const CVBPropsExportParseInfo &src = rVBPropsExportParseInfo;
        Clear();
        VBPropInfoKey = src.VBPropInfoKey;
        Tag = src.Tag;
        const VBCollection &indexes = *src.ParseTokenIndexes();
        const VBCollection &labels = *src.ParseTokenLabels();
        // Positions start at 1 and the numbers set the length: numbers 1 and 3 with the single
        // label "a" give the pair 1/"a" and then stop, while a label beyond the last number is not
        // copied.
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
