#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>

class UIView;
class UINavigationItem;
class UINavigationController;
class UITabBarController;
class UITabBarItem;

// A screen: owns its view (made on first access), its child controllers and
// what it presents. Appearance callbacks come in the phone's order:
//   push B over A:    A will disappear, B will appear, A did disappear, B did appear
//   pop B back to A:  B will disappear, A will appear, B did disappear, A did appear
//   present B on A:   A will disappear, B will appear, B did appear, A did disappear
//   dismiss B:        B will disappear, A will appear, A did appear, B did disappear
// A screen that leaves for good (popped, dismissed, replaced) is destroyed once
// its transition has run; its timers, requests and observers (tied to it as a
// context QObject) go with it.
class UIViewController : public QObject {
    Q_OBJECT
public:
    explicit UIViewController(QObject* parent = nullptr);
    ~UIViewController() override;

    // --- The view.
    UIView* view();                          // loads it (loadView, viewDidLoad) on first access
    bool isViewLoaded() const;
    UIView* viewIfLoaded() const;
    void setView(UIView* view);              // the controller owns the view
    virtual void loadView();                 // default: a full-screen white view
    virtual void viewDidLoad();
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    virtual void didReceiveMemoryWarning();
    // True between will-appear and did-disappear.
    bool isVisible() const;

    // --- Title and bar items.
    QString title() const;
    // Sets the title of the navigation item. The tab item takes the title
    // only when it is first made; later titles leave it alone.
    void setTitle(const QString& title);
    UINavigationItem* navigationItem();
    UITabBarItem* tabBarItem();
    void setTabBarItem(UITabBarItem* item);  // takes ownership
    bool hidesBottomBarWhenPushed() const;
    void setHidesBottomBarWhenPushed(bool hides);

    // --- Containment.
    UIViewController* parentViewController() const;
    UINavigationController* navigationController() const;   // the nearest enclosing one
    UITabBarController* tabBarController() const;
    QList<UIViewController*> childViewControllers() const;
    // The child becomes owned by this controller. Its view is not added: the
    // caller adds it to this controller's view.
    void addChildViewController(UIViewController* child);
    // Detaches from the parent; the caller owns the controller afterwards.
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(UIViewController* parent);
    virtual void didMoveToParentViewController(UIViewController* parent);

    // --- Presentation. The presented screen covers the window, owned by the
    // outermost controller of this one, which becomes its presenting controller.
    void presentViewController(UIViewController* controller, bool animated,
                               const std::function<void()>& completion = {});
    // Dismisses what this controller presents or, when it presents nothing,
    // this controller from its presenter. The dismissed screen is destroyed.
    void dismissViewController(bool animated, const std::function<void()>& completion = {});
    UIViewController* presentedViewController() const;
    UIViewController* presentingViewController() const;
    // This screen or, when it presents one, the front-most presented screen.
    UIViewController* frontViewController();

    // --- Driving appearance (containers and the window call these).
    // Calls will-appear / will-disappear on this screen and its visible children.
    void beginAppearanceTransition(bool appearing, bool animated);
    // Calls the matching did-appear / did-disappear.
    void endAppearanceTransition();
    // The children that appear and disappear with this controller (containers override).
    virtual QList<UIViewController*> visibleChildViewControllers() const;

protected:
    // The controller that becomes the parent of this one's presentation.
    UIViewController* presentationHost();

private:
    friend class UIView;
    // A child's view entered or left its parent's view outside a container's own transition.
    void viewAttachmentChanged(bool attached);
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    void finishPresentation(UIViewController* presented, bool animated,
                            const std::function<void()>& completion);
    void dismissPresented(bool animated, const std::function<void()>& completion);

    QPointer<UIView> view_;
    bool loadingView_ = false;
    QString title_;
    UINavigationItem* navigationItem_ = nullptr;
    UITabBarItem* tabBarItem_ = nullptr;
    bool hidesBottomBar_ = false;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    QPointer<UIViewController> parent_;
    QList<UIViewController*> children_;
    QPointer<UIViewController> presented_;
    QPointer<UIViewController> presenting_;
};
