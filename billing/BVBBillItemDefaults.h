#pragma once

#include "CVBProps.h"

// The hours and money of a bill item, which the bill item, its groups and the accounts carry.
// The column routine must run after some bag of the type received the keys.
bool g_VBPropsAddDefaultBillItem(CVBProps &rVBProps);
bool g_VBPropInfosSetDefaultBillItem(CVBProps &rVBProps);
