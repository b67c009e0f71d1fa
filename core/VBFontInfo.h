#pragma once

#include <QString>
#include <QtGlobal>

// A window's font as the settings file keeps it. Bold and Weight describe one thing: loading a
// font sets the weight with the bold flag (700 or 400) and the flag with the weight (bold above
// 500), the weight last.
struct VBFontInfo
{
    QString Name;
    double Size = 8.25; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeThrough = false;
    qint16 Weight = 400;

    bool operator==(const VBFontInfo &) const = default;
};
