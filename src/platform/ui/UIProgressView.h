#pragma once

#include "ui/UIView.h"

// A thin bar that fills from the left with the progress (0 to 1).
class UIProgressView : public UIView {
    Q_OBJECT
public:
    explicit UIProgressView(QWidget* parent = nullptr);
    explicit UIProgressView(const QRectF& frame, QWidget* parent = nullptr);
    ~UIProgressView() override;

    float progress() const;
    // Clamped to 0..1.
    void setProgress(float progress, bool animated = false);
    QColor progressTintColor() const;     // the tint by default
    void setProgressTintColor(const QColor& color);
    QColor trackTintColor() const;
    void setTrackTintColor(const QColor& color);

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    float progress_ = 0;
    QColor progressTint_;
    QColor trackTint_;
};
