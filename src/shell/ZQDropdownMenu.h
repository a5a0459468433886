#pragma once

#include "ui/UIView.h"
#include "ui/UIViewController.h"
#include "ui/WeakDelegate.h"

#include <QPointer>

class UIImageView;
class UIViewController;
class ZQDropdownMenu;

// Told when a dropdown menu opens and closes; both are optional.
class ZQDropdownMenuDelegate {
public:
    virtual ~ZQDropdownMenuDelegate() = default;
    virtual void dropdownMenuDidShow(ZQDropdownMenu* menu);
    virtual void dropdownMenuDidDismiss(ZQDropdownMenu* menu);
};

// A popover over the whole front window that shows a content view (or a
// screen's view) in a 217-point picture below a source view, and closes on a
// touch outside the content's own controls. Closing removes it from the
// window, which destroys it unless its owner keeps it.
class ZQDropdownMenu final : public UIView {
    Q_OBJECT
public:
    static constexpr double kContainerSide = 217;
    static constexpr double kContentInsetX = 10;
    static constexpr double kContentInsetTop = 15;
    static constexpr double kContentInsetBottom = 10;

    explicit ZQDropdownMenu(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~ZQDropdownMenu() override;

    // A new menu with a zero frame.
    static ZQDropdownMenu* menu();

    UIView* content() const { return content_; }
    void setContent(UIView* content);
    UIViewController* contentController() const { return contentController_; }
    void setContentController(UIViewController* controller);

    ZQDropdownMenuDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ZQDropdownMenuDelegate* delegate) { delegate_.set(delegate); }

    // The picture holding the content, made on first use.
    UIImageView* contanierView();

    void showFrom(UIView* from);
    void dismiss();

    // A touch outside the content's own controls closes the menu.
    void touchesBegan(const UITouch& touch) override;
    void touchesEnded(const UITouch& touch) override;
    void touchesCancelled(const UITouch& touch) override;

private:
    QPointer<UIView> content_;
    QPointer<UIViewController> contentController_;
    WeakDelegate<ZQDropdownMenuDelegate> delegate_;
    QPointer<UIImageView> contanierView_;
    bool touchBegan_ = false;
};
