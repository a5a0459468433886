#pragma once

#include "pickers/ZQSelectListViewController.h"
#include "ui/UIButton.h"

// The submit button in a colleague picker's strip of chosen persons; null
// while the strip is not shown.
inline UIButton* pickerSubmitButton(ZQSelectListViewController* picker)
{
    UIView* bar = picker ? picker->iTableFooterView() : nullptr;
    if (!bar)
        return nullptr;
    for (UIView* child : bar->subviews())
        if (auto* button = qobject_cast<UIButton*>(child))
            return button;
    return nullptr;
}
