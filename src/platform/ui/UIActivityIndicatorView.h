#pragma once

#include "ui/UIView.h"

class QTimer;

// A spinner. Stopped spinners are hidden unless hidesWhenStopped is off.
class UIActivityIndicatorView : public UIView {
    Q_OBJECT
public:
    enum class Style { WhiteLarge, White, Gray };

    explicit UIActivityIndicatorView(Style style = Style::White, QWidget* parent = nullptr);
    ~UIActivityIndicatorView() override;

    Style activityIndicatorViewStyle() const;
    // Also resizes the spinner to the style's size (37 or 20 points).
    void setActivityIndicatorViewStyle(Style style);
    QColor color() const;
    void setColor(const QColor& color);
    bool hidesWhenStopped() const;
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    Style style_ = Style::White;
    QColor color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
    int phase_ = 0;
    QTimer* timer_ = nullptr;
};
