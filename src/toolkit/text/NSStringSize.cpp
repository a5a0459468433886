/*
 * Forwards text measuring to TextMeasure; the height of 0 passed with maxW stands for an unlimited
 * height.
 */
#include "toolkit/text/NSStringSize.h"

#include "ui/TextMeasure.h"

namespace NSStringSize {

QSizeF sizeWithText(const QString& text, const QFont& font, double maxW)
{
    return TextMeasure::boundingSize(text, font, QSizeF(maxW, 0));
}

QSizeF sizeWithText(const QString& text, const QFont& font)
{
    return TextMeasure::sizeOfText(text, font);
}

} // namespace NSStringSize
