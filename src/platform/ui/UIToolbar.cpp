/*
 * Shows a row of bar items as buttons or custom views and keeps them in step with the items.
 * items_, buttons_ and views_ run in parallel, one slot per item, and a slot's button is null for
 * a custom view or a space. setItems adopts the items and calls rebuild, which remakes the views;
 * syncButtons then copies title, image, tint and enabled flag, and layoutSubviews places the
 * result. A changed item or tint goes through syncButtons alone. A shared set of live bars lets
 * the appearance tint reach them.
 */
#include "ui/UIToolbar.h"

#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"

#include <QPainter>
#include <QSet>

namespace {

// Room on each side of a button's content when items take their own widths.
constexpr double kButtonPadding = 8;
constexpr double kButtonMinWidth = 30;

// Held in a function so that it is built on first use, whatever the order of static
// initialisation. It starts as an invalid colour, which means no shared tint.
QColor& appearanceTint()
{
    static QColor tint;
    return tint;
}

// Bars enter in their constructor and leave in their destructor, so a pointer in here belongs to a
// bar that still exists.
QSet<UIToolbar*>& liveBars()
{
    static QSet<UIToolbar*> bars;
    return bars;
}

} // namespace

UIToolbar::UIToolbar(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(QColor(248, 248, 248));
    liveBars().insert(this);
}

UIToolbar::~UIToolbar()
{
    liveBars().remove(this);
}

QList<UIBarButtonItem*> UIToolbar::items() const
{
    QList<UIBarButtonItem*> shown;
    for (const QPointer<UIBarButtonItem>& item : items_)
        if (item)
            shown.append(item);
    return shown;
}

void UIToolbar::setItems(const QList<UIBarButtonItem*>& items, bool /*animated*/)
{
    // An item that another owner has adopted meanwhile no longer has this bar as its parent and is
    // left alone. Items present in both lists survive, and the rest are deleted once the event
    // loop runs.
    for (const QPointer<UIBarButtonItem>& old : items_)
        if (old && !items.contains(old.data()) && old->parent() == this)
            old->deleteLater();
    items_.clear();
    for (UIBarButtonItem* item : items) {
        if (!item)
            continue;
        item->setParent(this);
        // An item kept from the previous list is already connected; the unique connection stops it
        // from syncing the bar twice per change.
        connect(item, &UIBarItem::changed, this, &UIToolbar::syncButtons, Qt::UniqueConnection);
        items_.append(item);
    }
    rebuild();
}

UIButton* UIToolbar::buttonForItem(const UIBarButtonItem* item) const
{
    for (int i = 0; i < items_.size() && i < buttons_.size(); ++i)
        if (items_.at(i) == item)
            return buttons_.at(i);
    return nullptr;
}

UIView* UIToolbar::viewForItem(const UIBarButtonItem* item) const
{
    for (int i = 0; i < items_.size() && i < views_.size(); ++i)
        if (items_.at(i) == item)
            return views_.at(i);
    return nullptr;
}

UIImage UIToolbar::backgroundImage() const { return background_; }

void UIToolbar::setBackgroundImage(const UIImage& image)
{
    background_ = image;
    update();
}

void UIToolbar::drawRect(QPainter& painter, const QRectF& rect)
{
    UIView::drawRect(painter, rect);
    if (background_.isNull())
        return;
    painter.drawImage(QRectF(QPointF(0, 0), bounds().size()), background_.image());
}

QColor UIToolbar::tintColor() const { return tint_; }

void UIToolbar::setTintColor(const QColor& color)
{
    tint_ = color;
    syncButtons();
}

QColor UIToolbar::barTintColor() const { return barTint_; }

void UIToolbar::setBarTintColor(const QColor& color)
{
    barTint_ = color;
    // An invalid colour brings back the grey the constructor sets.
    setBackgroundColor(color.isValid() ? color : QColor(248, 248, 248));
}

QColor UIToolbar::effectiveTintColor() const
{
    if (tint_.isValid())
        return tint_;
    if (appearanceTint().isValid())
        return appearanceTint();
    return Style::systemTintColor();
}

QColor UIToolbar::appearanceTintColor() { return appearanceTint(); }

void UIToolbar::setAppearanceTintColor(const QColor& color)
{
    appearanceTint() = color;
    // Bars with a tint of their own are synced as well, but effectiveTintColor still gives them
    // their own colour.
    for (UIToolbar* bar : liveBars())
        bar->syncButtons();
}

