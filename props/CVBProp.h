#pragma once

#include "VBVariant.h"

#include <QString>

// One property of a bag.
struct CVBProp
{
    QString Key;
    VBVariant Value;
    bool IsDirty = false;
};
