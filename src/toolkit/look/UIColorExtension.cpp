/*
 * Forwards to ColorParsing, accepting a "0X" prefix and giving nothing for an invalid text, so
 * callers must test the result.
 */
#include "toolkit/look/UIColorExtension.h"

#include "toolkit/look/ColorParsing.h"

namespace UIColorExtension {

std::optional<QColor> colorWithHexString(const QString& text)
{
    return ColorParsing::colorFromHex(text, {true, ColorParsing::InvalidColor::None});
}

QColor colorWith255Red(double red, double green, double blue, double alpha)
{
    return ColorParsing::colorFrom255(red, green, blue, alpha);
}

} // namespace UIColorExtension
