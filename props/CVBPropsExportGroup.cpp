/*
 * Builds, deep-copies, searches and empties a tree of export blocks. The four collections stay
 * null until an accessor reads them or Clear replaces them, so code that touches the fields
 * directly has to allow for null. Copy empties this group first and then refills it through the
 * accessors, nested groups included, and the key search walks the same tree from the top.
 */
#include "CVBPropsExportGroup.h"

#include "CVBCollection.h"
#include "CVBPropsExportParseInfo.h"
#include "VBExportCopy_p.h"
#include "VBSilentTrap.h"

using VBExportCopy::MadeOnRead;

// Clear as far as anyone can see it: whoever still holds the children or the parse infos finds
// them emptied; fresh collections for a dying group would go unseen.
CVBPropsExportGroup::~CVBPropsExportGroup()
{
    VBSilentTrap([&] {
        // Tests the fields themselves, since the accessors would make a missing collection only to
        // empty it.
        if (m_collChildren)
            m_collChildren->Clear();
        if (m_collVBPropsExportParseInfos)
            m_collVBPropsExportParseInfos->Clear();
    });
}

const VBCollectionRef &CVBPropsExportGroup::PropGroupKeyColls() const
{
    return MadeOnRead(m_collPropGroupKeyColls);
}

const VBCollectionRef &CVBPropsExportGroup::MoreStrings() const
{
    return MadeOnRead(m_collMoreStrings);
}

const VBCollectionRef &CVBPropsExportGroup::Children() const
{
    return MadeOnRead(m_collChildren);
}

const VBCollectionRef &CVBPropsExportGroup::VBPropsExportParseInfos() const
{
    return MadeOnRead(m_collVBPropsExportParseInfos);
}

void CVBPropsExportGroup::Copy(const CVBPropsExportGroup &rVBPropsExportGroup)
{
    VBExportCopy::Copy(*this, rVBPropsExportGroup, [&] {
        // The source may be one of this group's own descendants, which clearing would free.
        const auto keepSource = rVBPropsExportGroup.weak_from_this().lock();
        const CVBPropsExportGroup &src = rVBPropsExportGroup;
        Clear();
        Tag = src.Tag;
        VBExportCopy::AppendValues(*src.MoreStrings(), *MoreStrings());
        // Each key list gets a new collection of its own, so a key added to the copy's list later
        // does not appear in the source's.
        for (const VBVariant &keys : *src.PropGroupKeyColls()) {
            auto coll = std::make_shared<VBCollection>();
            VBExportCopy::AppendValues(VBNeed(keys.ToObjectAs<VBCollection>()), *coll);
            PropGroupKeyColls()->Add(coll);
        }
        VBExportCopy::AppendCopies<CVBPropsExportParseInfo>(*src.VBPropsExportParseInfos(),
                                                            *VBPropsExportParseInfos());
        VBExportCopy::AppendCopies<CVBPropsExportGroup>(*src.Children(), *Children());
    });
}

std::shared_ptr<CVBPropsExportGroup> CVBPropsExportGroup::FindForPropGroupKey(const QString &sKey,
                                                                              bool bIsRecursive)
{
    const VBVariant key(sKey);
    for (const VBVariant &keys : *PropGroupKeyColls()) {
        const VBCollectionRef listedKeys = keys.ToObjectAs<VBCollection>();
        for (const VBVariant &listed : VBNeed(listedKeys)) {
            if (listed == key) // texts compare exactly
                return std::static_pointer_cast<CVBPropsExportGroup>(shared_from_this());
        }
    }
    if (!bIsRecursive)
        return nullptr;
    // Each child's whole subtree is searched before the next child: if a group nested in the first
    // child and the second child both list "C", the nested one is returned.
    for (const VBVariant &item : *Children()) {
        const CVBPropsExportGroupRef child = item.ToObjectAs<CVBPropsExportGroup>();
        if (auto found = VBNeed(child).FindForPropGroupKey(sKey, true))
            return found;
    }
    return nullptr;
}

void CVBPropsExportGroup::ClearAll()
{
    Clear();
    Tag.clear();
}

void CVBPropsExportGroup::Clear()
{
    const CVBCollection util;
    // Emptied before the field is replaced, so that others holding the old collection see it
    // empty; the key lists and literal lines below are only replaced, and an outside holder keeps
    // their contents.
    util.ClearCollection(m_collChildren);
    m_collChildren = std::make_shared<VBCollection>();
    m_collPropGroupKeyColls = std::make_shared<VBCollection>();
    m_collMoreStrings = std::make_shared<VBCollection>();
    util.ClearCollection(m_collVBPropsExportParseInfos);
    m_collVBPropsExportParseInfos = std::make_shared<VBCollection>();
}
