/*
 * Thin wrappers that leave scaling and clamping to ColorParsing, except covert, which does not
 * clamp.
 */
#include "toolkit/look/UIColorRGBA.h"

#include "toolkit/look/ColorParsing.h"

namespace UIColorRGBA {

double covert(double value)
{
    return value / 255.0;
}

QColor colorWith255Red(double red, double green, double blue, double alpha)
{
    return ColorParsing::colorFrom255(red, green, blue, alpha);
}

QColor colorWith255White(double white, double alpha)
{
    return ColorParsing::colorFrom255(white, white, white, alpha);
}

QColor colorWithHexStringToColor(const QString& text)
{
    // Dereferencing relies on the Black option, which fills the optional for invalid texts too;
    // None would break it.
    return *ColorParsing::colorFromHex(text, {true, ColorParsing::InvalidColor::Black});
}

} // namespace UIColorRGBA
