/*
 * Creates timeline buttons as custom-type buttons with no target data set.
 */
#include "kits/timeline/YMButton.h"

YMButton::YMButton(QWidget* parent)
    : UIButton(ButtonType::Custom, parent)
{
}
