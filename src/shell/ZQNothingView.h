#pragma once

#include "ui/UIView.h"

class UIImageView;

// The picture shown in an empty list ("img_87"), kept in the middle of the
// view whatever room it is given: a table shows it in the room below its
// header (UITableView::BackgroundPlacement). Screens may replace the picture.
class ZQNothingView final : public UIView {
    Q_OBJECT
public:
    explicit ZQNothingView(const QRectF& frame, QWidget* parent = nullptr);

    UIImageView* iMageView() const;

    void layoutSubviews() override;

private:
    UIImageView* imageView_ = nullptr;
};
