#pragma once

#include <QRectF>

class UILabel;

// Title and subtitle labels on a clear background.
namespace UILabelExtendsText {

// Bold system font of 18 points, the label's default text colour.
UILabel* initWithFrameTitle(const QRectF& frame);
// System font of 14 points, grey 170.
UILabel* initWithFrameSubTitle(const QRectF& frame);

} // namespace UILabelExtendsText
