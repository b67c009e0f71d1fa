#include "BVBQtServices.h"

#include "VBDoEvents.h"
#include "VBMsgBox.h"
#include "VBQtMsgBoxProvider.h"

#include <QCoreApplication>

void InstallQtServices()
{
    static VBQtMsgBoxProvider provider;
    VBMsgBox::SetProvider(&provider);
    VBDoEvents::SetHook([] { QCoreApplication::processEvents(); });
}
