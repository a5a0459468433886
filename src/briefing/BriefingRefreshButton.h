#pragma once

#include "ui/UIButton.h"

#include <functional>

// The "加载失败，重新加载" button offered when a period's figures could not be
// loaded. It is invisible (alpha 0, so it takes no touch and what lies under
// it stays reachable) until showBtn() fades it in; dismissBtn() fades it
// out. A tap shades it while pressed and calls the callback; it never hides
// itself, its owner does. Main thread.
class BriefingRefreshButton final : public UIButton {
    Q_OBJECT
public:
    using TouchUpInSideBlock = std::function<void()>;
    static constexpr double kFadeDuration = 1.0;
    static constexpr double kRestingShade = 0.7;
    static constexpr double kPressedShade = 0.6;
    static constexpr double kCornerRadius = 5;
    static constexpr double kFontSize = 15;

    // The button is useless without its callback, so there is no way to make
    // one without it.
    BriefingRefreshButton(const QRectF& frame, TouchUpInSideBlock callBack, QWidget* parent = nullptr);
    explicit BriefingRefreshButton(const QRectF& frame) = delete;
    ~BriefingRefreshButton() override;

    static BriefingRefreshButton* initWithFrame(const QRectF& frame, TouchUpInSideBlock touchUpInSide);

    // Fade in / out over kFadeDuration; nothing when already shown / hidden.
    // The flag changes as the fade starts.
    void showBtn();
    void dismissBtn();
    bool isShow() const { return isShow_; }

    void touchDown(UIButton* sender);
    void touchUpInSide(UIButton* sender);

    TouchUpInSideBlock touchCallBack;

private:
    bool isShow_ = false;
};
