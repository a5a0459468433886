#pragma once

#include "ui/UILabel.h"

// A label that always wraps over as many lines as its text needs; its
// height comes from whoever lays it out.
class UIAutoHeightLabel final : public UILabel {
    Q_OBJECT
public:
    using UILabel::UILabel;

    void layoutSubviews() override;
};
