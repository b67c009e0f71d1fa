#include "VBOLApplication.h"

#include "VBComponents.h"
#include "VBOLStore.h"
#include "VBText.h"

VBOLNameSpaceRef VBOLApplication::GetNamespace(const QString &type)
{
    if (!VBText::EqualsNoCase(type, QStringLiteral("MAPI")))
        VBRaise(vbErrInvalidCall, TypeName(),
                QStringLiteral("There is no namespace \"%1\"; only \"MAPI\"").arg(type));
    if (!m_nameSpace) {
        auto store = std::make_shared<const VBOLStore>(VBOLStore::FindRoot());
        store->NeedRoot();
        m_nameSpace = std::make_shared<VBOLNameSpace>(store);
    }
    return m_nameSpace;
}

void RegisterOutlookStandIn()
{
    VBComponents::Register(QStringLiteral("Outlook.Application"),
                           [] { return std::make_shared<VBOLApplication>(); });
}
