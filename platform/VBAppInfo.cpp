/*
 * Fills a record of this process from VBApp's answers at the moment of the call; a title set later
 * does not reach a record already made.
 */
#include "VBAppInfo.h"

#include "VBApp.h"

QString VBAppInfo::Version() const
{
    return QStringLiteral("%1.%2.%3").arg(Major).arg(Minor).arg(Revision);
}

VBAppInfo VBAppInfo::Running()
{
    VBAppInfo app;
    app.Path = VBApp::Path();
    app.EXEName = VBApp::EXEName();
    app.Title = VBApp::Title();
    app.Major = VBApp::Major();
    app.Minor = VBApp::Minor();
    app.Revision = VBApp::Revision();
    return app;
}
