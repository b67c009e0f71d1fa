#include "BVBQtServices.h"

#include "FVBLogon.h"
#include "VBDoEvents.h"
#include "VBMsgBox.h"
#include "VBQtMsgBoxProvider.h"

#include <QCoreApplication>

void InstallQtServices()
{
    static VBQtMsgBoxProvider provider;
    VBMsgBox::SetProvider(&provider);
    InstallLogonForm();
    VBDoEvents::SetHook([] { QCoreApplication::processEvents(); });
}
