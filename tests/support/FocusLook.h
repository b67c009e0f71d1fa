#pragma once

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>

// How many pixels of a control changed between its look without and with the focus by a
// contrast of at least 3:1, the least by which a focus indicator stands out (WCAG 2.2, 2.4.13).
inline int FocusPixels(const QImage &without, const QImage &with)
{
    const auto luminance = [](QRgb rgb) {
        const auto linear = [](int c) {
            const double s = c / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) +
               0.0722 * linear(qBlue(rgb));
    };
    const QImage a = without.convertToFormat(QImage::Format_RGB32);
    const QImage b = with.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size())
        return 0;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const double la = luminance(a.pixel(x, y)), lb = luminance(b.pixel(x, y));
            if ((std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05) >= 3.0)
                ++count;
        }
    }
    return count;
}
