/*
 * Turns hex texts and 0-255 components into QColor. colorFromHex strips the prefixes, splits the
 * digits into three pairs and hands their values to colorFrom255, which scales and clamps them. A
 * text of the wrong length gets the answer chosen in HexOptions.
 */
#include "toolkit/look/ColorParsing.h"

#include <algorithm>

namespace {

constexpr qsizetype kDigits = 6;

// The value of an upper-case hexadecimal digit, -1 for any other character.
int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// The value of the pair's leading hexadecimal digits (0 without any).
int readPair(QStringView pair)
{
    int value = 0;
    for (const QChar c : pair) {
        const int digit = hexDigit(c);
        if (digit < 0)
            break;
        // "1C" gives 1 * 16 + 12 = 28.
        value = value * 16 + digit;
    }
    return value;
}

std::optional<QColor> invalidColor(ColorParsing::InvalidColor invalid)
{
    switch (invalid) {
    case ColorParsing::InvalidColor::White:
        return QColor::fromRgbF(1, 1, 1, 1);
    case ColorParsing::InvalidColor::Black:
        return QColor::fromRgbF(0, 0, 0, 1);
    case ColorParsing::InvalidColor::None:
        break;
    }
    return std::nullopt;
}

float channel(double value)
{
    // 51 gives 0.2, 300 gives 1 and -5 gives 0, so fromRgbF gets values in its range.
    return std::clamp(static_cast<float>(value / 255.0), 0.0f, 1.0f);
}

} // namespace

namespace ColorParsing {

std::optional<QColor> colorFromHex(const QString& text, const HexOptions& options)
{
    QString hex = text.trimmed().toUpper();
    if (hex.size() < kDigits)
        return invalidColor(options.invalid);
    // The order decides what is accepted: "0X#1CBF9B" loses both prefixes, while "#0X1CBF9B" keeps
    // its "0X" and fails the length test.
    if (options.acceptsZeroX && hex.startsWith(QLatin1String("0X")))
        hex.remove(0, 2);
    if (hex.startsWith(u'#'))
        hex.remove(0, 1);
    if (hex.size() != kDigits)
        return invalidColor(options.invalid);
    const QStringView digits(hex);
    // "1CBF9B" becomes 28, 191 and 155.
    return colorFrom255(readPair(digits.mid(0, 2)), readPair(digits.mid(2, 2)),
                        readPair(digits.mid(4, 2)), 1.0);
}

QColor colorFrom255(double red, double green, double blue, double alpha)
{
    return QColor::fromRgbF(channel(red), channel(green), channel(blue),
                            std::clamp(static_cast<float>(alpha), 0.0f, 1.0f));
}

} // namespace ColorParsing
