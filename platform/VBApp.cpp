/*
 * Tells the running program's title, location and version; the title is the one part that can be
 * set, and an empty one falls back to the executable's name.
 */
#include "VBApp.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace VBApp {

namespace {

QString &TitleSlot()
{
    static QString title;
    return title;
}

QFileInfo Executable()
{
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath());
    // Before the application object exists, the path is read from the link Linux keeps to the
    // running executable.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
}

} // namespace

QString Title()
{
    return TitleSlot().isEmpty() ? EXEName() : TitleSlot();
}

void SetTitle(const QString &title)
{
    TitleSlot() = title;
}

QString Path()
{
    return Executable().absolutePath();
}

QString EXEName()
{
    // Cuts only the last extension: "a.b.c" gives "a.b".
    return Executable().completeBaseName();
}

int Major()
{
    return QUORVEL_VERSION_MAJOR;
}

int Minor()
{
    return QUORVEL_VERSION_MINOR;
}

int Revision()
{
    return QUORVEL_VERSION_PATCH;
}

} // namespace VBApp
