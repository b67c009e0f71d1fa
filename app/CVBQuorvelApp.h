#pragma once

#include "CVBApp.h"
#include "CVBObj.h"
#include "VBAppInfo.h"

#include <QString>
#include <memory>

// The program's application object: the application's identity with the maker's addresses, and
// the rule for the default cover document's name.
class CVBQuorvelApp
{
public:
    CVBQuorvelApp();

    const CVBAppRef &VBApp() const { return m_vbApp; }
    // The executable's folder and name with ".rtf"; "" without an application.
    QString FileNameForRFTCover(const VBAppInfo *rApp) const;
    const CVBObjRef &VBObj() const { return m_vbApp->VBObj(); }

private:
    CVBAppRef m_vbApp;
};

using CVBQuorvelAppRef = std::shared_ptr<CVBQuorvelApp>;
