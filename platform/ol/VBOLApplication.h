#pragma once

#include "VBOLNameSpace.h"

#include <QString>

// The stand-in for the calendar program's application object ("Outlook.Application"). It
// finds its store when the namespace is first asked for (see VBOLStore::FindRoot).
class VBOLApplication : public VBObject
{
public:
    QString TypeName() const override { return QStringLiteral("Application"); }

    // "MAPI" gives the namespace, the same one on every call. Raises for another name and when
    // the store's root folder is missing.
    VBOLNameSpaceRef GetNamespace(const QString &type);

private:
    VBOLNameSpaceRef m_nameSpace;
};

// Makes "Outlook.Application" creatable by class name (VBComponents). Call it once at start-up.
void RegisterOutlookStandIn();
