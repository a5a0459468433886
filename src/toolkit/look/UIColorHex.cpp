/*
 * Forwards hex texts to ColorParsing, with "0X" accepted and nothing for invalid ones.
 */
#include "toolkit/look/UIColorHex.h"

#include "toolkit/look/ColorParsing.h"

namespace UIColorHex {

std::optional<QColor> colorWithHexStr(const QString& text)
{
    return ColorParsing::colorFromHex(text, {true, ColorParsing::InvalidColor::None});
}

} // namespace UIColorHex
