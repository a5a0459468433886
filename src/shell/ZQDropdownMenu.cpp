/*
 * Lays a transparent view over the whole window and places a picture with the content in it below
 * a source view. The content is set first, directly or through a controller whose view is used,
 * and the picture's height follows from it; showFrom() then positions the picture. A controller
 * handed over belongs to the menu, which deletes it on replacement and in the destructor. A
 * finished touch on the menu leads to dismiss().
 */
#include "shell/ZQDropdownMenu.h"

#include "toolkit/views/UIViewExtension.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIImageView.h"
#include "ui/UIViewController.h"
#include "ui/UIWindow.h"

void ZQDropdownMenuDelegate::dropdownMenuDidShow(ZQDropdownMenu*) {}
void ZQDropdownMenuDelegate::dropdownMenuDidDismiss(ZQDropdownMenu*) {}

ZQDropdownMenu::ZQDropdownMenu(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(Style::clearColor());
}

ZQDropdownMenu::~ZQDropdownMenu()
{
    // The screen takes its view with it, before the container goes.
    delete contentController_.data();
}

// The menu has no parent until showFrom() adds it to a window, so one that is not shown remains
// the caller's to delete.
ZQDropdownMenu* ZQDropdownMenu::menu() { return new ZQDropdownMenu(QRectF()); }

UIImageView* ZQDropdownMenu::contanierView()
{
    if (!contanierView_) {
        auto* container = new UIImageView(QRectF(0, 0, kContainerSide, kContainerSide));
        container->setImage(UIImage::imageNamed(QStringLiteral("popover_background")));
        // As in UIKit, an image view does not take touches by default, and the content's controls
        // sit inside this one.
        container->setUserInteractionEnabled(true);
        addSubview(container);
        contanierView_ = container;
    }
    return contanierView_.data();
}

// The content keeps its own height, which must be set beforehand: a height of 100 gives a bottom
// of 115 and a picture 125 high, while the width becomes 217 - 20 = 197. Passing the same view
// again returns early, so a later change of its height is not picked up. Null empties the picture
// but keeps it.
void ZQDropdownMenu::setContent(UIView* content)
{
    if (content_ == content)
        return;
    // A replaced content would otherwise stay underneath the new one.
    if (content_)
        content_->removeFromSuperview();
    content_ = content;
    if (!content)
        return;
    UIImageView* container = contanierView();
    UIViewExtension::setX(content, kContentInsetX);
    UIViewExtension::setY(content, kContentInsetTop);
    UIViewExtension::setWidth(content, UIViewExtension::width(container) - 2 * kContentInsetX);
    UIViewExtension::setHeight(container, UIViewExtension::bottom(content) + kContentInsetBottom);
    container->addSubview(content);
}

void ZQDropdownMenu::setContentController(UIViewController* controller)
{
    if (contentController_ == controller)
        return;
    UIViewController* previous = contentController_.data();
    contentController_ = controller;
    setContent(controller ? controller->view() : nullptr);
    // Deleted last, because setContent() still has to take the old controller's view out of the
    // picture.
    delete previous;
}

void ZQDropdownMenu::showFrom(UIView* from)
{
    UIWindow* window = UIApplication::sharedApplication().lastContentWindow();
    if (!window)
        return;
    setFrame(window->bounds());
    window->addSubview(this);
    UIImageView* container = contanierView();
    if (from) {
        // The menu fills the window, so window coordinates serve for the picture too. A source 40
        // wide and 30 high at (100, 60) has its centre at 120 and its bottom at 90, which puts the
        // picture's left edge at 120 - 108.5 = 11.5 and its top at 90. Without a source the
        // picture stays where it was.
        const QRectF rect = from->convertRectToView(from->bounds(), window);
        UIViewExtension::setCenterX(container, rect.center().x());
        UIViewExtension::setY(container, rect.bottom());
    }
    if (ZQDropdownMenuDelegate* d = delegate_.get())
        d->dropdownMenuDidShow(this);
}

void ZQDropdownMenu::dismiss()
{
    removeFromSuperview();
    if (ZQDropdownMenuDelegate* d = delegate_.get())
        d->dropdownMenuDidDismiss(this);
}

// The menu closes when a touch that began on it ends: the touch's remaining
// events still go to the view it began on, which must stay in the window
// until then.
void ZQDropdownMenu::touchesBegan(const UITouch&) { touchBegan_ = true; }

void ZQDropdownMenu::touchesEnded(const UITouch&)
{
    if (!touchBegan_)
        return;
    // Cleared before closing, so a menu that its owner keeps and shows again starts without a
    // pending touch.
    touchBegan_ = false;
    dismiss();
}

// A cancelled touch leaves the menu open.
void ZQDropdownMenu::touchesCancelled(const UITouch&) { touchBegan_ = false; }
