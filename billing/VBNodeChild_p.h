#pragma once

#include "CVBProps.h"
#include "VBCollection.h"

#include <QString>

// The related child under a key, without the report that a failed look-up makes.
inline CVBPropsRef VBNodeChildUnder(const CVBProps &rVBProps, const QString &sKey)
{
    const VBCollectionRef &children = rVBProps.CollRelatedVBProps();
    if (!children || !children->HasKey(sKey))
        return nullptr;
    return children->Item(VBVariant(sKey)).ToObjectAs<CVBProps>();
}
