/*
 * Lifts the label's line limit after each base layout pass.
 */
#include "toolkit/UIAutoHeightLabel.h"

void UIAutoHeightLabel::layoutSubviews()
{
    UILabel::layoutSubviews();
    setNumberOfLines(0);
}
