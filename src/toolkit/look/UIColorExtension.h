#pragma once

#include <QColor>
#include <QString>
#include <optional>

// Colours of the screen framework from hex texts and 0-255 components.
namespace UIColorExtension {

// "#1cbf9b", "1cbf9b", "0X1CBF9B" (blanks around allowed) → the colour;
// any other text (fewer or more than six digits) → nothing.
std::optional<QColor> colorWithHexString(const QString& text);
// red/255, green/255, blue/255; the alpha is 0..1 as given.
QColor colorWith255Red(double red, double green, double blue, double alpha);

} // namespace UIColorExtension
