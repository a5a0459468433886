#pragma once

#include "ui/UIView.h"

class UIButton;
class UILabel;

// The head of one deal's payments in the user's payment list, 35 high and
// white: the deal's name on the left, "已回款…" on the right before an
// arrow (a picture only), a line along the bottom from x 10.
class ZQMyPaymentListSectionView final : public UIView {
    Q_OBJECT
public:
    static constexpr double kHeight = 35;

    explicit ZQMyPaymentListSectionView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQMyPaymentListSectionView() override;

    UILabel* nameLable() const { return nameLable_; }
    UILabel* moneyLable() const { return moneyLable_; }
    UIButton* arrow() const { return arrow_; }

    void layoutSubviews() override;

private:
    UILabel* nameLable_ = nullptr;
    UILabel* moneyLable_ = nullptr;
    UIButton* arrow_ = nullptr;
    UIView* line_ = nullptr;
};
