/*
 * Keeps a stack of screens, the container view that shows the top one, and the bar's items in
 * step. Pushes, pops and stack replacements change stack_ at once, then pass the outgoing and
 * incoming screens to transition(), which runs the change or queues it behind the one in progress.
 * runTransition() places the views, updates the bar and animates; its finish callback ends the
 * appearance calls, disposes of the screens that left and starts the next queued change.
 * transitions_ and waitingTransitions_ keep that order, and layoutContainer() leaves screen frames
 * alone while a transition runs.
 */
#include "ui/UINavigationController.h"

#include "foundation/DebugLog.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIContainerView.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationControllerDelegate.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenEdgePanGestureRecognizer.h"
#include "ui/UITabBarController.h"

UINavigationController::UINavigationController(UIViewController* rootViewController, QObject* parent)
    : UIViewController(parent)
{
    if (rootViewController) {
        adopt(rootViewController);
        stack_.append(rootViewController);
    }
}

UINavigationController::~UINavigationController() = default;

// A screen kept from the old stack is already a child, so setViewControllers can pass its whole
// list through here without adding anyone twice.
void UINavigationController::adopt(UIViewController* controller)
{
    if (controller->parentViewController() != this)
        addChildViewController(controller);
}

void UINavigationController::loadView()
{
    container_ = new UIContainerView(UIScreen::mainScreen().bounds());
    container_->setBackgroundColor(Style::whiteColor());
    container_->setClipsToBounds(true);
    UINavigationBar* bar = navigationBar();
    // The bar goes in first because its background view, which sits in the bar's superview, marks
    // the place below which screens are inserted.
    container_->addSubview(bar);
    bar->setHidden(barHidden_);
    interactivePopGestureRecognizer();
    container_->addGestureRecognizer(popGesture_);
    setView(container_);
    if (UIViewController* top = topViewController()) {
        UIView* v = top->view();
        container_->insertSubviewBelow(v, bar->backgroundView());
    }
    syncBar(false);
    // The layout callback is set once the top view and the bar's items are in place; the direct
    // call after it gives them their first frames.
    container_->setLayout([this] { layoutContainer(); });
    layoutContainer();
}

// --- Stack -------------------------------------------------------------------

QList<UIViewController*> UINavigationController::viewControllers() const { return stack_; }

UIViewController* UINavigationController::topViewController() const
{
    return stack_.isEmpty() ? nullptr : stack_.last();
}

// A presented screen covers the whole stack, so it wins over the top screen. With nothing
// presented and an empty stack the result is null.
UIViewController* UINavigationController::visibleViewController() const
{
    if (UIViewController* presented = presentedViewController())
        return presented;
    return topViewController();
}

// Searches from the top down, so with two matching screens the upper one is returned; null when
// none matches.
UIViewController* UINavigationController::findViewController(const std::function<bool(UIViewController*)>& match) const
{
    for (auto it = stack_.crbegin(); it != stack_.crend(); ++it) {
        if (match(*it))
            return *it;
    }
    return nullptr;
}

void UINavigationController::pushViewController(UIViewController* controller, bool animated)
{
    if (!controller || stack_.contains(controller)) {
        ZQLog(QStringLiteral("a screen already on the stack cannot be pushed again"));
        return;
    }
    // Loads the view while the stack still has its old top. loadView() inserts the view of
    // whatever is on top, so loading after the append would show the new screen before its
    // transition.
    view();
    UIViewController* from = topViewController();
    adopt(controller);
    stack_.append(controller);
    transition(from, controller, true, animated, {});
}

UIViewController* UINavigationController::popViewController(bool animated)
{
    if (stack_.size() < 2)
        return nullptr;
    // The screen leaves the stack before the transition starts, because syncBar() builds the bar's
    // items from stack_. The returned pointer outlives this call even without animation: the
    // finish step uses deleteLater(), so the screen goes only when control is back in the event
    // loop.
    UIViewController* from = stack_.takeLast();
    transition(from, stack_.last(), false, animated, {from});
    return from;
}

// With A, B, C, D and a pop to B, index is 1: C and D are popped, A and B stay, and the transition
// runs straight from D to B, so C is never shown. A controller that is already on top, or not on
// the stack, changes nothing.
QList<UIViewController*> UINavigationController::popToViewController(UIViewController* controller, bool animated)
{
    const int index = int(stack_.indexOf(controller));
    if (index < 0 || index == stack_.size() - 1)
        return {};
    const QList<UIViewController*> popped = stack_.mid(index + 1);
    UIViewController* from = stack_.last();
    stack_ = stack_.mid(0, index + 1);
    transition(from, controller, false, animated, popped);
    return popped;
}

