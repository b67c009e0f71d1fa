#pragma once

#include "CVBPropInfos.h"
#include "CVBProps.h"

#include <QString>

// The column steps that the node types' and the settings node's columns share.
namespace VBNodeSchema {

// A missing column is a runtime error here, so that the routine reports it and stops.
inline CVBPropInfo &Col(CVBProps &node, const QString &key)
{
    return VBNeed(node.VBPropInfo(VBVariant(key)));
}

// Sets the value type and the default, and writes the default into the node as its value.
inline CVBPropInfo &Defaulted(CVBProps &node, const QString &key, qint16 type,
                              const VBVariant &value)
{
    CVBPropInfo &c = Col(node, key);
    VBNeed(node.VBPropInfos()).SetVBPropDefaultValue(node, VBVariant(key), type, value);
    return c;
}

} // namespace VBNodeSchema
