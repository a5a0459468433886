/*
 * Reads six-digit hex text as a colour and makes images resizable within cap insets.
 */
#include "photos/QMUtil.h"

#include "toolkit/look/ColorParsing.h"
#include "ui/UIImage.h"

QColor QMUtil::getColor(const QString& text)
{
    ColorParsing::HexOptions options;
    options.acceptsZeroX = false;
    options.invalid = ColorParsing::InvalidColor::Black;
    // Only the first six characters count, and text that gives no colour becomes black.
    return ColorParsing::colorFromHex(text.left(6), options).value_or(QColor(Qt::black));
}

UIImage QMUtil::stretchImage(const UIImage& image, const QMarginsF& capInsets, int resizingMode)
{
    Q_UNUSED(resizingMode);
    return image.resizableImage(capInsets);
}
