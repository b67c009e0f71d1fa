/*
 * Copies and resets one record kind's export settings; Copy and ResetGroups both go through Clear,
 * which touches the groups alone, so Copy has to assign each setting itself.
 */
#include "CVBPropsExportInfo.h"

#include "CVBCollection.h"
#include "CVBPropsExportGroup.h"
#include "VBExportCopy_p.h"
#include "VBSilentTrap.h"

// Clear as far as anyone can see it: whoever still holds the groups finds them emptied.
CVBPropsExportInfo::~CVBPropsExportInfo()
{
    VBSilentTrap([&] {
        if (m_collVBPropsExportGroups)
            m_collVBPropsExportGroups->Clear();
    });
}

const VBCollectionRef &CVBPropsExportInfo::VBPropsExportGroups() const
{
    return VBExportCopy::MadeOnRead(m_collVBPropsExportGroups);
}

void CVBPropsExportInfo::Copy(const CVBPropsExportInfo &rVBPropsExportInfo)
{
    VBExportCopy::Copy(*this, rVBPropsExportInfo, [&] {
        const CVBPropsExportInfo &src = rVBPropsExportInfo;
        Clear();
        Tag = src.Tag;
        IsMarkup = src.IsMarkup;
        ParseDelim = src.ParseDelim;
        PropsDelimiter = src.PropsDelimiter;
        RandomNumberSize = src.RandomNumberSize;
        Header = src.Header;
        HeaderPrefix = src.HeaderPrefix;
        LabelForProps = src.LabelForProps;
        // Comes last: if copying a group fails, the settings above are already in place.
        VBExportCopy::AppendCopies<CVBPropsExportGroup>(*src.VBPropsExportGroups(),
                                                        *VBPropsExportGroups());
    });
}

void CVBPropsExportInfo::ResetGroups()
{
    Clear();
}

void CVBPropsExportInfo::Clear()
{
    // The old collection is emptied before it is let go, so other holders do not keep the groups
    // through it.
    CVBCollection().ClearCollection(m_collVBPropsExportGroups);
    m_collVBPropsExportGroups = std::make_shared<VBCollection>();
}
