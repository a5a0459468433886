/*
 * Shows one button per tab item and keeps buttons, selection and look in step. Items and the
 * selection are held as QPointers, so a destroyed item drops out of items() by itself. setItems()
 * ends in rebuild(), and a tap travels from the button to userSelected(), where the owner's
 * callbacks run before the delegate. The images and the bar tint are resolved on reading, the
 * bar's own value first and then the shared appearance, so bars already on screen need
 * appearanceChanged() to show a new appearance.
 */
#include "ui/UITabBar.h"

#include "ui/Style.h"
#include "ui/UITabBarButton.h"
#include "ui/UITabBarDelegate.h"
#include "ui/UITabBarItem.h"

#include <QPainter>

namespace {

// Bars join in the constructor and leave in the destructor, so appearanceChanged() never meets a
// destroyed one.
QList<UITabBar*>& liveBars()
{
    static QList<UITabBar*> bars;
    return bars;
}

} // namespace

UITabBar::Appearance& UITabBar::appearance()
{
    static Appearance look;
    return look;
}

void UITabBar::appearanceChanged()
{
    for (UITabBar* bar : liveBars())
        bar->refreshButtons();
}

UITabBar::UITabBar(QWidget* parent)
    : UIView(QRectF(0, Style::kScreenHeight - Style::kTabBarHeight, Style::kScreenWidth, Style::kTabBarHeight), parent)
{
    liveBars().append(this);
    // Buttons go into this layer, the bar's first child, so views added to the bar itself stay
    // above them even when rebuild() adds or reorders buttons.
    itemLayer_ = new UIView(bounds(), this);
    itemLayer_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
}

UITabBar::~UITabBar() { liveBars().removeAll(this); }

QList<UITabBarItem*> UITabBar::items() const
{
    QList<UITabBarItem*> result;
    for (const auto& item : items_) {
        if (item)
            result.append(item);
    }
    return result;
}

void UITabBar::setItems(const QList<UITabBarItem*>& items, bool)
{
    items_.clear();
    for (UITabBarItem* item : items)
        items_.append(item);
    // No other item takes the place of a selected one that has left. This must come before
    // rebuild(), which marks the buttons from `selected_`.
    if (selected_ && !items.contains(selected_.data()))
        selected_ = nullptr;
    rebuild();
}

UITabBarItem* UITabBar::selectedItem() const { return selected_; }

void UITabBar::setSelectedItem(UITabBarItem* item)
{
    selected_ = item;
    // A button whose item was destroyed reports a null item; without the first test it would count
    // as selected whenever the selection is set to null.
    for (UITabBarButton* button : std::as_const(buttons_))
        button->setSelected(button->item() && button->item() == item);
    // The selection indicator is painted by the bar, not by the buttons, so the bar must repaint
    // too.
    update();
}

UITabBarDelegate* UITabBar::delegate() const { return delegate_; }
void UITabBar::setDelegate(UITabBarDelegate* delegate) { delegate_ = delegate; }

bool UITabBar::isTranslucent() const { return translucent_.value_or(true); }

void UITabBar::setTranslucent(bool translucent)
{
    translucent_ = translucent;
    update();
    // A tab bar controller sizes its content by this value, so the parent has to lay out again.
    if (UIView* sv = superview())
        sv->setNeedsLayout();
}

QColor UITabBar::barTintColor() const
{
    return barTint_.isValid() ? barTint_ : appearance().barTintColor.value_or(QColor());
}

void UITabBar::setBarTintColor(const QColor& color)
{
    barTint_ = color;
    update();
}

QColor UITabBar::selectedTintColor() const
{
    if (hasOwnTintColor())
        return tintColor();
    return appearance().tintColor.value_or(tintColor());
}

QColor UITabBar::unselectedItemTintColor() const
{
    return unselectedTint_.isValid() ? unselectedTint_ : Style::tabUnselectedColor();
}

void UITabBar::setUnselectedItemTintColor(const QColor& color)
{
    unselectedTint_ = color;
    refreshButtons();
}

std::optional<UIImage> UITabBar::backgroundImage() const
{
    return background_ ? background_ : appearance().backgroundImage;
}

void UITabBar::setBackgroundImage(const UIImage& image)
{
    background_ = image;
    update();
}

void UITabBar::resetBackgroundImage()
{
    background_.reset();
    update();
}

std::optional<UIImage> UITabBar::shadowImage() const { return shadow_ ? shadow_ : appearance().shadowImage; }

void UITabBar::setShadowImage(const UIImage& image)
{
    shadow_ = image;
    update();
}

void UITabBar::resetShadowImage()
{
    shadow_.reset();
    update();
}

