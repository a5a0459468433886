/*
 * Builds a label from five look settings in one call, leaving text and every other setting to the
 * caller; no parent is passed, so the caller must place the label.
 */
#include "toolkit/views/UILabelBrieingfExtension.h"

#include "ui/UILabel.h"

namespace UILabelBrieingfExtension {

UILabel* labelWithFrame(const QRectF& frame, NSTextAlignment textAlignment, const QColor& textColor,
                        const QFont& font, const QColor& backgroundColor)
{
    auto* label = new UILabel(frame);
    label->setTextAlignment(textAlignment);
    label->setTextColor(textColor);
    label->setFont(font);
    label->setBackgroundColor(backgroundColor);
    return label;
}

} // namespace UILabelBrieingfExtension
