#pragma once

#include "VBCollection.h"
#include "VBError.h"
#include "VBObject.h"

#include <QString>
#include <memory>

// A named block written inside every record of a kind: literal lines, the columns listed by key,
// token pickers for those columns, and nested blocks. Groups live in std::shared_ptr (they are
// collection items), which FindForPropGroupKey relies on to hand itself back.
class CVBPropsExportGroup : public VBObject
{
public:
    ~CVBPropsExportGroup() override;

    QString TypeName() const override { return QStringLiteral("CVBPropsExportGroup"); }

    QString Tag;
    // Collections of column keys (texts) in writing order; created empty on first read.
    const VBCollectionRef &PropGroupKeyColls() const;
    // Literal lines written at the top of the block; created empty on first read.
    const VBCollectionRef &MoreStrings() const;
    // Nested groups (CVBPropsExportGroup); created empty on first read.
    const VBCollectionRef &Children() const;
    // Token pickers (CVBPropsExportParseInfo); created empty on first read.
    const VBCollectionRef &VBPropsExportParseInfos() const;

    // Replaces the whole block by a deep copy of the source, to any depth; the new items carry
    // no collection keys. A failure stops silently, keeping what was copied.
    void Copy(const CVBPropsExportGroup &rVBPropsExportGroup);

    // This group when one of its key collections lists sKey exactly (case counts); otherwise,
    // when bIsRecursive, the first match among the children, depth first; otherwise nothing.
    // A key list or child that is not what it should be raises to the caller's trap.
    VBRaises<std::shared_ptr<CVBPropsExportGroup>> FindForPropGroupKey(const QString &sKey,
                                                                       bool bIsRecursive);

    // Brings the group back to a new one: the children and parse infos are emptied, every
    // collection is replaced by a new empty one and Tag becomes "".
    void ClearAll();

private:
    // As ClearAll, but Tag keeps its value.
    void Clear();

    mutable VBCollectionRef m_collPropGroupKeyColls;
    mutable VBCollectionRef m_collMoreStrings;
    mutable VBCollectionRef m_collChildren;
    mutable VBCollectionRef m_collVBPropsExportParseInfos;
};

using CVBPropsExportGroupRef = std::shared_ptr<CVBPropsExportGroup>;
