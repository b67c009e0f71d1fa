#pragma once

class QFont;
class QWidget;

// Lengths on screen are kept in twips (1440 per inch) wherever a rule or a stored value needs
// them; widgets work in pixels. This is the one place that converts, by the screen's logical
// dots per inch.
namespace VBTwips {

constexpr double TwipsPerInch = 1440.0;

double DotsPerInch(); // the primary screen's logical dots per inch; 96 without a screen
double TwipsPerPixel();
int ToPixels(double twips); // rounded to the nearest pixel
double FromPixels(double pixels);

// The designed places and widths suit the design's 8-point dialog font: its line height and
// the average width of its letters, in twips.
constexpr double DesignLineTwips = 195;
constexpr double DesignCharTwips = 90;
// The average width of the font's letters in twips, over the alphabet, as the platform measures
// a dialog font.
double AverageCharTwips(const QFont &font);

// A widget's position (in its parent) and size in twips.
double Left(const QWidget *w);
double Top(const QWidget *w);
double Width(const QWidget *w);
double Height(const QWidget *w);

// Moves and sizes a widget in twips. A negative width or height raises Invalid property
// value (380) and changes nothing, as the platform's controls do.
void Move(QWidget *w, double left, double top, double width, double height);
void SetLeft(QWidget *w, double left);
void SetTop(QWidget *w, double top);
void SetWidth(QWidget *w, double width);
void SetHeight(QWidget *w, double height);

} // namespace VBTwips