void UIToolbar::rebuild()
{
    // A custom view that has since moved to another superview is not pulled out of it.
    for (const QPointer<UIView>& view : views_)
        if (view && view->superview() == this)
            view->removeFromSuperview();   // our buttons go; item-owned views are kept
    buttons_.clear();
    views_.clear();
    for (const QPointer<UIBarButtonItem>& item : items_) {
        if (!item || item->isSpace()) {
            buttons_.append(nullptr);
            views_.append(nullptr);
            continue;
        }
        if (UIView* custom = item->customView()) {
            addSubview(custom);
            buttons_.append(nullptr);
            views_.append(custom);
            continue;
        }
        auto* button = new UIButton(UIButton::ButtonType::Custom);
        // The button does not own the item and may outlive it for a while; the guard turns a tap
        // in that time into nothing.
        const QPointer<UIBarButtonItem> guard(item);
        button->addTarget(this, [guard] {
            if (guard)
                guard->trigger();
        }, UIControl::TouchUpInside);
        addSubview(button);
        buttons_.append(button);
        views_.append(button);
    }
    syncButtons();
    setNeedsLayout();
}

void UIToolbar::syncButtons()
{
    const QColor tint = effectiveTintColor();
    for (int i = 0; i < items_.size() && i < buttons_.size(); ++i) {
        UIBarButtonItem* item = items_.at(i);
        UIButton* button = buttons_.at(i);
        if (!item || !button)
            continue;
        button->setTitle(item->title());
        button->setImage(item->image());
        button->setTitleColor(tint);
        button->setTitleColor(Style::colorFromHex(QStringLiteral("#c7c7cc")), UIControl::StateDisabled);
        button->setEnabled(item->isEnabled());
    }
}

void UIToolbar::layoutSubviews()
{
    UIView::layoutSubviews();
    const int slots = static_cast<int>(views_.size());
    if (slots == 0)
        return;
    const double height = bounds().height();
    bool ownWidths = false;
    for (const QPointer<UIBarButtonItem>& item : items_)
        if (item && (item->isSpace() || item->customView()))
            ownWidths = true;
    if (!ownWidths) {
        // Four buttons on a bar 320 wide get 80 each, at x 0, 80, 160 and 240.
        const double slot = bounds().width() / slots;
        for (int i = 0; i < slots; ++i)
            if (UIButton* button = buttons_.at(i))
                button->setFrame(QRectF(i * slot, 0, slot, height));
        return;
    }
    // Each item's own width; flexible spaces get theirs from what is left.
    QList<double> widths(slots, 0);
    int flexible = 0;
    double taken = 0;
    for (int i = 0; i < slots && i < items_.size(); ++i) {
        UIBarButtonItem* item = items_.at(i);
        if (!item)
            continue;
        if (item->isSpace()) {
            // A flexible space is just counted here. Its width stays 0, so it adds nothing to the
            // sum of taken widths.
            if (item->isSystemItem() && item->systemItem() == UIBarButtonItem::SystemItem::FlexibleSpace)
                ++flexible;
            else
                widths[i] = item->width();
        } else if (UIView* custom = views_.at(i); custom && custom == item->customView()) {
            // The custom view may have been replaced on the item since rebuild; the old one then
            // no longer matches and its slot keeps width 0.
            widths[i] = custom->frame().width();
        } else if (UIButton* button = buttons_.at(i)) {
            // Content 40 wide gives 40 + 2 * 8 = 56; content 10 wide gives 26, which is raised to
            // the minimum of 30. A width set on the item is taken as it is.
            widths[i] = item->width() > 0
                ? item->width()
                : qMax(kButtonMinWidth, button->sizeThatFits(QSizeF()).width() + 2 * kButtonPadding);
        }
        taken += widths[i];
    }
    // With 320 in the bar, two buttons of 56 and two flexible spaces, each space gets (320 - 112)
    // / 2 = 104. When the items need more than the bar has, the share is 0 and the row runs past
    // the right edge.
    const double share = flexible > 0 ? qMax(0.0, bounds().width() - taken) / flexible : 0;
    double x = 0;
    for (int i = 0; i < slots && i < items_.size(); ++i) {
        UIBarButtonItem* item = items_.at(i);
        const bool isFlexible = item && item->isSpace() && item->isSystemItem()
            && item->systemItem() == UIBarButtonItem::SystemItem::FlexibleSpace;
        const double w = isFlexible ? share : widths.at(i);
        if (UIView* view = views_.at(i)) {
            // Buttons fill the height. A custom view keeps its own: one 30 high in a bar of 44
            // sits at y 7.
            if (view == buttons_.at(i))
                view->setFrame(QRectF(x, 0, w, height));
            else
                view->setFrame(QRectF(x, (height - view->frame().height()) / 2, w, view->frame().height()));
        }
        x += w;
    }
}
