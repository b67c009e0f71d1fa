/*
 * Turns both slashes into '/', then into the system's separator.
 */
#include "VBShownPath.h"

#include <QDir>

QString VBShownPath(const QString &sPath)
{
    return QDir::toNativeSeparators(QString(sPath).replace(u'\\', u'/'));
}
