#pragma once

#include "ui/UIView.h"

#include <functional>

class UIButton;
class UILabel;

// The summary (step kind 0) or plan (step kind 1) of a briefing: a coloured
// bar, the title for the briefing's kind ("今日总结", "明年计划"...), a bullet
// and the text, "未填写。" when there is none. Where folding is allowed, a
// text taller than 70 points shows cut to 70 with "展开", or whole with
// "回收". Every fill sets the block's own height.
class ZQBriefingPlanView final : public UIView {
    Q_OBJECT
public:
    static constexpr double kFoldHeight = 70;
    static constexpr double kMinimumTextHeight = 35;
    static constexpr double kTextFontSize = 13;

    explicit ZQBriefingPlanView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQBriefingPlanView() override;

    qint64 iPlanType = 0;
    qint64 iBriefingType = 0;
    // The text shows unfolded.
    bool isLaunched = false;
    // Folding is allowed.
    bool isShowLaunchBtn = false;
    // The fold button was pressed; receives the new isLaunched.
    std::function<void(bool launched)> backRelodate;

    void setViewBrienfingPlanType(qint64 planType, qint64 briefingType, const QString& text);
    static QString brienfingPlanType(qint64 planType, qint64 briefingType);
    void clickedLaunched();

    UIView* lineColorView() const { return lineColorView_; }
    UILabel* label() const { return label_; }
    UILabel* iTitleLabel() const { return iTitleLabel_; }
    UIButton* iLaunchedBtn() const { return iLaunchedBtn_; }
    UIView* lineNexHorView() const { return lineNexHorView_; }

private:
    UIView* lineColorView_ = nullptr;
    UILabel* label_ = nullptr;
    UIView* lineHorView_ = nullptr;
    UIView* lineVertiaclView_ = nullptr;
    UIButton* iSelectBtn_ = nullptr;
    UILabel* iTitleLabel_ = nullptr;
    UIView* lineNexHorView_ = nullptr;
    UIButton* iLaunchedBtn_ = nullptr;
};
