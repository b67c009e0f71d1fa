#pragma once

#include "VBDate.h"
#include "VBVariant.h"

#include <QString>

// The platform's value formatting and parsing, by the current regional settings.
namespace VBFormat {

// Formats a value with a named format ("General Number", "Standard", "Currency", "Percent",
// "Yes/No", "Short Date", "Medium Date", "Long Date", "General Date", "Short Time",
// "Long Time"); "" or an unknown name gives the value's plain text. Empty gives "".
QString Format(const VBVariant &value, const QString &format = QString());

// Plain text of a number as the platform writes it: up to 15 significant digits, the regional
// decimal separator, no grouping.
QString NumberText(double value, int significantDigits = 15);
QString DateText(const VBDate &date); // "General Date"

bool ParseNumber(const QString &text, double *out);
bool ParseDate(const QString &text, VBDate *out);
bool IsNumeric(const QString &text);
bool IsDate(const QString &text);

} // namespace VBFormat
