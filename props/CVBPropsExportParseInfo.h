#pragma once

#include "VBCollection.h"
#include "VBObject.h"

#include <QString>
#include <memory>

// A token picker of an export group: splits one column's text at the kind's delimiter and names
// the tokens to write, the n-th label belonging to the n-th token number.
class CVBPropsExportParseInfo : public VBObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBPropsExportParseInfo"); }

    QString VBPropInfoKey;
    QString Tag;
    // 1-based token numbers; created empty on first read.
    const VBCollectionRef &ParseTokenIndexes() const;
    // The element name of each token number, position for position; created empty on first read.
    const VBCollectionRef &ParseTokenLabels() const;

    // Replaces the token lists by copies of the source's; copying stops silently at the first
    // token number without a label, so the copy holds only complete pairs.
    void Copy(const CVBPropsExportParseInfo &rVBPropsExportParseInfo);

private:
    void Clear();

    mutable VBCollectionRef m_collParseTokenIndexes;
    mutable VBCollectionRef m_collParseTokenLabels;
};

using CVBPropsExportParseInfoRef = std::shared_ptr<CVBPropsExportParseInfo>;
