#pragma once

#include "VBCollection.h"
#include "VBObject.h"

#include <QString>
#include <memory>

// Export settings of one record kind; every column set holds one, so all bags of a type name are
// written alike. Copies report nothing.
class CVBPropsExportInfo : public VBObject
{
public:
    ~CVBPropsExportInfo() override;

    QString TypeName() const override { return QStringLiteral("CVBPropsExportInfo"); }

    // The kind's group blocks (CVBPropsExportGroup) in writing order; created empty on first read.
    const VBCollectionRef &VBPropsExportGroups() const;
    bool IsMarkup = false;
    QString ParseDelim;
    QString PropsDelimiter;
    qint16 RandomNumberSize = 0;
    QString Header;
    QString HeaderPrefix;
    QString LabelForProps;
    QString Tag;

    // Replaces the settings and groups by a deep copy of the source's; the copied groups carry
    // no collection keys. A failure stops silently, keeping what was copied.
    void Copy(const CVBPropsExportInfo &rVBPropsExportInfo);

    // Empties the groups and gives a new empty collection; every other setting stays.
    void ResetGroups();

private:
    void Clear();

    mutable VBCollectionRef m_collVBPropsExportGroups;
};

using CVBPropsExportInfoRef = std::shared_ptr<CVBPropsExportInfo>;
