/*
 * Paints a navigation bar's backdrop from the look last given to setLook: the fill or picture
 * first, then the hairline or shadow picture over its bottom edge.
 */
#include "ui/UINavigationBarBackground.h"

#include "ui/Style.h"

#include <QPainter>

UINavigationBarBackground::UINavigationBarBackground(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    // Touches on the area it covers are not for this view, which only draws.
    setUserInteractionEnabled(false);
}

void UINavigationBarBackground::setLook(const QColor& fill, const std::optional<UIImage>& image,
                                        const std::optional<UIImage>& shadow)
{
    fill_ = fill;
    image_ = image;
    shadow_ = shadow;
    update();
}

void UINavigationBarBackground::drawRect(QPainter& painter, const QRectF& rect)
{
    if (image_) {
        if (!image_->isNull())
            image_->draw(painter, rect);
    } else if (fill_.isValid()) {
        painter.fillRect(rect, fill_);
    }
    // The hairline is half a point: one pixel on the screen.
    if (!shadow_) {
        painter.fillRect(QRectF(rect.left(), rect.bottom() - 0.5, rect.width(), 0.5), Style::barShadowColor());
    } else if (!shadow_->isNull()) {
        // A shadow 3 points high in a rect ending at 64 covers 61 to 64, inside the view.
        const double h = shadow_->size().height();
        shadow_->draw(painter, QRectF(rect.left(), rect.bottom() - h, rect.width(), h));
    }
}
