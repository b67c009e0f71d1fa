#pragma once

#include "VBReportingObject.h"

#include <QString>

// The small record every reader holds to answer the data-source interface's Tag and VBObj; its
// reporter (VBObj) is made on first use.
class CVBQuorvelDataSrc : public VBReportingObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBQuorvelDataSrc"); }

    QString Tag;
};

using CVBQuorvelDataSrcRef = std::shared_ptr<CVBQuorvelDataSrc>;
