#pragma once

#include "VBObject.h"

#include <QString>
#include <functional>

// The components that can be created by class name, standing in for the calendar programs'
// automation objects. Each stand-in registers its factory once.
namespace VBComponents {

using Factory = std::function<VBObjectRef()>;

void Register(const QString &className, const Factory &factory);
void Unregister(const QString &className);
// Raises "ActiveX component can't create object" when no factory is registered or the
// factory gives nothing.
VBObjectRef Create(const QString &className);

} // namespace VBComponents
