#include "ui/UINavigationBarColor.h"

#include "ui/UIImage.h"
#include "ui/UINavigationBar.h"

#include <QPainter>

void UINavigationBarColor::setBackgroundColor(UINavigationBar* bar, const QColor& color)
{
    if (!bar)
        return;
    // A null picture draws nothing, so a clear bar lets the screen show through.
    UIImage picture;
    if (color.isValid() && color.alpha() > 0)
        picture = UIImage::render(QSizeF(1, 1), 1, [color](QPainter& painter) {
            painter.fillRect(QRectF(0, 0, 1, 1), color);
        });
    bar->setBackgroundImage(picture);
    bar->setShadowImage(UIImage());
}

void UINavigationBarColor::reset(UINavigationBar* bar)
{
    if (!bar)
        return;
    bar->resetBackgroundImage();
    bar->resetShadowImage();
}
