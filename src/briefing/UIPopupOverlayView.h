#pragma once

#include "ui/UIView.h"

#include <functional>

// The dimmed layer under a bottom popup: black at alpha 0.3 over the whole
// window. Every touch that begins on it goes to its callback. Main thread.
class UIPopupOverlayView final : public UIView {
    Q_OBJECT
public:
    using Touches = std::function<void(const UITouch& touch)>;
    static constexpr double kDimAlpha = 0.3;

    UIPopupOverlayView(const QRectF& frame, Touches touches, QWidget* parent = nullptr);
    ~UIPopupOverlayView() override;

    static UIPopupOverlayView* initWithFrame(const QRectF& frame, Touches touches);

    void touchesBegan(const UITouch& touch) override;

    Touches touch;
};