std::optional<UIImage> UITabBar::selectionIndicatorImage() const
{
    return selectionIndicator_ ? selectionIndicator_ : appearance().selectionIndicatorImage;
}

void UITabBar::setSelectionIndicatorImage(const UIImage& image)
{
    selectionIndicator_ = image;
    update();
}

QList<UIView*> UITabBar::itemViews() const
{
    QList<UIView*> result;
    for (UITabBarButton* button : buttons_)
        result.append(button);
    return result;
}

void UITabBar::userSelected(UITabBarItem* item)
{
    if (!item || !items().contains(item) || !item->isEnabled())
        return;
    if (shouldSelect_ && !shouldSelect_(item))
        return;
    // `didSelect_` may destroy the bar or the item. `self` is tested first, so that `delegate_` is
    // not read from a dead bar.
    QPointer<UITabBar> self = this;
    QPointer<UITabBarItem> guard = item;
    setSelectedItem(item);
    if (didSelect_)
        didSelect_(item);
    if (self && guard && delegate_)
        delegate_->didSelectItem(this, item);
}

void UITabBar::setShouldSelect(std::function<bool(UITabBarItem*)> shouldSelect) { shouldSelect_ = std::move(shouldSelect); }
void UITabBar::setDidSelect(std::function<void(UITabBarItem*)> didSelect) { didSelect_ = std::move(didSelect); }

void UITabBar::rebuild()
{
    // An item still shown keeps its button (a tab screen that adds its tabs
    // one at a time sets the items once per tab); a button follows its item
    // and is current whenever it changes. Every button is put in front in
    // the items' order, so the buttons stand as newly made ones would.
    QList<UITabBarButton*> spare = buttons_;
    buttons_.clear();
    for (UITabBarItem* item : items()) {
        UITabBarButton* button = nullptr;
        // A button taken out of `spare` serves one item only, and what is left over belongs to
        // items no longer shown. Going from A, B, C to A, C, D reuses the buttons of A and C,
        // makes one for D and removes B's.
        for (qsizetype i = 0; i < spare.size(); ++i) {
            if (spare.at(i)->item() == item) {
                button = spare.takeAt(i);
                break;
            }
        }
        if (!button)
            button = new UITabBarButton(this, item);
        itemLayer_->addSubview(button);
        button->setSelected(item == selected_);
        buttons_.append(button);
    }
    for (UITabBarButton* button : std::as_const(spare))
        button->removeFromSuperview();
    setNeedsLayout();
    layoutIfNeeded();
}

void UITabBar::refreshButtons()
{
    for (UITabBarButton* button : std::as_const(buttons_))
        button->refresh();
    update();
}

void UITabBar::tintColorDidChange()
{
    UIView::tintColorDidChange();
    refreshButtons();
}

void UITabBar::layoutSubviews()
{
    const QRectF b = bounds();
    itemLayer_->setFrame(b);
    if (buttons_.isEmpty())
        return;
    // The return above keeps an empty bar from dividing by zero. A bar 320 points wide with four
    // buttons gives each 80, at x = 0, 80, 160 and 240.
    const double width = b.width() / buttons_.size();
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_.at(i)->setFrame(QRectF(width * i, 0, width, b.height()));
}

QSizeF UITabBar::sizeThatFits(const QSizeF& size) const
{
    return QSizeF(size.width() > 0 ? size.width() : Style::kScreenWidth, Style::kTabBarHeight);
}

void UITabBar::drawRect(QPainter& painter, const QRectF& rect)
{
    // An image that is set but null leaves the background unpainted; only an unset one falls back
    // to the colour fill.
    const std::optional<UIImage> image = backgroundImage();
    if (image) {
        if (!image->isNull())
            image->draw(painter, rect);
    } else {
        QColor fill = barTintColor().isValid() ? barTintColor() : Style::barBackgroundColor();
        // Only the default colour is made slightly see-through; a bar tint keeps its own alpha.
        if (isTranslucent() && !barTintColor().isValid())
            fill.setAlphaF(0.96f);
        painter.fillRect(rect, fill);
    }
    // Buttons are child views and so paint over the indicator. Their frames serve unchanged as the
    // bar's coordinates because the item layer fills the bounds.
    if (const std::optional<UIImage> indicator = selectionIndicatorImage(); indicator && !indicator->isNull()) {
        for (UITabBarButton* button : buttons_) {
            if (button->isSelected())
                indicator->draw(painter, button->frame());
        }
    }
    const std::optional<UIImage> shadow = shadowImage();
    if (shadow) {
        if (!shadow->isNull())
            shadow->draw(painter, QRectF(rect.left(), rect.top(), rect.width(), shadow->size().height()));
    } else {
        painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 0.5), Style::barShadowColor());
    }
}
