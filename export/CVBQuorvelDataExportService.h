#pragma once

#include "CVBQuorvelDataExport.h"
#include "IVBAppServices.h"

// The export as the main window sees it.
class CVBQuorvelDataExportService : public IVBExport
{
public:
    // Makes every main window made from now on hold one of these.
    static void Install();

    const CVBObjRef &VBObj() const override { return m_export.VBObj(); }
    bool VBPropInfosSetDefault(const CVBPropsRef &rVBProps, const QString &sKey) override
    {
        return m_export.VBPropInfosSetDefault(rVBProps, sKey);
    }

private:
    CVBQuorvelDataExport m_export;
};
