#pragma once

#include "ui/UIImage.h"
#include "ui/UIView.h"

#include <optional>

// What a navigation bar draws behind itself and the status bar: a colour or
// a picture, and the hairline (or shadow picture) along the bottom edge.
class UINavigationBarBackground final : public UIView {
    Q_OBJECT
public:
    explicit UINavigationBarBackground(const QRectF& frame, QWidget* parent = nullptr);

    // `image` set: drawn stretched (a null one draws nothing); unset: `fill`.
    void setLook(const QColor& fill, const std::optional<UIImage>& image, const std::optional<UIImage>& shadow);

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    QColor fill_;
    std::optional<UIImage> image_;
    std::optional<UIImage> shadow_;
};
