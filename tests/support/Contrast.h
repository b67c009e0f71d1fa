#pragma once

// Whether what a widget paints can be read: the contrast of two colours as WCAG 2 defines it,
// a dark desktop to paint under, and the colours a grabbed picture shows.

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>

// Relative luminance (WCAG 2): each sRGB channel made linear, weighted by the eye's response.
inline double RelativeLuminance(const QColor &c)
{
    const auto linear = [](int channel) {
        const double s = channel / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

// Contrast ratio (WCAG 2): (L1 + 0.05) / (L2 + 0.05), L1 the lighter; 1 to 21. Body text needs
// 4.5.
inline double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of the area show: its background.
inline QColor CommonColour(const QImage &image, QRect area = QRect())
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    area = area.isNull() ? rgb.rect() : area.intersected(rgb.rect());
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[rgb.pixel(x, y)];
    QRgb common = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), common = it.key();
    return QColor(common);
}

// The pixel of the area that stands out most from `back`: the core of its letters.
inline QColor StandOutColour(const QImage &image, const QColor &back, QRect area = QRect())
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    area = area.isNull() ? rgb.rect() : area.intersected(rgb.rect());
    QColor best = back;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(rgb.pixel(x, y));
            if (ContrastRatio(c, back) > ContrastRatio(best, back))
                best = c;
        }
    return best;
}

// A dark palette as users give the Fusion style one: light text on dark grey, a blue highlight.
inline QPalette DarkPalette()
{
    QPalette p(QColor(53, 53, 53));
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    p.setColor(QPalette::ToolTipBase, QColor(25, 25, 25));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return p;
}

// The application on the Fusion style with the given palette (its own standard one when none),
// for the life of the object; the style and palette it had come back after.
class FusionDesktop
{
public:
    explicit FusionDesktop(const QPalette *palette = nullptr)
        : m_style(QApplication::style()->name())
        , m_palette(QApplication::palette())
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(palette ? *palette : QApplication::style()->standardPalette());
    }
    ~FusionDesktop()
    {
        QApplication::setStyle(QStyleFactory::create(m_style));
        QApplication::setPalette(m_palette);
    }
    FusionDesktop(const FusionDesktop &) = delete;
    FusionDesktop &operator=(const FusionDesktop &) = delete;

private:
    QString m_style;
    QPalette m_palette;
};
