#pragma once

#include "VBReportingObject.h"

#include <QString>

// The existence test used before a file is touched. Reports into a reporter that no one hears.
class CVBFileUtils : public VBReportingObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBFileUtils"); }

    // True when the name is exactly the path of an existing file (not a folder). Names are
    // compared as the file system compares them: on Linux with regard to case.
    bool IsFileExisting(const QString &sFileName) const;

private:
    using VBReportingObject::VBObj;
};
