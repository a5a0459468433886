/*
 * Puts one content view on a dimmed overlay and takes it away again. A show first closes the
 * overlay in the slot, then lets sharedModalView() create a new one, and adds the content to it.
 * Closing from a tap or from hideContentView() ends in tappedCancel(), which removes the overlay
 * after a delay. The slot's lock is taken separately by hideContentView() and sharedModalView().
 */
#include "toolkit/sheets/UIShowModalView.h"

#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIApplicationDelegate.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UIWindow.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

namespace {

constexpr double kOverlayDimAlpha = 0.75;
constexpr double kCloseDuration = 0.5;

QMutex& slotLock()
{
    static QMutex lock;
    return lock;
}

// The current overlay. The window it sits on owns it; the slot only points at it.
QPointer<UIShowModalView>& currentSlot()
{
    static QPointer<UIShowModalView> current;
    return current;
}

// The window whose size the overlay takes: the application delegate's.
UIWindow* delegateWindow()
{
    UIApplication& application = UIApplication::sharedApplication();
    if (UIApplicationDelegate* delegate = application.delegate())
        if (UIWindow* window = delegate->window())
            return window;
    return application.keyWindow();
}

} // namespace

UIShowModalView::UIShowModalView(const QRectF& frame) : UIView(frame)
{
    QColor dim = Style::blackColor();
    dim.setAlphaF(kOverlayDimAlpha);
    setBackgroundColor(dim);
    setUserInteractionEnabled(true);
    // The overlay is also the tap's delegate, so gestureRecognizerShouldReceiveTouch() can keep
    // touches on the content from closing it.
    auto* tap = new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { tappedCancel(); });
    tap->setDelegate(this);
    addGestureRecognizer(tap);
}

UIShowModalView* UIShowModalView::showModelView(UIView* contentView)
{
    return show(contentView, true);
}

UIShowModalView* UIShowModalView::showModelViewFixed(UIView* contentView)
{
    return show(contentView, false);
}

UIShowModalView* UIShowModalView::show(UIView* contentView, bool centred)
{
    // This must come before sharedModalView(): it empties the slot, so that call makes a fresh
    // overlay instead of returning the one being closed. QMutex is not recursive, so neither may
    // be called with the slot lock held.
    hideContentView();
    UIShowModalView* overlay = sharedModalView();
    if (!overlay || !contentView)
        return overlay;
    overlay->addSubview(contentView);
    if (centred) {
        const QRectF content = contentView->frame();
        // Equal margins on both sides: content of 300x200 on a 400x800 overlay lands at (50, 300).
        // Content larger than the overlay gets a negative origin and sticks out evenly.
        contentView->setFrame(QRectF((overlay->frame().width() - content.width()) / 2,
                                     (overlay->frame().height() - content.height()) / 2, content.width(),
                                     content.height()));
    }
    return overlay;
}

void UIShowModalView::hideContentView()
{
    QMutexLocker locker(&slotLock());
    if (UIShowModalView* current = currentSlot())
        current->tappedCancel();
    // Emptied at once, although the old overlay stays on its window until its closing animation
    // ends.
    currentSlot() = nullptr;
}

UIShowModalView* UIShowModalView::sharedModalView()
{
    QMutexLocker locker(&slotLock());
    UIWindow* window = UIApplication::sharedApplication().lastContentWindow();
    if (UIShowModalView* current = currentSlot()) {
        // Adding the overlay again moves it to the current front window, above the views already
        // there.
        if (window)
            window->addSubview(current);
        return current;
    }
    UIWindow* sizing = delegateWindow();
    const QSizeF size = sizing ? sizing->frame().size() : (window ? window->frame().size() : QSizeF());
    auto* overlay = new UIShowModalView(QRectF(QPointF(0, 0), size));
    if (window)
        window->addSubview(overlay);
    currentSlot() = overlay;
    return overlay;
}

void UIShowModalView::tappedCancel()
{
    QPointer<UIShowModalView> guard(this);
    // The animation block is empty, so it serves as a delay: the overlay looks unchanged for 0.5 s
    // and then goes. An animation that did not finish leaves it in place, and the guard covers an
    // overlay destroyed meanwhile.
    UIView::animate(kCloseDuration, [] {}, [guard](bool finished) {
        if (guard && finished)
            guard->removeFromSuperview();
    });
}

bool UIShowModalView::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, const UITouch& touch)
{
    return qobject_cast<UIShowModalView*>(touch.view.data()) != nullptr;
}
