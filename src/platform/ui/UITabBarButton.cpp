/*
 * Draws one tab item and turns a touch on it into a selection request. refresh() copies the item's
 * state into the image view and labels, with colours asked from the bar, and then requests a
 * layout, where layoutSubviews() places them from their new sizes. It runs on construction, on the
 * item's `changed` signal, on a change of selection and when the bar refreshes its buttons. The
 * button never selects itself: a touch goes to the bar, which calls setSelected() back.
 */
#include "ui/UITabBarButton.h"

#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarItem.h"

namespace {

// A template image: its shape filled with `color`.
UIImage tinted(const UIImage& image, const QColor& color)
{
    if (image.isNull())
        return image;
    // SourceIn keeps the fill only where the image has opacity, scaled by its alpha, so the
    // image's own colours vanish and its soft edges stay.
    return UIImage::render(image.size(), image.scale(), [&](QPainter& p) {
        image.draw(p, QRectF(QPointF(), image.size()));
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(QPointF(), image.size()), color);
    });
}

constexpr double kBadgeHeight = 18;

} // namespace

UITabBarButton::UITabBarButton(UITabBar* bar, UITabBarItem* item) : bar_(bar), item_(item)
{
    imageView_ = new UIImageView(this);
    imageView_->setContentMode(ContentMode::Center);
    titleLabel_ = new UILabel(this);
    titleLabel_->setFont(Style::systemFont(kTitleFontSize));
    titleLabel_->setTextAlignment(NSTextAlignment::Center);
    badgeLabel_ = new UILabel(this);
    badgeLabel_->setFont(Style::systemFont(kBadgeFontSize));
    badgeLabel_->setTextColor(Style::whiteColor());
    badgeLabel_->setTextAlignment(NSTextAlignment::Center);
    badgeLabel_->setBackgroundColor(QColor(0xff, 0x3b, 0x30));
    badgeLabel_->setCornerRadius(kBadgeHeight / 2);
    badgeLabel_->setClipsToBounds(true);
    connect(item, &UITabBarItem::changed, this, &UITabBarButton::refresh);
    refresh();
}

UITabBarItem* UITabBarButton::item() const { return item_; }
bool UITabBarButton::isSelected() const { return selected_; }

void UITabBarButton::setSelected(bool selected)
{
    // The button shows its item anew whenever the item changes, so only a
    // change of selection has anything new to show.
    if (selected_ == selected)
        return;
    selected_ = selected;
    refresh();
}

UILabel* UITabBarButton::titleLabel() const { return titleLabel_; }
UIImageView* UITabBarButton::imageView() const { return imageView_; }
UILabel* UITabBarButton::badgeLabel() const { return badgeLabel_; }

void UITabBarButton::refresh()
{
    // The bar and the item are weak references; once either is gone the button keeps showing what
    // it last had.
    if (!item_ || !bar_)
        return;
    const UIControl::State state = selected_ ? UIControl::StateSelected : UIControl::StateNormal;
    // This tint colours template images, and also the title unless the item's attributes name a
    // colour for this state.
    const QColor tint = selected_ ? bar_->selectedTintColor() : bar_->unselectedItemTintColor();
    const UITabBarItem::Attributes attributes = item_->titleTextAttributes(state);
    titleLabel_->setText(item_->title());
    titleLabel_->setFont(NSAttributedString::fontOf(attributes).value_or(Style::systemFont(kTitleFontSize)));
    titleLabel_->setTextColor(NSAttributedString::colorOf(attributes).value_or(tint));
    titleLabel_->setHidden(item_->title().isEmpty());
    const UIImage image = selected_ ? item_->selectedImage() : item_->image();
    const UITabBarItem::Rendering rendering = selected_ ? item_->selectedImageRendering() : item_->imageRendering();
    imageView_->setImage(rendering == UITabBarItem::Rendering::Template ? tinted(image, tint) : image);
    const QString badge = item_->badgeValue();
    badgeLabel_->setText(badge);
    badgeLabel_->setHidden(badge.isEmpty());
    setAlpha(item_->isEnabled() ? 1.0 : 0.5);
    setNeedsLayout();
}

void UITabBarButton::layoutSubviews()
{
    const QRectF b = bounds();
    const QSizeF imageSize = imageView_->image().isNull() ? QSizeF() : imageView_->image().size();
    const QMarginsF insets = item_ ? item_->imageInsets() : QMarginsF();
    const bool hasTitle = !titleLabel_->isHidden();
    const double titleHeight = hasTitle ? titleLabel_->sizeThatFits(QSizeF(b.width(), 0)).height() : 0;
    const double gap = hasTitle && !imageSize.isEmpty() ? 2 : 0;
    const double contentHeight = imageSize.height() + gap + titleHeight;
    // Image, gap and title are centred as one block, and a block too tall starts at the top. In a
    // button 49 points high, a 25 point image and a 12 point title make 25 + 2 + 12 = 39, so the
    // image starts at 5 and the title at 32.
    const double top = qMax(0.0, (b.height() - contentHeight) / 2);
    // Insets move the image without resizing it: a left inset of 4 shifts it 4 points right. The
    // title stays put, but the badge follows the image.
    const QRectF imageRect((b.width() - imageSize.width()) / 2 + insets.left() - insets.right(),
                           top + insets.top() - insets.bottom(), imageSize.width(), imageSize.height());
    imageView_->setFrame(imageRect);
    if (hasTitle) {
        const QPointF offset = item_ ? item_->titlePositionAdjustment() : QPointF();
        titleLabel_->setFrame(QRectF(offset.x(), top + imageSize.height() + gap + offset.y(), b.width(), titleHeight));
    }
    if (!badgeLabel_->isHidden()) {
        // Short text still gets a full circle, as the width is never below the height. In a button
        // 80 points wide, a badge 70 wide moves left to x = 10 so that it ends at the button's
        // edge.
        const double width = qMax(kBadgeHeight, badgeLabel_->sizeThatFits(QSizeF(b.width(), kBadgeHeight)).width() + 10);
        // The badge overlaps the image's top right corner.
        const double x = imageSize.isEmpty() ? b.width() / 2 : imageRect.right() - 6;
        badgeLabel_->setFrame(QRectF(qMin(x, b.width() - width), qMax(1.0, imageRect.top() - 4), width, kBadgeHeight));
        bringSubviewToFront(badgeLabel_);
    }
}

void UITabBarButton::touchesBegan(const UITouch&) { pressed_ = true; }

void UITabBarButton::touchesEnded(const UITouch& touch)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    // The touch must have begun here, not been cancelled, and end inside the button. The press is
    // cleared beforehand, so a refused touch leaves nothing behind.
    if (!wasPressed || !item_ || !item_->isEnabled() || !bar_ || !pointInside(touch.locationInView(this)))
        return;
    // Kept as the last step, since the bar's callbacks may replace its items or destroy the bar.
    bar_->userSelected(item_);
}

void UITabBarButton::touchesCancelled(const UITouch&) { pressed_ = false; }
