#include "shell/ZQTitleButton.h"

#include "toolkit/look/UIColorExtension.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

constexpr double kTitleFontSize = 16;
constexpr int kNormalGrey = 77;

} // namespace

ZQTitleButton::ZQTitleButton(const QRectF& frame, QWidget* parent) : UIButton(frame, parent)
{
    UIButton::setTitleColor(UIColorExtension::colorWith255Red(kNormalGrey, kNormalGrey, kNormalGrey, 1),
                            StateNormal);
    UIButton::setTitleColor(UIColorExtension::colorWithHexString(QStringLiteral("1cbf9b")).value_or(Style::themeColor()),
                            StateSelected);
    titleLabel()->setFont(Style::systemFont(kTitleFontSize));
    UIButton::setImage(UIImage::imageNamed(QStringLiteral("nav_img_2_n")), StateNormal);
    UIButton::setImage(UIImage::imageNamed(QStringLiteral("nav_img_2_h")), StateSelected);
}

void ZQTitleButton::setTitle(const QString& title, State state)
{
    UIButton::setTitle(title, state);
    sizeToFit();
}

void ZQTitleButton::setImage(const UIImage& image, State state)
{
    UIButton::setImage(image, state);
    sizeToFit();
}

void ZQTitleButton::setDropDownArrows(UIButton* button)
{
    if (!button)
        return;
    button->setImage(UIImage::imageNamed(QStringLiteral("navigationbar_arrow_down")), StateNormal);
    button->setImage(UIImage::imageNamed(QStringLiteral("navigationbar_arrow_up")), StateSelected);
}

void ZQTitleButton::setDropDownArrows()
{
    setDropDownArrows(this);
    sizeToFit();
}

bool ZQTitleButton::hasTitleAndImage() const
{
    return !currentTitle().isEmpty() && !currentImage().isNull();
}

QSizeF ZQTitleButton::sizeThatFits(const QSizeF& size) const
{
    // The gap belongs to the content: without it the arrow would stick out of
    // the button and be cut off.
    QSizeF fit = UIButton::sizeThatFits(size);
    if (hasTitleAndImage())
        fit.rwidth() += kArrowGap;
    return fit;
}

QRectF ZQTitleButton::contentRectForBounds(const QRectF& bounds) const
{
    // The platform lays image and title out side by side without a gap; keeping
    // the gap out of its area centres the whole group once the parts swap.
    QRectF rect = UIButton::contentRectForBounds(bounds);
    if (hasTitleAndImage())
        rect.setWidth(qMax(0.0, rect.width() - kArrowGap));
    return rect;
}

void ZQTitleButton::layoutSubviews()
{
    UIButton::layoutSubviews();
    // Title first, then the arrow.
    QRectF title = titleLabel()->frame();
    QRectF image = imageView()->frame();
    title.moveLeft(image.x());
    image.moveLeft(title.right() + kArrowGap);
    titleLabel()->setFrame(title);
    imageView()->setFrame(image);
}
