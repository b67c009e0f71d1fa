/*
 * Converts between twips and pixels and reads or sets widget geometry in twips. Every conversion
 * goes through TwipsPerPixel, which asks the primary screen anew at each call. The setters check
 * the widget first, then the size, and only then touch the geometry.
 */
#include "VBTwips.h"

#include "VBError.h"
#include "VBObject.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace {

// Zero is allowed. Callers that set one dimension pass 0 for the other, so only theirs is tested.
void NeedSize(double width, double height)
{
    // Local, as other sources built in one unit with this one have a constant of that name.
    constexpr int vbErrInvalidPropertyValue = 380;
    if (width < 0 || height < 0)
        VBRaise(vbErrInvalidPropertyValue, QStringLiteral("VBTwips"),
                QStringLiteral("Invalid property value"));
}

} // namespace

namespace VBTwips {

double DotsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 0.0;
    // Never zero or negative, as TwipsPerPixel divides by it.
    return dpi > 0 ? dpi : 96.0;
}

double AverageCharTwips(const QFont &font)
{
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // An advance of 364 pixels over the 52 letters gives 7 pixels, which is 105 twips at 96 dots
    // per inch.
    return FromPixels(QFontMetricsF(font).horizontalAdvance(letters) / letters.size());
}

double TwipsPerPixel()
{
    return TwipsPerInch / DotsPerInch();
}

int ToPixels(double twips)
{
    // At 96 dots per inch a pixel is 15 twips: 100 twips give 6.67, so 7 pixels, which read back
    // as 105. Halves round away from zero.
    return static_cast<int>(std::lround(twips / TwipsPerPixel()));
}

double FromPixels(double pixels)
{
    return pixels * TwipsPerPixel();
}

double Left(const QWidget *w)
{
    return FromPixels(VBNeed(w).x());
}

double Top(const QWidget *w)
{
    return FromPixels(VBNeed(w).y());
}

double Width(const QWidget *w)
{
    return FromPixels(VBNeed(w).width());
}

double Height(const QWidget *w)
{
    return FromPixels(VBNeed(w).height());
}

void Move(QWidget *w, double left, double top, double width, double height)
{
    VBNeed(w);
    NeedSize(width, height);
    w->setGeometry(ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height));
}

void SetLeft(QWidget *w, double left)
{
    // The other coordinate stays in pixels throughout, so it picks up no rounding.
    VBNeed(w).move(ToPixels(left), w->y());
}

void SetTop(QWidget *w, double top)
{
    VBNeed(w).move(w->x(), ToPixels(top));
}

void SetWidth(QWidget *w, double width)
{
    VBNeed(w);
    NeedSize(width, 0);
    w->resize(ToPixels(width), w->height());
}

void SetHeight(QWidget *w, double height)
{
    VBNeed(w);
    NeedSize(0, height);
    w->resize(w->width(), ToPixels(height));
}

} // namespace VBTwips
