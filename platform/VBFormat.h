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

// A number as its writer meant it, in any region: "87.50" and "87,50" are 87.5 everywhere,
// "1,234.5", "1.234,5", "1'234.5", "1'234,5", "1 234,5" (with a no-break space) and
// "1.234.567" mean what they say wherever they are read, and so do the Indian "12,34,567" and
// "1234.567,25" of regions that group from five digits on; a separator met once before exactly
// three digits ("1.234", "1000.000") is read by the region, and such a text is ambiguous. Marks
// that do not part groups ("12'34") make no number. The currency symbol, a sign before or after
// (the hyphen or U+2212), brackets and an exponent may go with it.
bool ParseNumber(const QString &text, double *out);
// The same number as a plain decimal ("-1234.5", "1.5e3"); *isAmbiguous (if given) tells a
// text that a writer of the other convention would have meant otherwise, in any region.
bool PlainNumberText(const QString &text, QString *plain, bool *isAmbiguous = nullptr);
// The apostrophes that group thousands the Swiss way: as people type it ('), and as typesetting
// and Swiss regions write it (U+2019, and U+02BC, which looks the same).
bool IsGroupApostrophe(QChar c);
// The marks that group digits in every region and part decimals in none: the apostrophes, and
// the no-break spaces (U+00A0, and U+202F, which French regions write).
bool IsGroupMark(QChar c);
// A minus sign as typed, or as typeset (U+2212, which Nordic and other regions write).
bool IsMinusSign(QChar c);
bool ParseDate(const QString &text, VBDate *out);
bool IsNumeric(const QString &text);
bool IsDate(const QString &text);

} // namespace VBFormat
