#pragma once

#include "ui/UIViewController.h"

#include <QList>
#include <QMetaObject>
#include <functional>

class UIContainerView;
class UIGestureRecognizer;
class UINavigationBar;
class UINavigationControllerDelegate;
class UIScreenEdgePanGestureRecognizer;

// A stack of screens with a navigation bar. The stack owns its screens: a
// screen that leaves it (pop, popTo, a new stack) is destroyed once its
// transition has run.
//
// A screen's view fills the area below the bar when the bar is opaque and the
// whole container when it is translucent (the screen lays its content out
// below the bar itself); it stops above a visible opaque tab bar.
class UINavigationController : public UIViewController {
    Q_OBJECT
public:
    explicit UINavigationController(UIViewController* rootViewController = nullptr, QObject* parent = nullptr);
    ~UINavigationController() override;

    // Subclasses may override push; they call the base to push.
    virtual void pushViewController(UIViewController* controller, bool animated);
    // The popped screen (destroyed once the transition has run), null when the
    // stack holds only its root.
    virtual UIViewController* popViewController(bool animated);
    // Pops down to `controller` (kept); the popped screens, empty when
    // `controller` is not on the stack.
    QList<UIViewController*> popToViewController(UIViewController* controller, bool animated);
    QList<UIViewController*> popToRootViewController(bool animated);
    // Replaces the stack; screens not in the new stack are destroyed.
    void setViewControllers(const QList<UIViewController*>& controllers, bool animated = false);
    QList<UIViewController*> viewControllers() const;
    UIViewController* topViewController() const;
    // The top screen or what it presents.
    UIViewController* visibleViewController() const;
    // The nearest screen to the top that `match` accepts.
    UIViewController* findViewController(const std::function<bool(UIViewController*)>& match) const;
    template <typename T>
    T* findViewController() const
    {
        return static_cast<T*>(findViewController([](UIViewController* c) { return qobject_cast<T*>(c) != nullptr; }));
    }

    UINavigationBar* navigationBar();
    bool isNavigationBarHidden() const;
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // The swipe from the left edge that pops the top screen. Its enabled flag
    // and delegate are the application's to set.
    UIGestureRecognizer* interactivePopGestureRecognizer();

    UINavigationControllerDelegate* delegate() const;
    void setDelegate(UINavigationControllerDelegate* delegate);

    // True while a push or pop is running or waits for one to end. A push,
    // pop or new stack asked for while a transition runs changes the stack at
    // once and shows the change when the running one has ended, so a back
    // tapped during a push animation is not lost.
    bool isTransitioning() const;

    QList<UIViewController*> visibleChildViewControllers() const override;
    void loadView() override;

    static constexpr double kTransitionDuration = 0.35;
    static constexpr double kEdgeSwipeWidth = 20;

private:
    void layoutContainer();
    QRectF contentFrame(UIViewController* controller) const;
    void syncBar(bool animated);
    void updateTabBarVisibility(UIViewController* shown);
    // Shows `to` in place of `from`, moving in from the right (push) or left (pop).
    void transition(UIViewController* from, UIViewController* to, bool push, bool animated,
                    const QList<UIViewController*>& leaving);
    void runTransition(UIViewController* from, UIViewController* to, bool push, bool animated,
                       const QList<UIViewController*>& leaving);
    void runNextTransition();
    void adopt(UIViewController* controller);
    void popGestureEnded();

    QList<UIViewController*> stack_;
    UIContainerView* container_ = nullptr;
    UINavigationBar* bar_ = nullptr;
    UIScreenEdgePanGestureRecognizer* popGesture_ = nullptr;
    bool barHidden_ = false;
    int transitions_ = 0;
    QList<std::function<void()>> waitingTransitions_;
    UINavigationControllerDelegate* delegate_ = nullptr;
};
