#pragma once

#include "ui/NSAttributedString.h"

#include <QColor>
#include <QFont>
#include <QRectF>

class UILabel;

// A label in one call.
namespace UILabelBrieingfExtension {

// A new label with the frame, alignment, text colour, font and background;
// nothing else is set.
UILabel* labelWithFrame(const QRectF& frame, NSTextAlignment textAlignment, const QColor& textColor,
                        const QFont& font, const QColor& backgroundColor);

} // namespace UILabelBrieingfExtension
