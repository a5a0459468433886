#pragma once

#include "ui/UIControl.h"

class UIImageView;
class UILabel;

// The fold footer of the briefing editor's figure table: a bordered control
// reading "展开" above an arrow. Its users attach their own unfold action.
class LaunchedView final : public UIControl {
    Q_OBJECT
public:
    explicit LaunchedView(const QRectF& frame, QWidget* parent = nullptr);
    ~LaunchedView() override;

    UILabel* textLabel() const { return textLabel_; }
    UIImageView* arrowView() const { return arrowView_; }

    void layoutSubviews() override;

private:
    UILabel* textLabel_ = nullptr;
    UIImageView* arrowView_ = nullptr;
};
