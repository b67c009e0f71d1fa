/*
 * Gives Qt and the platform layer one and the same product and company identity, set from fixed
 * strings.
 */
#include "BVBVersionInfo.h"

#include "VBApp.h"
#include "VBVersionInfo.h"

#include <QCoreApplication>

void InitVersionInfo()
{
    const QString product = QStringLiteral("Quorvel");
    // Qt derives default settings and data folders from these two names, so changing either moves
    // them.
    QCoreApplication::setApplicationName(product);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel Software"));
    VBApp::SetTitle(product);
    VBVersionInfo::SetProductName(product);
    VBVersionInfo::SetCompanyName(QStringLiteral("Quorvel Software"));
    VBVersionInfo::SetComments(QStringLiteral("Time and billing from your calendar"));
    VBVersionInfo::SetLegalCopyright(QStringLiteral("Copyright (C) 2026 Quorvel Software"));
    VBVersionInfo::SetLegalTrademarks(
        QStringLiteral("Calendar product names are trademarks of their owners."));
}