QList<UIViewController*> UINavigationController::popToRootViewController(bool animated)
{
    return stack_.isEmpty() ? QList<UIViewController*>{} : popToViewController(stack_.first(), animated);
}

void UINavigationController::setViewControllers(const QList<UIViewController*>& controllers, bool animated)
{
    // Nulls and repeats are dropped, the first occurrence keeping its place, so a screen is on the
    // stack at most once, as pushViewController also ensures.
    QList<UIViewController*> list;
    for (UIViewController* c : controllers) {
        if (c && !list.contains(c))
            list.append(c);
    }
    const QList<UIViewController*> old = stack_;
    QList<UIViewController*> leaving;
    for (UIViewController* c : old) {
        if (!list.contains(c))
            leaving.append(c);
    }
    for (UIViewController* c : list)
        adopt(c);
    UIViewController* from = topViewController();
    stack_ = list;
    UIViewController* to = topViewController();
    // Without a view there is nothing to animate or hide, so the dropped screens are deleted at
    // once and loadView() later picks up the new top.
    if (!isViewLoaded()) {
        for (UIViewController* c : leaving)
            delete c;
        return;
    }
    // The top screen stays, as when A, B, C becomes A, C. The null pair skips view placement,
    // appearance calls and delegate calls, while the bar still gets its new items and B is still
    // destroyed.
    if (from == to) {
        transition(nullptr, nullptr, true, false, leaving);
        return;
    }
    // The direction depends on whether the new top was on the old stack: A, B, C to A, B moves
    // like a pop, while A, B to A, D moves like a push.
    transition(from, to, !old.contains(to), animated, leaving);
}

// --- Bar -----------------------------------------------------------------------

UINavigationBar* UINavigationController::navigationBar()
{
    if (!bar_) {
        bar_ = new UINavigationBar;
        bar_->setKeptByOwner(true);
        QPointer<UINavigationController> self = this;
        bar_->setBackAction([self] {
            // Goes through the virtual popViewController, so a subclass override also handles the
            // back button.
            if (self)
                self->popViewController(true);
        });
        // The bar belongs to this controller even before the view is made.
        connect(this, &QObject::destroyed, bar_, [bar = bar_] { delete bar; });
    }
    return bar_;
}

bool UINavigationController::isNavigationBarHidden() const { return barHidden_; }

void UINavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (barHidden_ == hidden)
        return;
    // Set before any layout, since contentFrame() and layoutContainer() both read it.
    barHidden_ = hidden;
    UINavigationBar* bar = navigationBar();
    if (!isViewLoaded() || !animated || UIView::animationsFinishImmediately()) {
        bar->setHidden(hidden);
        if (isViewLoaded())
            layoutContainer();
        return;
    }
    const double top = UIApplication::sharedApplication().isStatusBarHidden() ? 0 : Style::kStatusBarHeight;
    const QRectF shown(0, top, container_->bounds().width(), Style::kNavigationBarHeight);
    // With the status bar showing, the bar rests at y 20 and its hidden place is 64 points higher,
    // at y -44, so its bottom edge just touches the top of the container.
    const QRectF gone = shown.translated(0, -(top + Style::kNavigationBarHeight));
    QPointer<UINavigationBar> guard = bar;
    QPointer<UINavigationController> self = this;
    if (!hidden) {
        bar->setFrame(gone);
        bar->setHidden(false);
    }
    layoutContainer();
    UIView::animate(UINavigationController::kTransitionDuration * 0.6, [guard, hidden, shown, gone] {
        if (guard)
            guard->setFrame(hidden ? gone : shown);
    }, [guard, self, hidden](bool) {
        // If the bar was switched the other way during the animation, barHidden_ no longer matches
        // and this older completion must not undo the newer state.
        if (!guard || !self || self->barHidden_ != hidden)
            return;
        guard->setHidden(hidden);
        self->layoutContainer();
    });
}

