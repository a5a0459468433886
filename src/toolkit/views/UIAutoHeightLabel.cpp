/*
 * Lifts the label's line limit again after each base layout pass.
 */
#include "toolkit/views/UIAutoHeightLabel.h"

void UIAutoHeightLabel::layoutSubviews()
{
    UILabel::layoutSubviews();
    setNumberOfLines(0);
}
