#pragma once

#include "CVBProps.h"

#include <functional>
#include <initializer_list>
#include <source_location>

// Standard properties and their columns shared by several bag types: a caption, one date and a
// date range. Each add routine has a column routine that must run after some bag of the type
// received the keys.
bool g_VBPropsAddDefaultBase(CVBProps &rVBProps);
bool g_VBPropInfosSetDefaultBase(CVBProps &rVBProps);
bool g_VBPropsAddDefaultDate(CVBProps &rVBProps);
bool g_VBPropInfosSetDefaultDate(CVBProps &rVBProps);
bool g_VBPropsAddDefaultDateRange(CVBProps &rVBProps);
bool g_VBPropInfosSetDefaultDateRange(CVBProps &rVBProps);

// The steps of the routines that set a bag type's defaults, for those of later layers too.
namespace VBPropsDefaults {

// Adds every key, empty; every add is attempted and the results are combined.
bool AddAll(CVBProps &rVBProps, std::initializer_list<QString> keys);
// Runs a column routine's body; a failure is raised as an assertion under the calling routine's
// name on a reporter made for that one report, which no window hears, and gives false.
bool Run(const std::function<void()> &body,
         const std::source_location &where = std::source_location::current());
// Looks the column up, makes it allowed, labels it and shows it on screen and in print.
CVBPropInfo &ShownColumn(CVBProps &rVBProps, const QString &sKey, qint16 nVarType,
                         const QString &sLabel);

} // namespace VBPropsDefaults
