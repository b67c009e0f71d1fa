#pragma once

#include "CVBProps.h"

// Standard properties and their columns shared by several bag types: a caption, one date, a
// date range, and the hours and money of bill items. Each add routine has a column routine
// that must run after some bag of the type received the keys.
bool g_VBPropsAddDefaultBase(CVBProps &rVBProps);
bool g_VBPropInfosSetDefaultBase(CVBProps &rVBProps);
bool g_VBPropsAddDefaultDate(CVBProps &rVBProps);
bool g_VBPropInfosSetDefaultDate(CVBProps &rVBProps);
bool g_VBPropsAddDefaultDateRange(CVBProps &rVBProps);
bool g_VBPropInfosSetDefaultDateRange(CVBProps &rVBProps);
bool g_VBPropsAddDefaultBillItem(CVBProps &rVBProps);
bool g_VBPropInfosSetDefaultBillItem(CVBProps &rVBProps);

// The text of a key written in the program, made once per thread: the bags of a type then share
// the texts of their keys instead of each holding copies.
QString g_VBPropKeyText(const char *sKey);
