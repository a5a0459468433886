/*
 * Holds what one screen puts in the navigation bar and emits changed() so that whoever shows it
 * can refresh. The item setters share one path: new items are stored and adopted (made children,
 * their changes passed on), then the old ones are released. Items are held through QPointer, so
 * one deleted elsewhere drops out of the getters instead of dangling.
 */
#include "ui/UINavigationItem.h"

#include "ui/UIBarButtonItem.h"
#include "ui/UIView.h"

UINavigationItem::UINavigationItem(QObject* parent) : QObject(parent) {}

UINavigationItem::~UINavigationItem()
{
    // The title view is not made a QObject child here, so it is deleted by hand; the QPointer is
    // null if something else deleted it first.
    delete titleView_.data();
}

QString UINavigationItem::title() const { return title_; }

void UINavigationItem::setTitle(const QString& title)
{
    if (title_ == title)
        return;
    title_ = title;
    Q_EMIT changed();
}

UIView* UINavigationItem::titleView() const { return titleView_; }

void UINavigationItem::setTitleView(UIView* view)
{
    if (titleView_ == view)
        return;
    // The equality test above must come first: without it, setting the same view again would
    // delete the view about to be kept.
    delete titleView_.data();
    titleView_ = view;
    if (view)
        view->setKeptByOwner(true);
    Q_EMIT changed();
}

void UINavigationItem::adopt(UIBarButtonItem* item)
{
    if (!item)
        return;
    item->setParent(this);
    // An item that stays in the list is adopted again on each set; the unique connection keeps one
    // change from emitting changed() twice.
    connect(item, &UIBarButtonItem::changed, this, &UINavigationItem::changed, Qt::UniqueConnection);
}

void UINavigationItem::release(const QList<QPointer<UIBarButtonItem>>& items, const QList<UIBarButtonItem*>& keep)
{
    // Items this navigation item no longer shows go, unless shown elsewhere in it.
    for (const auto& item : items) {
        // Reads the current members, so callers must store the new items before releasing the old.
        // The parent test spares an item that another owner has taken over since.
        if (item && !keep.contains(item.data()) && item != back_ && !left_.contains(item) && !right_.contains(item)
            && item->parent() == this)
            item->deleteLater();
    }
}

QList<UIBarButtonItem*> UINavigationItem::alive(const QList<QPointer<UIBarButtonItem>>& items)
{
    QList<UIBarButtonItem*> result;
    for (const auto& item : items) {
        if (item)
            result.append(item);
    }
    return result;
}

UIBarButtonItem* UINavigationItem::leftBarButtonItem() const
{
    const auto items = alive(left_);
    return items.isEmpty() ? nullptr : items.first();
}

void UINavigationItem::setLeftBarButtonItem(UIBarButtonItem* item, bool animated)
{
    setLeftBarButtonItems(item ? QList<UIBarButtonItem*>{item} : QList<UIBarButtonItem*>{}, animated);
}

UIBarButtonItem* UINavigationItem::rightBarButtonItem() const
{
    const auto items = alive(right_);
    return items.isEmpty() ? nullptr : items.first();
}

void UINavigationItem::setRightBarButtonItem(UIBarButtonItem* item, bool animated)
{
    setRightBarButtonItems(item ? QList<UIBarButtonItem*>{item} : QList<UIBarButtonItem*>{}, animated);
}

QList<UIBarButtonItem*> UINavigationItem::leftBarButtonItems() const { return alive(left_); }

void UINavigationItem::setLeftBarButtonItems(const QList<UIBarButtonItem*>& items, bool)
{
    // The copy is what release() compares with: going from {A, B} to {B, C} deletes A, keeps B and
    // adopts C.
    const auto old = left_;
    left_.clear();
    for (UIBarButtonItem* item : items) {
        adopt(item);
        left_.append(item);
    }
    release(old, items);
    Q_EMIT changed();
}

QList<UIBarButtonItem*> UINavigationItem::rightBarButtonItems() const { return alive(right_); }

void UINavigationItem::setRightBarButtonItems(const QList<UIBarButtonItem*>& items, bool)
{
    const auto old = right_;
    right_.clear();
    for (UIBarButtonItem* item : items) {
        adopt(item);
        right_.append(item);
    }
    release(old, items);
    Q_EMIT changed();
}

UIBarButtonItem* UINavigationItem::backBarButtonItem() const { return back_; }

void UINavigationItem::setBackBarButtonItem(UIBarButtonItem* item)
{
    const QList<QPointer<UIBarButtonItem>> old{back_};
    back_ = item;
    adopt(item);
    release(old, {item});
    Q_EMIT changed();
}

bool UINavigationItem::hidesBackButton() const { return hidesBack_; }

void UINavigationItem::setHidesBackButton(bool hides, bool)
{
    hidesBack_ = hides;
    Q_EMIT changed();
}

bool UINavigationItem::leftItemsSupplementBackButton() const { return supplementsBack_; }

void UINavigationItem::setLeftItemsSupplementBackButton(bool supplements)
{
    supplementsBack_ = supplements;
    Q_EMIT changed();
}
