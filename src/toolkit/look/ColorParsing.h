#pragma once

#include <QColor>
#include <QString>
#include <optional>

// The one reader of hexadecimal colour texts ("#1cbf9b") and of 0-255
// components behind the colour helpers. Each helper keeps its own accepted
// prefixes and its own answer to an invalid text through HexOptions.
// Stateless; any thread.
namespace ColorParsing {

// What a helper gives for a text that is no colour.
enum class InvalidColor { None, White, Black };

struct HexOptions {
    // A leading "0X" (any case) is dropped before a leading "#".
    bool acceptsZeroX = true;
    InvalidColor invalid = InvalidColor::None;
};

// Trims blanks and line breaks, upper-cases, drops the accepted prefixes and
// reads exactly six hex digits as red, green and blue (alpha 1). Each pair
// is read from its leading hex digits ("1G" reads 1; a pair with none reads
// 0). An invalid text gives the option's answer: nothing, white or black.
std::optional<QColor> colorFromHex(const QString& text, const HexOptions& options);

// red/255, green/255, blue/255 and the alpha as given (kept within 0..1,
// which is all a colour can draw).
QColor colorFrom255(double red, double green, double blue, double alpha);

} // namespace ColorParsing
