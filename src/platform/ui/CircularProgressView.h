#pragma once

#include "ui/UIView.h"

// A ring that fills clockwise from the top with the progress (0 to 1): a
// faint track all round and the done part over it, both as thick as
// lineWidth() and drawn inside the view's bounds.
class CircularProgressView : public UIView {
    Q_OBJECT
public:
    explicit CircularProgressView(const QRectF& frame, QWidget* parent = nullptr);
    ~CircularProgressView() override;

    double progress() const;
    // Clamped to 0..1.
    void setProgress(double progress);
    double lineWidth() const;
    void setLineWidth(double width);
    QColor progressColor() const;   // the tint by default
    void setProgressColor(const QColor& color);
    QColor trackColor() const;
    void setTrackColor(const QColor& color);

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    double progress_ = 0;
    double lineWidth_ = 10;
    QColor progressColor_;
    QColor trackColor_;
};
