/*
 * Holds what a bar needs to show one button and what a tap on it runs. The setters for its looks
 * store the value and emit changed(), which lets a bar showing the item follow; trigger() runs the
 * stored action while the item is enabled and its target, if it was given one, still lives. The
 * item owns its custom view and deletes it when it is replaced or the item dies. The appearance
 * attributes sit in one table shared by all items.
 */
#include "ui/UIBarButtonItem.h"

#include "ui/UIView.h"

namespace {

UIBarItem::AttributeTable& appearanceAttributes()
{
    static UIBarItem::AttributeTable attributes;
    return attributes;
}

} // namespace

UIBarButtonItem::UIBarButtonItem(const QString& title, ItemStyle style, QObject* target, Action action)
    : style_(style)
{
    setTitle(title);
    setAction(target, std::move(action));
}

UIBarButtonItem::UIBarButtonItem(const UIImage& image, ItemStyle style, QObject* target, Action action)
    : image_(image), style_(style)
{
    setAction(target, std::move(action));
}

UIBarButtonItem::UIBarButtonItem(SystemItem item, QObject* target, Action action) : system_(item)
{
    setTitle(titleForSystemItem(item));
    if (item == SystemItem::Done || item == SystemItem::Save)
        style_ = ItemStyle::Done;
    setAction(target, std::move(action));
}

UIBarButtonItem::UIBarButtonItem(UIView* customView) { setCustomView(customView); }

UIBarButtonItem::~UIBarButtonItem()
{
    // The QPointer is null if the view was already destroyed elsewhere, so the view is not deleted
    // twice.
    delete customView_.data();
}

UIImage UIBarButtonItem::image() const { return image_; }

void UIBarButtonItem::setImage(const UIImage& image)
{
    image_ = image;
    Q_EMIT changed();
}

UIView* UIBarButtonItem::customView() const { return customView_; }

void UIBarButtonItem::setCustomView(UIView* view)
{
    // Without this check, passing the current view again would delete it and then store a dangling
    // pointer.
    if (customView_ == view)
        return;
    delete customView_.data();
    customView_ = view;
    if (view)
        view->setKeptByOwner(true);
    Q_EMIT changed();
}

UIBarButtonItem::ItemStyle UIBarButtonItem::style() const { return style_; }

void UIBarButtonItem::setStyle(ItemStyle style)
{
    style_ = style;
    Q_EMIT changed();
}

bool UIBarButtonItem::isSystemItem() const { return system_.has_value(); }
// Answers Done for an item that is not a system item, so ask isSystemItem() first.
UIBarButtonItem::SystemItem UIBarButtonItem::systemItem() const { return system_.value_or(SystemItem::Done); }

bool UIBarButtonItem::isSpace() const
{
    return system_ && (*system_ == SystemItem::FixedSpace || *system_ == SystemItem::FlexibleSpace);
}

QColor UIBarButtonItem::tintColor() const { return tint_; }

void UIBarButtonItem::setTintColor(const QColor& color)
{
    tint_ = color;
    Q_EMIT changed();
}

double UIBarButtonItem::width() const { return width_; }

void UIBarButtonItem::setWidth(double width)
{
    width_ = width;
    Q_EMIT changed();
}

const UIBarItem::AttributeTable& UIBarButtonItem::appearanceTable() const { return appearanceAttributes(); }

void UIBarButtonItem::setAppearanceTitleTextAttributes(const Attributes& attributes, UIControl::State state)
{
    // Replaces the whole set for this state and emits no changed(); an item already shown picks it
    // up when its attributes are next read.
    appearanceAttributes().insert(int(state), attributes);
}

UIBarButtonItem::Attributes UIBarButtonItem::appearanceTitleTextAttributes(UIControl::State state)
{
    return appearanceAttributes().value(int(state));
}

void UIBarButtonItem::resetAppearance() { appearanceAttributes().clear(); }

void UIBarButtonItem::trigger()
{
    // A null target_ alone is ambiguous: tied_ tells a destroyed target, which blocks the action,
    // from one never given, which does not.
    if (!isEnabled() || !action_ || (tied_ && !target_))
        return;
    // Copy: the action may replace this item (and so destroy it).
    const Action action = action_;
    // Keep this last: the item's members may be gone once the action returns.
    action();
}

void UIBarButtonItem::setAction(QObject* target, Action action)
{
    target_ = target;
    tied_ = target != nullptr;
    action_ = std::move(action);
}

// System items without a text here, such as the spaces, Search or Trash, get a null string.
QString UIBarButtonItem::titleForSystemItem(SystemItem item)
{
    // The phone's titles in the client's language.
    switch (item) {
    case SystemItem::Done: return QStringLiteral("完成");
    case SystemItem::Cancel: return QStringLiteral("取消");
    case SystemItem::Edit: return QStringLiteral("编辑");
    case SystemItem::Save: return QStringLiteral("存储");
    case SystemItem::Undo: return QStringLiteral("撤销");
    case SystemItem::Redo: return QStringLiteral("重做");
    case SystemItem::Add: return QStringLiteral("+");
    default: return {};
    }
}
