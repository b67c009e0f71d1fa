#pragma once

#include <QString>

// What the program knows of its application: the executable's folder (no trailing "/") and name
// (no extension), the title, the help file's name and the build's version numbers. Running()
// describes this process; callers that need another, such as tests, fill one themselves.
struct VBAppInfo
{
    QString Path;
    QString EXEName;
    QString Title;
    QString HelpFile = QStringLiteral("qv_help.html");
    int Major = 0;
    int Minor = 0;
    int Revision = 0;

    // The one version text every window shows: major, minor and revision, as the build sets them.
    QString Version() const;

    static VBAppInfo Running();
};
