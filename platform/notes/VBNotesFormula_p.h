#pragma once

#include "VBError.h"

#include <QString>

// The search formulas the stand-in understands: one item compared with one text, written
// Item = "text". Notes compares texts whatever their case, and an item with several values
// matches when any of them does.
struct VBNotesFormula
{
    QString item;
    QString text;

    // Raises vbErrApplication, quoting the formula, for any other formula.
    static VBRaises<VBNotesFormula> Parse(const QString &formula);
};
