#pragma once

#include "ui/UIView.h"

#include <functional>

// The view of a container controller (navigation or tab bar controller): it
// lays out its bars and content through the owner's callback whenever its size
// changes or a layout is requested.
class UIContainerView final : public UIView {
    Q_OBJECT
public:
    using Layout = std::function<void()>;
    explicit UIContainerView(const QRectF& frame, QWidget* parent = nullptr);
    void setLayout(Layout layout);
    void layoutSubviews() override;

private:
    Layout layout_;
};
