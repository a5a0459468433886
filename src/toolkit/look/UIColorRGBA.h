#pragma once

#include <QColor>
#include <QString>

// Colours from 0-255 components and from hex texts, for every screen.
namespace UIColorRGBA {

// value / 255.
double covert(double value);
// red/255, green/255, blue/255; the alpha is 0..1 as given.
QColor colorWith255Red(double red, double green, double blue, double alpha);
// A grey of white/255 with the alpha as given.
QColor colorWith255White(double white, double alpha);
// "#1cbf9b", "0x1cbf9b", "0X#1CBF9B" → the colour; an invalid text → black.
QColor colorWithHexStringToColor(const QString& text);

} // namespace UIColorRGBA
