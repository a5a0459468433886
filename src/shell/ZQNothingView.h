#pragma once

#include "ui/UIView.h"

class UIImageView;

// The picture shown in an empty list ("img_87"), centred across the screen
// and a tab bar's height above the middle of the view. Screens may replace
// the picture.
class ZQNothingView final : public UIView {
    Q_OBJECT
public:
    explicit ZQNothingView(const QRectF& frame, QWidget* parent = nullptr);

    UIImageView* iMageView() const;

private:
    UIImageView* imageView_ = nullptr;
};