// Made on first use, so the application can configure the gesture before the view exists;
// loadView() attaches the same object. It acts only when the swipe ends, so the screens do not
// follow the finger.
UIGestureRecognizer* UINavigationController::interactivePopGestureRecognizer()
{
    if (!popGesture_) {
        QPointer<UINavigationController> self = this;
        popGesture_ = new UIScreenEdgePanGestureRecognizer(this, [self](UIGestureRecognizer* g) {
            if (self && g->state() == UIGestureRecognizer::State::Ended)
                self->popGestureEnded();
        });
        popGesture_->setEdgeWidth(kEdgeSwipeWidth);
        popGesture_->setParent(this);   // until the view takes it
    }
    return popGesture_;
}

void UINavigationController::popGestureEnded()
{
    // A swipe over a quarter of the width, or a quick one, goes back.
    const QPointF moved = popGesture_->translationInView(container_);
    const QPointF speed = popGesture_->velocityInView(container_);
    // Needs a screen to go back to and no running transition. With a 320-point screen width the
    // swipe must travel more than 80 points, or end faster than 500 to the right; vertical
    // movement does not count.
    if (stack_.size() > 1 && !transitions_ && (moved.x() > Style::kScreenWidth / 4 || speed.x() > 500))
        popViewController(true);
}

UINavigationControllerDelegate* UINavigationController::delegate() const { return delegate_; }
// Kept as a plain pointer and not owned: a delegate that dies before this controller must first be
// replaced or set to null here.
void UINavigationController::setDelegate(UINavigationControllerDelegate* delegate) { delegate_ = delegate; }
// The queue counts too, so this stays true between the end of one transition and the start of the
// next one waiting.
bool UINavigationController::isTransitioning() const { return transitions_ > 0 || !waitingTransitions_.isEmpty(); }

QList<UIViewController*> UINavigationController::visibleChildViewControllers() const
{
    if (UIViewController* top = topViewController())
        return {top};
    return {};
}

// --- Layout --------------------------------------------------------------------

QRectF UINavigationController::contentFrame(UIViewController*) const
{
    const QRectF b = container_->bounds();
    double top = 0;
    if (!barHidden_ && bar_ && !bar_->isTranslucent())
        top = bar_->frame().bottom();
    return QRectF(0, top, b.width(), b.height() - top);
}

void UINavigationController::layoutContainer()
{
    if (!container_)
        return;
    const double top = UIApplication::sharedApplication().isStatusBarHidden() ? 0 : Style::kStatusBarHeight;
    // While an animated hide runs, barHidden_ is already true but the bar is still showing; its
    // frame then belongs to the animation and must not be reset. Once it is really hidden it gets
    // its resting frame back.
    if (!barHidden_ || bar_->isHidden())
        bar_->setFrame(QRectF(0, top, container_->bounds().width(), Style::kNavigationBarHeight));
    // Screen frames are being animated now; the finish callback calls this method again once the
    // count has dropped.
    if (transitions_ > 0)
        return;
    if (UIViewController* c = topViewController(); c && c->isViewLoaded())
        c->view()->setFrame(contentFrame(c));
}

void UINavigationController::syncBar(bool animated)
{
    // Built in stack order, root first, so the last item is the top screen's and the one before it
    // supplies the back button.
    QList<UINavigationItem*> items;
    for (UIViewController* c : std::as_const(stack_))
        items.append(c->navigationItem());
    navigationBar()->setItems(items, animated);
}

void UINavigationController::updateTabBarVisibility(UIViewController*)
{
    if (UITabBarController* tabs = tabBarController())
        tabs->updateTabBarVisibility();
}

void UINavigationController::transition(UIViewController* from, UIViewController* to, bool push, bool animated,
                                        const QList<UIViewController*>& leaving)
{
    // Both checks matter: the finish callback lowers the count before it tells the delegate, and a
    // push made from that call must line up behind changes already waiting.
    if (transitions_ == 0 && waitingTransitions_.isEmpty()) {
        runTransition(from, to, push, animated, leaving);
        return;
    }
    // Two transitions at once would fight over the same views (the first
    // one's end hides what the second shows): this one waits its turn.
    QPointer<UIViewController> fromGuard = from;
    // Any of these screens may be destroyed while the change waits, so they are held by guarded
    // pointers and the dead ones are left out when it runs.
    QPointer<UIViewController> toGuard = to;
    QList<QPointer<UIViewController>> gone;
    for (UIViewController* c : leaving)
        gone.append(c);
    waitingTransitions_.append([this, fromGuard, toGuard, push, animated, gone] {
        QList<UIViewController*> leavingNow;
        for (const auto& c : gone) {
            if (c)
                leavingNow.append(c);
        }
        runTransition(fromGuard, toGuard, push, animated, leavingNow);
    });
}

