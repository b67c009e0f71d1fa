/*
 * Fills in the maker's contact details when the application object is built, and derives the cover
 * document's path from the executable's folder and name.
 */
#include "CVBQuorvelApp.h"

CVBQuorvelApp::CVBQuorvelApp()
    : m_vbApp(std::make_shared<CVBApp>())
{
    m_vbApp->StrCompanyAddress = QStringLiteral("Quorvel Software, 12 Harbour Lane, Bristol");
    m_vbApp->StrCompanyEmail = QStringLiteral("support@quorvel.example");
    m_vbApp->StrCompanyURL = QStringLiteral("https://quorvel.example");
}

QString CVBQuorvelApp::FileNameForRFTCover(const VBAppInfo *rApp) const
{
    // The folder "/opt/a" with the name "b" gives "/opt/a/b.rtf"; a folder that already ends in
    // "/" gets no second one.
    if (!rApp)
        return QString();
    // Beside the settings file, named as it is.
    const QString folder = rApp->Path.endsWith(u'/') ? rApp->Path : rApp->Path + u'/';
    return folder + rApp->EXEName + QStringLiteral(".rtf");
}
