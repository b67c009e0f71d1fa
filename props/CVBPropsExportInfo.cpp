#include "CVBPropsExportInfo.h"

#include "CVBCollection.h"
#include "CVBPropsExportGroup.h"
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
    if (!m_collVBPropsExportGroups)
        m_collVBPropsExportGroups = std::make_shared<VBCollection>();
    return m_collVBPropsExportGroups;
}

void CVBPropsExportInfo::Copy(const CVBPropsExportInfo &rVBPropsExportInfo)
{
    if (&rVBPropsExportInfo == this)
        return; // clearing first would lose the very groups to be copied
    VBSilentTrap([&] {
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
        for (const VBVariant &item : *src.VBPropsExportGroups()) {
            const CVBPropsExportGroupRef from = item.ToObjectAs<CVBPropsExportGroup>();
            auto group = std::make_shared<CVBPropsExportGroup>();
            group->Copy(VBNeed(from));
            VBPropsExportGroups()->Add(group);
        }
    });
}

void CVBPropsExportInfo::ResetGroups()
{
    Clear();
}

void CVBPropsExportInfo::Clear()
{
    CVBCollection().ClearCollection(m_collVBPropsExportGroups);
    m_collVBPropsExportGroups = std::make_shared<VBCollection>();
}
