/*
 * Runs the life of a screen: builds its view on demand, links it to parents and children, and
 * moves it through the four appearance states that fire the will and did callbacks. Containment
 * and presentation are separate links. The presented and presenting pair is written on the
 * outermost controller, so the presentation lookups climb the parents to find it. A transition is
 * a begin call followed by an end call; presenting and dismissing begin at once and leave the end
 * to the animation's completion, or run it before returning when nothing is animated. Deferred
 * steps hold QPointers because a screen may be destroyed meanwhile.
 */
#include "ui/UIViewController.h"

#include "foundation/DebugLog.h"
#include "ui/Style.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITabBarController.h"
#include "ui/UITabBarItem.h"
#include "ui/UIView.h"
#include "ui/UIWindow.h"

namespace {
constexpr double kPresentDuration = 0.3;
}

UIViewController::UIViewController(QObject* parent) : QObject(parent) {}

UIViewController::~UIViewController()
{
    // Children first: their views live inside this controller's view.
    const QList<UIViewController*> children = children_;
    // The list is emptied and each child's parent link cut before the delete, so a child's own
    // destructor does not reach back into this half-destroyed controller.
    children_.clear();
    for (UIViewController* child : children) {
        child->parent_ = nullptr;
        delete child;
    }
    if (presented_)
        delete presented_.data();
    // The presenter may outlive this screen, and a later present call on it is refused while its
    // link is set.
    if (presenting_ && presenting_->presented_ == this)
        presenting_->presented_ = nullptr;
    if (parent_)
        parent_->children_.removeAll(this);
    // A view already destroyed elsewhere reads as null through the QPointer, and deleting null
    // does nothing.
    delete view_.data();
}

// --- View -----------------------------------------------------------------

UIView* UIViewController::view()
{
    // The flag stops recursion: a loadView() override that calls view() before setting one gets
    // null instead of loading again. If the view is destroyed later, the next access loads a new
    // one and viewDidLoad() runs again.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        // An override of loadView() may return without setting a view; the plain white one stands
        // in, so viewDidLoad() has a view to work with.
        if (!view_) {
            auto* v = new UIView(UIScreen::mainScreen().bounds());
            v->setBackgroundColor(Style::whiteColor());
            setView(v);
        }
        loadingView_ = false;
        viewDidLoad();
    }
    return view_;
}

bool UIViewController::isViewLoaded() const { return view_ != nullptr; }
UIView* UIViewController::viewIfLoaded() const { return view_; }

void UIViewController::setView(UIView* view)
{
    // Setting the same view again must stop here, or the view in use would be scheduled for
    // deletion below.
    if (view_ == view)
        return;
    if (view_) {
        view_->setController(nullptr);
        // Deletion waits for the event loop, so a view can be replaced from within one of its own
        // event handlers.
        view_->deleteLater();
    }
    view_ = view;
    if (view) {
        view->setController(this);
        view->setKeptByOwner(true);
    }
}

void UIViewController::loadView()
{
    auto* v = new UIView(UIScreen::mainScreen().bounds());
    v->setBackgroundColor(Style::whiteColor());
    setView(v);
}

void UIViewController::viewDidLoad() {}
void UIViewController::viewWillAppear(bool) {}
void UIViewController::viewDidAppear(bool) {}
void UIViewController::viewWillDisappear(bool) {}
void UIViewController::viewDidDisappear(bool) {}
void UIViewController::didReceiveMemoryWarning() {}

bool UIViewController::isVisible() const
{
    // A screen stops counting as visible when its disappearance begins, not when it ends. That
    // lets a new appearance begin while the old disappearance is still under way.
    return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared;
}

// --- Title and items --------------------------------------------------------

QString UIViewController::title() const { return title_; }

void UIViewController::setTitle(const QString& title)
{
    title_ = title;
    navigationItem()->setTitle(title);
    // A tab item already made keeps its own title: a screen retitles its
    // bar without retitling its tab.
}

UINavigationItem* UIViewController::navigationItem()
{
    // Made on first use from the stored title and parented to this controller, which destroys it.
    if (!navigationItem_) {
        navigationItem_ = new UINavigationItem(this);
        navigationItem_->setTitle(title_);
    }
    return navigationItem_;
}

UITabBarItem* UIViewController::tabBarItem()
{
    if (!tabBarItem_) {
        tabBarItem_ = new UITabBarItem(this);
        tabBarItem_->setTitle(title_);
    }
    return tabBarItem_;
}

void UIViewController::setTabBarItem(UITabBarItem* item)
{
    if (item == tabBarItem_)
        return;
    // The old item is destroyed here. After a null item, the next tabBarItem() call makes a fresh
    // one from the current title.
    delete tabBarItem_;
    tabBarItem_ = item;
    if (item)
        item->setParent(this);
}

