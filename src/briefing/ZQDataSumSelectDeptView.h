#pragma once

#include "ui/UIView.h"

#include <functional>

class UIButton;
class UIImageView;
class UILabel;

// The data summary's top row: the scope's round picture, its name and an
// arrow; a tap anywhere on it calls backSelect.
class ZQDataSumSelectDeptView final : public UIView {
    Q_OBJECT
public:
    static constexpr double kImageSide = 30;

    explicit ZQDataSumSelectDeptView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQDataSumSelectDeptView() override;

    UIImageView* iImageView() const { return iImageView_; }
    UILabel* iNameLabel() const { return iNameLabel_; }
    UIButton* iArrowBtn() const { return iArrowBtn_; }
    std::function<void()> backSelect;

    void selectBtn();

private:
    UIImageView* iImageView_ = nullptr;
    UILabel* iNameLabel_ = nullptr;
    UIButton* iArrowBtn_ = nullptr;
};
