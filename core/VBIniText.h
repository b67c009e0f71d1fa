#pragma once

#include "VBError.h"
#include "VBVariant.h"

#include <QString>

// The text a value is written as in a settings file. It is the same in every region, so that a
// change of the regional settings never changes what a stored value means: numbers with "." and
// no grouping ("7.5", "-1200", "1E-05"), as many digits as read back the same value; dates as
// yyyy-MM-dd, with " HH:mm:ss" when there is a time; Booleans "True" and "False"; texts as they
// are; Empty and Null as ""; an object as its type name. The readers (CVBString's
// VariantFromString) take these forms first and the regional ones after them.
// Raises Overflow for a number that is not finite; the caller's trap reports it.
VBRaises<QString> VBIniText(const VBVariant &value);
