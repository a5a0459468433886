/*
 * Keeps a full-screen view on the main screen's display, which holds the stacking order and the
 * key window, and ties a root view controller to it. The root hears of an appearance or
 * disappearance when the window is shown or hidden, and when it is swapped while the window is
 * visible. Work handed over before the first paint waits in a queue that this paint releases
 * through the event loop.
 */
#include "ui/UIWindow.h"

#include "ui/ScreenDisplay.h"
#include "ui/Style.h"
#include "ui/UIScreen.h"
#include "ui/UIViewController.h"

#include <QShowEvent>
#include <QTimer>

UIWindow::UIWindow(QWidget* parent) : UIView(UIScreen::mainScreen().bounds(), parent) { init(); }

UIWindow::UIWindow(const QRectF& frame, QWidget* parent) : UIView(frame, parent) { init(); }

void UIWindow::init()
{
    // A window is an object of its own until it is made visible on the screen.
    setKeptByOwner(true);
    UIView::setVisible(false);
    UIScreen::mainScreen().display().addWindow(this);
}

UIWindow::~UIWindow()
{
    // The guarded pointer reads null if the controller was destroyed elsewhere, so it is never
    // deleted twice.
    if (root_)
        delete root_.data();
}

double UIWindow::windowLevel() const { return level_; }

void UIWindow::setWindowLevel(double level)
{
    level_ = level;
    // Off the display there is nothing to restack; the level is only stored.
    if (auto* display = qobject_cast<ScreenDisplay*>(parentWidget()))
        display->restack();
}

void UIWindow::makeKeyAndVisible()
{
    ScreenDisplay& display = UIScreen::mainScreen().display();
    if (parentWidget() != &display)
        display.addWindow(this);
    // Taking the window out and adding it again moves it in front of others of its level, even if
    // it was already on the display.
    display.removeWindow(this);
    display.addWindow(this);
    setHidden(false);
    makeKeyWindow();
    if (!display.isVisible())
        display.show();
}

void UIWindow::makeKeyWindow() { UIScreen::mainScreen().display().setKeyWindow(this); }

bool UIWindow::isKeyWindow() const { return UIScreen::mainScreen().display().keyWindow() == this; }

UIViewController* UIWindow::rootViewController() const { return root_; }

void UIWindow::setRootViewController(UIViewController* controller)
{
    // Setting the same controller again must stop here, or the code below would schedule the
    // current root for deletion.
    if (controller == root_)
        return;
    UIViewController* old = root_;
    const bool shown = isVisible();
    if (old) {
        if (shown)
            old->beginAppearanceTransition(false, false);
        // Only a view that exists is detached; asking for it must not load one.
        if (UIView* v = old->viewIfLoaded())
            v->setParent(nullptr);
        if (shown)
            old->endAppearanceTransition();
        // The replaced screen leaves for good: destroy it once the current event is done.
        old->setParent(nullptr);
        old->deleteLater();
    }
    root_ = controller;
    if (!controller)
        return;
    controller->setParent(this);
    UIView* v = controller->view();
    if (shown)
        controller->beginAppearanceTransition(true, false);
    v->setFrame(bounds());
    insertSubview(v, 0);
    if (shown)
        controller->endAppearanceTransition();
}

UIViewController* UIWindow::topViewController() const
{
    return root_ ? root_->frontViewController() : nullptr;
}

void UIWindow::layoutSubviews()
{
    // A layout pass leaves an unloaded view unloaded.
    if (root_ && root_->isViewLoaded())
        root_->view()->setFrame(bounds());
}

void UIWindow::didMoveToSuperview() {}

void UIWindow::showEvent(QShowEvent* event)
{
    UIView::showEvent(event);
    // Only an explicit show: the desktop restoring a minimised window is no appearance.
    if (root_ && !event->spontaneous()) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

void UIWindow::afterFirstFrame(std::function<void()> fn)
{
    if (!fn)
        return;
    // drawn_ is never reset, so a window hidden and shown again runs `fn` at once.
    if (drawn_ || !isVisible()) {
        fn();
        return;
    }
    afterFirstFrame_.push_back(std::move(fn));
}

void UIWindow::paintEvent(QPaintEvent* event)
{
    UIView::paintEvent(event);
    if (drawn_)
        return;
    drawn_ = true;
    if (!afterFirstFrame_.empty()) {
        // The zero timer fires after painting has returned, and not at all if the window is
        // destroyed first.
        QTimer::singleShot(0, this, [this] {
            // The loop runs over a local list, so it reads no member while callbacks run.
            const auto waiting = std::move(afterFirstFrame_);
            afterFirstFrame_.clear();
            for (const auto& fn : waiting)
                fn();
        });
    }
}

void UIWindow::hideEvent(QHideEvent* event)
{
    UIView::hideEvent(event);
    if (root_ && !event->spontaneous()) {
        root_->beginAppearanceTransition(false, false);
        root_->endAppearanceTransition();
    }
}
