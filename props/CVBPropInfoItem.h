#pragma once

#include "VBVariant.h"

#include <QString>

// One display item of a column: what the user changes in the explorer and the settings file
// keeps per column.
struct CVBPropInfoItem
{
    QString Key;
    VBVariant Value;
    qint16 VarType = vbString;
};
