#pragma once

#include "ui/UIView.h"

// A hairline: whatever frame it is given, it lays itself out half a point
// thick along the bottom edge of that frame, from the frame's x across the
// full screen width, in the separator grey.
class UISeparatorView final : public UIView {
    Q_OBJECT
public:
    explicit UISeparatorView(QWidget* parent = nullptr);
    explicit UISeparatorView(const QRectF& frame, QWidget* parent = nullptr);

    // The last frame given to the view.
    QRectF originFrame() const;
    void setOriginFrame(const QRectF& frame);
    // Sets the frame and keeps it as the origin frame.
    void setFrame(const QRectF& frame);

    void layoutSubviews() override;

private:
    void initUser();

    QRectF originFrame_;
};