bool UIViewController::hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
void UIViewController::setHidesBottomBarWhenPushed(bool hides) { hidesBottomBar_ = hides; }

// --- Containment ------------------------------------------------------------

UIViewController* UIViewController::parentViewController() const { return parent_; }

UINavigationController* UIViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller asking for its own gets an
    // enclosing one or null, not itself.
    for (UIViewController* c = parent_; c; c = c->parent_) {
        if (auto* nav = qobject_cast<UINavigationController*>(c))
            return nav;
    }
    return nullptr;
}

UITabBarController* UIViewController::tabBarController() const
{
    for (UIViewController* c = parent_; c; c = c->parent_) {
        if (auto* tabs = qobject_cast<UITabBarController*>(c))
            return tabs;
    }
    return nullptr;
}

QList<UIViewController*> UIViewController::childViewControllers() const { return children_; }

void UIViewController::addChildViewController(UIViewController* child)
{
    if (!child || child == this || child->parent_ == this)
        return;
    if (child->parent_)
        child->removeFromParentViewController();
    // Called before the links are made, and after any old parent has let go, so an override still
    // sees no parent here.
    child->willMoveToParentViewController(this);
    children_.append(child);
    child->parent_ = this;
    child->setParent(this);
}

void UIViewController::removeFromParentViewController()
{
    if (!parent_)
        return;
    // Only the controller links are cut; the view stays wherever it is in the view tree.
    parent_->children_.removeAll(this);
    parent_ = nullptr;
    setParent(nullptr);
    didMoveToParentViewController(nullptr);
}

void UIViewController::willMoveToParentViewController(UIViewController*) {}
void UIViewController::didMoveToParentViewController(UIViewController*) {}

QList<UIViewController*> UIViewController::visibleChildViewControllers() const
{
    QList<UIViewController*> result;
    for (UIViewController* child : children_) {
        // Asks for the view without loading it: a child whose view was not needed yet has nothing
        // on screen and gets no callbacks.
        UIView* v = child->viewIfLoaded();
        if (v && view_ && v->isDescendantOfView(view_) && !v->isHidden())
            result.append(child);
    }
    return result;
}

void UIViewController::viewAttachmentChanged(bool attached)
{
    // Only children placed by hand follow their view; containers drive theirs.
    if (!parent_)
        return;
    // Begin and end run back to back because there is no animation to wait for. Under a parent
    // that is not visible nothing happens yet; the child then appears along with the parent. A
    // child in mid-transition is left alone.
    if (attached && appearance_ == Appearance::Disappeared && parent_->isVisible()) {
        beginAppearanceTransition(true, false);
        endAppearanceTransition();
    } else if (!attached && appearance_ == Appearance::Appeared) {
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
    }
}

// --- Appearance ---------------------------------------------------------------

void UIViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // Repeated begins in the same direction are dropped, so the will callbacks do not double
        // up.
        if (isVisible())
            return;
        // Loads the view first, which puts viewDidLoad() ahead of viewWillAppear().
        view();
        appearance_ = Appearance::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (!isVisible())
            return;
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // The children are looked up after this screen's own callback, so one whose view was added or
    // hidden there is judged by its new state.
    for (UIViewController* child : visibleChildViewControllers())
        child->beginAppearanceTransition(appearing, animated);
}

void UIViewController::endAppearanceTransition()
{
    // The state alone decides which callback is due. Begin appearing, begin disappearing, then end
    // gives will-appear, will-disappear and did-disappear; a further end call finds a settled
    // state and does nothing.
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    // Goes through all children rather than the visible ones, so a child hidden during the
    // transition still gets the did callback it is owed.
    for (UIViewController* child : children_) {
        if (child->appearance_ == Appearance::Appearing || child->appearance_ == Appearance::Disappearing)
            child->endAppearanceTransition();
    }
}

// --- Presentation ---------------------------------------------------------------

UIViewController* UIViewController::presentationHost()
{
    UIViewController* host = this;
    while (host->parent_)
        host = host->parent_;
    return host;
}

UIViewController* UIViewController::presentedViewController() const
{
    // For a screen inside a navigation controller the link sits on the outermost parent, so each
    // level is tried in turn.
    for (const UIViewController* c = this; c; c = c->parent_) {
        if (c->presented_)
            return c->presented_;
    }
    return nullptr;
}

UIViewController* UIViewController::presentingViewController() const
{
    for (const UIViewController* c = this; c; c = c->parent_) {
        if (c->presenting_)
            return c->presenting_;
    }
    return nullptr;
}

UIViewController* UIViewController::frontViewController()
{
    // Starts at the outermost parent: if A presents B and B presents C, any child of A gets C.
    // With nothing presented the result is that outermost parent, even when a child was asked.
    UIViewController* front = presentationHost();
    while (front->presented_)
        front = front->presented_;
    return front;
}

