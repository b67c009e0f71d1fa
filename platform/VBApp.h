#pragma once

#include <QString>

// The running program's identity as the platform knows it: title, folder, executable name and
// the version numbers of the build.
namespace VBApp {

QString Title();
void SetTitle(const QString &title);
QString Path();    // folder of the executable, without a trailing separator
QString EXEName(); // file name of the executable without its extension
int Major();
int Minor();
int Revision();

} // namespace VBApp