void UINavigationController::runNextTransition()
{
    // The delegate may have started a new transition just before this call; that one's own finish
    // will then come back here.
    if (transitions_ > 0 || waitingTransitions_.isEmpty())
        return;
    // Taken off the queue before it runs, because an unanimated transition finishes inside the
    // call and re-enters this method for the next entry.
    const std::function<void()> next = waitingTransitions_.takeFirst();
    next();
}

void UINavigationController::runTransition(UIViewController* from, UIViewController* to, bool push, bool animated,
                                           const QList<UIViewController*>& leaving)
{
    // Read once and kept for the finish callback, so each begin of an appearance transition gets
    // its matching end even if visibility changes meanwhile.
    const bool onScreen = isVisible();
    UIView* toView = to ? to->view() : nullptr;   // the new screen loads before anything appears
    if (to && delegate_)
        delegate_->willShowViewController(this, to, animated);
    if (onScreen && from != to) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    // A screen that never loaded its view has nothing to move, so it is not made to load one just
    // to leave.
    UIView* fromView = from ? from->viewIfLoaded() : nullptr;
    if (toView) {
        const QRectF frame = contentFrame(to);
        // A pushed screen goes directly under the bar's background, above the old one it slides
        // over. On a pop the returning screen goes beneath the outgoing one, which uncovers it as
        // it slides away.
        if (push || !fromView || fromView->superview() != container_)
            container_->insertSubviewBelow(toView, bar_->backgroundView());
        else
            container_->insertSubviewBelow(toView, fromView);
        toView->setHidden(false);
        toView->setFrame(frame);
    }
    syncBar(animated);
    updateTabBarVisibility(to);

    QPointer<UINavigationController> self = this;
    QPointer<UIViewController> fromGuard = from;
    QPointer<UIViewController> toGuard = to;
    QList<QPointer<UIViewController>> gone;
    for (UIViewController* c : leaving)
        gone.append(c);
    // Raised once here and lowered once in finish, which runs on both the animated and the
    // immediate path; a path that skipped finish would leave the queue stuck.
    ++transitions_;
    auto finish = [self, fromGuard, toGuard, gone, onScreen, animated](bool) {
        if (self)
            --self->transitions_;
        // This runs before the departing screens are removed below, so a popped screen gets the
        // end of its appearance transition while it is still a child.
        if (fromGuard && fromGuard != toGuard) {
            if (UIView* v = fromGuard->viewIfLoaded())
                v->setHidden(true);
            if (onScreen)
                fromGuard->endAppearanceTransition();
        }
        if (toGuard && onScreen && fromGuard != toGuard)
            toGuard->endAppearanceTransition();
        // Screens that left the stack go now that their transition has run.
        for (const auto& c : gone) {
            if (!c)
                continue;
            if (UIView* v = c->viewIfLoaded())
                v->setHidden(true);
            c->removeFromParentViewController();
            c->deleteLater();
        }
        if (!self)
            return;
        if (toGuard && self->delegate_)
            self->delegate_->didShowViewController(self, toGuard, animated);
        // Catches up on any layout skipped during the transition, such as a bar shown or hidden
        // meanwhile, before the next change starts.
        self->layoutContainer();
        self->runNextTransition();
    };
    if (animated && onScreen && fromView && toView && fromView != toView && !UIView::animationsFinishImmediately()) {
        const QRectF toFinal = toView->frame();
        const QRectF fromStart = fromView->frame();
        const double w = container_->bounds().width();
        // With a width of 320, a pushed screen starts at x 320 while the old one drifts to -96. A
        // pop mirrors this: the returning screen starts at -96 and the outgoing one leaves to 320.
        toView->setFrame(toFinal.translated(push ? w : -w * 0.3, 0));
        QPointer<UIView> fromV = fromView;
        QPointer<UIView> toV = toView;
        UIView::animate(kTransitionDuration, 0, UIView::CurveEaseOut, [=] {
            if (toV)
                toV->setFrame(toFinal);
            if (fromV)
                fromV->setFrame(fromStart.translated(push ? -w * 0.3 : w, 0));
        }, [=](bool finished) {
            // The outgoing view gets its resting frame back before finish hides it, so a screen
            // still on the stack is not left shifted sideways.
            if (fromV)
                fromV->setFrame(fromStart);
            finish(finished);
        });
    } else {
        finish(true);
    }
}
