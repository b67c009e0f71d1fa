#pragma once

#include <QString>

// Choose, for a program that is or is not installed, as the tests need it to be.
namespace VBSettingsFolder {

QString ChooseFor(const QString &sProgramFolder, const QString &sEXEName,
                  const QString &sUserFolder, bool bIsInstalled, QString *sNotice);

} // namespace VBSettingsFolder
