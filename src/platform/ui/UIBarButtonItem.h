#pragma once

#include "ui/UIBarItem.h"
#include "ui/UIImage.h"

#include <QColor>
#include <QPointer>
#include <functional>

class UIView;

// A button of a navigation bar: a title, an image or a custom view, with an
// action. The bar that shows it makes the button; the item only describes it.
class UIBarButtonItem final : public UIBarItem {
    Q_OBJECT
public:
    enum class ItemStyle { Plain, Bordered, Done };
    enum class SystemItem { Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Compose, Reply,
                            Action, Organize, Bookmarks, Search, Refresh, Stop, Camera, Trash, Play,
                            Pause, Rewind, FastForward, Undo, Redo };
    using Action = std::function<void()>;

    // The action belongs to `target`: dropped when the target is destroyed (null: untied).
    UIBarButtonItem(const QString& title, ItemStyle style, QObject* target, Action action);
    UIBarButtonItem(const UIImage& image, ItemStyle style, QObject* target, Action action);
    UIBarButtonItem(SystemItem item, QObject* target, Action action);
    // The item shows `customView` (taken over by the item) and has no action of its own.
    explicit UIBarButtonItem(UIView* customView);
    ~UIBarButtonItem() override;

    UIImage image() const;
    void setImage(const UIImage& image);
    UIView* customView() const;
    void setCustomView(UIView* view);
    ItemStyle style() const;
    void setStyle(ItemStyle style);
    bool isSystemItem() const;
    SystemItem systemItem() const;
    bool isSpace() const;                      // a fixed or flexible space
    QColor tintColor() const;                  // invalid: the bar's tint
    void setTintColor(const QColor& color);
    double width() const;                      // fixed spaces: may be negative to pull a button outwards
    void setWidth(double width);

    // The appearance of every bar button item (title attributes per state).
    static void setAppearanceTitleTextAttributes(const Attributes& attributes,
                                                 UIControl::State state = UIControl::StateNormal);
    static Attributes appearanceTitleTextAttributes(UIControl::State state = UIControl::StateNormal);
    static void resetAppearance();

    // Runs the action, as a tap on the item's button does (disabled: nothing).
    void trigger();
    void setAction(QObject* target, Action action);

    // The title a system item shows.
    static QString titleForSystemItem(SystemItem item);

protected:
    const AttributeTable& appearanceTable() const override;

private:
    UIImage image_;
    QPointer<UIView> customView_;
    ItemStyle style_ = ItemStyle::Plain;
    std::optional<SystemItem> system_;
    QColor tint_;
    double width_ = 0;
    QPointer<QObject> target_;
    bool tied_ = false;
    Action action_;
};
