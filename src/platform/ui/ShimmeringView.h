#pragma once

#include "ui/UIView.h"

#include <QPointer>

class QTimer;

// A view whose content (one view filling it) shows a band of light that
// sweeps across it over and over while shimmering is on.
class ShimmeringView final : public UIView {
    Q_OBJECT
public:
    explicit ShimmeringView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~ShimmeringView() override;

    UIView* contentView() const { return contentView_.data(); }
    // The view takes `content`, sized to fill it.
    void setContentView(UIView* content);
    bool isShimmering() const { return shimmering_; }
    void setShimmering(bool shimmering);
    // Seconds for one sweep.
    double shimmeringSpeed() const { return sweepSeconds_; }
    // Where the band is now, 0 (left) to 1 (right).
    double bandPosition() const { return band_; }

    void layoutSubviews() override;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    void step();

    QPointer<UIView> contentView_;
    QPointer<QTimer> timer_;
    bool shimmering_ = false;
    double sweepSeconds_ = 1.5;
    double band_ = 0;
};