void UIViewController::presentViewController(UIViewController* controller, bool animated,
                                             const std::function<void()>& completion)
{
    if (!controller || controller == this)
        return;
    UIViewController* host = presentationHost();
    // One presentation per host. To stack another screen, present it from the one already in
    // front, which is a host of its own.
    if (host->presented_) {
        ZQLog(QStringLiteral("a screen that already presents one cannot present another"));
        return;
    }
    // A presented screen must have no parent, or presentationHost() would climb past it into its
    // old container.
    if (controller->parent_)
        controller->removeFromParentViewController();
    // Linked before the view loads, so viewDidLoad() can already ask for the presenting
    // controller.
    host->presented_ = controller;
    controller->presenting_ = host;
    controller->setParent(host);

    UIView* v = controller->view();
    UIView* hostView = host->view();
    host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    // Without a window or a superview the new view is not placed, but the appearance callbacks
    // still run through the call at the end.
    UIView* container = hostView->uiWindow() ? static_cast<UIView*>(hostView->uiWindow()) : hostView->superview();
    if (container) {
        const QRectF bounds = container->bounds();
        // An animated screen starts one container height down: with a height of 800 it slides from
        // y = 800 to y = 0.
        v->setFrame(animated ? bounds.translated(0, bounds.height()) : bounds);
        container->addSubview(v);
        if (animated) {
            QPointer<UIView> guard = v;
            UIView::animate(kPresentDuration, [guard, bounds] {
                if (guard)
                    guard->setFrame(bounds);
            }, [hostGuard = QPointer<UIViewController>(host), presented = QPointer<UIViewController>(controller),
                completion](bool) {
                if (hostGuard)
                    hostGuard->finishPresentation(presented, true, completion);
            });
            return;
        }
    }
    host->finishPresentation(controller, animated, completion);
}

void UIViewController::finishPresentation(UIViewController* presented, bool, const std::function<void()>& completion)
{
    UIViewController* host = presentationHost();
    // The host is hidden only when the presented view really is in a view tree to cover it. The
    // presented screen may be null here if it was destroyed during the slide.
    if (presented && presented->view_ && presented->view_->superview() && host->view_)
        host->view_->setHidden(true);
    if (presented)
        presented->endAppearanceTransition();
    host->endAppearanceTransition();
    if (completion)
        completion();
}

void UIViewController::dismissViewController(bool animated, const std::function<void()>& completion)
{
    UIViewController* host = presentationHost();
    // Checking the outermost controller lets a screen deep inside a presented navigation stack
    // dismiss that whole stack. With neither link set nothing happens.
    if (host->presented_) {
        host->dismissPresented(animated, completion);
    } else if (host->presenting_) {
        host->presenting_->dismissPresented(animated, completion);
    }
}

void UIViewController::dismissPresented(bool animated, const std::function<void()>& completion)
{
    QPointer<UIViewController> target = presented_;
    if (!target)
        return;
    // Everything the dismissed screen presents goes with it; only the front one is seen leaving.
    QPointer<UIViewController> front = target->frontViewController();
    front->beginAppearanceTransition(false, animated);
    // Shown before the slide starts, so this screen is already there when the front one uncovers
    // it. If A presents B and B presents C, dismissing from A slides C away and reveals A, as B
    // has been hidden since C covered it.
    if (view_)
        view_->setHidden(false);
    beginAppearanceTransition(true, animated);

    QPointer<UIViewController> self = this;
    auto done = [self, target, front, completion](bool) {
        if (self)
            self->endAppearanceTransition();
        if (front)
            front->endAppearanceTransition();
        if (self && self->presented_ == target)
            self->presented_ = nullptr;
        // Deletion comes later, so the whole stack of dismissed screens is hidden now to keep it
        // from showing until then.
        for (UIViewController* c = target; c; c = c->presented_) {
            if (UIView* v = c->viewIfLoaded())
                v->setHidden(true);
        }
        if (target) {
            // Unlinked and deleted from the event loop, because the dismissal may have been asked
            // for by the dismissed screen's own code. Its destructor takes along what it presents.
            target->presenting_ = nullptr;
            target->setParent(nullptr);
            target->deleteLater();
        }
        if (completion)
            completion();
    };
    UIView* frontView = front->viewIfLoaded();
    if (animated && frontView && frontView->superview()) {
        QPointer<UIView> guard = frontView;
        const QRectF gone = frontView->frame().translated(0, frontView->superview()->bounds().height());
        UIView::animate(kPresentDuration, [guard, gone] {
            if (guard)
                guard->setFrame(gone);
        }, done);
    } else {
        done(true);
    }
}
