#include "ui/UIToolbar.h"

#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"

#include <QSet>

namespace {

QColor& appearanceTint()
{
    static QColor tint;
    return tint;
}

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
    for (const QPointer<UIBarButtonItem>& old : items_)
        if (old && !items.contains(old.data()) && old->parent() == this)
            old->deleteLater();
    items_.clear();
    for (UIBarButtonItem* item : items) {
        if (!item)
            continue;
        item->setParent(this);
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
    for (UIToolbar* bar : liveBars())
        bar->syncButtons();
}

void UIToolbar::rebuild()
{
    for (const QPointer<UIButton>& button : buttons_)
        if (button)
            button->removeFromSuperview();
    buttons_.clear();
    for (const QPointer<UIBarButtonItem>& item : items_) {
        if (!item || item->isSpace()) {
            buttons_.append(nullptr);
            continue;
        }
        auto* button = new UIButton(UIButton::ButtonType::Custom);
        const QPointer<UIBarButtonItem> guard(item);
        button->addTarget(this, [guard] {
            if (guard)
                guard->trigger();
        }, UIControl::TouchUpInside);
        addSubview(button);
        buttons_.append(button);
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
    const int slots = static_cast<int>(buttons_.size());
    if (slots == 0)
        return;
    const double slot = bounds().width() / slots;
    for (int i = 0; i < slots; ++i)
        if (UIButton* button = buttons_.at(i))
            button->setFrame(QRectF(i * slot, 0, slot, bounds().height()));
}
