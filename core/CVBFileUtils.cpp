/*
 * Checks a path through Qt; an empty name or a failure gives false.
 */
#include "CVBFileUtils.h"

#include <QFileInfo>

bool CVBFileUtils::IsFileExisting(const QString &sFileName) const
{
    return Trap(false, [&] { return !sFileName.isEmpty() && QFileInfo(sFileName).isFile(); });
}
