/*
 * Makes the labels of a figure column; each comes back without a parent and with an empty frame,
 * so the caller must add it to a view and size it.
 */
#include "kits/briefingviews/CustomDataTextView.h"

#include "ui/UILabel.h"

CustomDataTextView::CustomDataTextView(const QRectF& frame, QWidget* parent) : UIControl(frame, parent) {}

CustomDataTextView::~CustomDataTextView() = default;

UILabel* CustomDataTextView::labelWithTextColor(const QColor& textColor, const QFont& font)
{
    auto* label = new UILabel(QRectF());
    label->setTextAlignment(NSTextAlignment::Left);
    label->setTextColor(textColor);
    label->setFont(font);
    label->setMinimumScaleFactor(kMinimumScaleFactor);
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
}
