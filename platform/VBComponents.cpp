/*
 * Makes objects by class name through one table of factories for the whole program, whose keys are
 * case-folded.
 */
#include "VBComponents.h"

#include "VBText.h"

#include <QHash>

namespace VBComponents {

namespace {

QHash<QString, Factory> &Registry()
{
    // Made on first use, so a registration during static initialisation already finds it.
    static QHash<QString, Factory> registry;
    return registry;
}

} // namespace

void Register(const QString &className, const Factory &factory)
{
    // A later registration of the same name replaces the earlier.
    Registry().insert(VBText::FoldCase(className), factory);
}

void Unregister(const QString &className)
{
    Registry().remove(VBText::FoldCase(className));
}

VBObjectRef Create(const QString &className)
{
    const auto it = Registry().constFind(VBText::FoldCase(className));
    VBObjectRef obj;
    // Calling an empty std::function would throw.
    if (it != Registry().constEnd() && it.value())
        obj = it.value()();
    if (!obj)
        VBRaise(vbErrCantCreate, className);
    return obj;
}

} // namespace VBComponents
