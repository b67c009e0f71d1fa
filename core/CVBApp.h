#pragma once

#include "VBAppInfo.h"
#include "VBReportingObject.h"

#include <QString>
#include <memory>

// The running application's identity as the windows ask for it: title, version text, the
// settings file and the help file beside the executable. The operations take the application
// they describe; by default the running one.
class CVBApp : public VBReportingObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBApp"); }

    // The label the About box shows before the version number.
    QString StrSWVersionLabel = QStringLiteral("Version");
    // The maker's postal address, support e-mail and web address; the application object sets them.
    QString StrCompanyAddress;
    QString StrCompanyEmail;
    QString StrCompanyURL;
    // The address, then "E-MAIL:  " and the e-mail, then "NET:  " and the web address, on lines.
    QString StrCompanyContactInfo() const;

    QString ProgramTitle(const QString &sTitle) const;
    // The executable's folder, "/", its name and ".ini".
    QString IniFileNameForAppDirectory(const VBAppInfo &app = VBAppInfo::Running()) const;
    // "Major.Minor", e.g. "9.3".
    QString SWVersionMajorMinor(const VBAppInfo &app = VBAppInfo::Running()) const;
    // The help file beside the executable, in double quotes.
    QString HelpFileNameForAppDirectory(const VBAppInfo &app = VBAppInfo::Running()) const;
    // The help file beside the executable; failing that, the one in the program's data folder
    // (share/quorvel/ beside an installed program's bin/, VBProgramDataFolder), when it is there.
    QString HelpFilePath(const VBAppInfo &app = VBAppInfo::Running()) const;
    // True when the help file was handed to its program.
    bool ShowHelpFile(qint32 hWnd, const VBAppInfo &app = VBAppInfo::Running()) const;
};

using CVBAppRef = std::shared_ptr<CVBApp>;
