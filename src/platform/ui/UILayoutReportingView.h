#pragma once

#include "ui/UIView.h"

#include <functional>
#include <utility>

// A plain view that calls `laidOut` after each layout of its subviews: for a
// screen whose content must follow when its view moves or changes size (a
// navigation bar turning translucent or opaque moves the screen's view).
class UILayoutReportingView final : public UIView {
public:
    explicit UILayoutReportingView(std::function<void()> laidOut, const QRectF& frame = QRectF())
        : UIView(frame), laidOut_(std::move(laidOut))
    {
    }

protected:
    void layoutSubviews() override
    {
        UIView::layoutSubviews();
        if (laidOut_)
            laidOut_();
    }

private:
    std::function<void()> laidOut_;
};
