#pragma once

#include "ui/UIView.h"

#include <QPointer>
#include <functional>
#include <vector>

class UIViewController;

// A window of the application: a full-screen view on the screen display,
// stacked with the other windows by level (higher in front; equal levels in
// the order they were made visible). The window owns its root view controller.
class UIWindow : public UIView {
    Q_OBJECT
public:
    static constexpr double kLevelNormal = 0;
    static constexpr double kLevelStatusBar = 1000;
    static constexpr double kLevelAlert = 2000;

    // A window covering the screen (320x568 points).
    explicit UIWindow(QWidget* parent = nullptr);
    explicit UIWindow(const QRectF& frame, QWidget* parent = nullptr);
    ~UIWindow() override;

    double windowLevel() const;
    void setWindowLevel(double level);

    // Shows the window (in front of the windows of its level) and makes it key.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;

    // The root screen: its view fills the window. A replaced root controller is
    // destroyed once it has left the window.
    UIViewController* rootViewController() const;
    void setRootViewController(UIViewController* controller);
    // The controller shown in front: the root's last presented screen.
    UIViewController* topViewController() const;

    // Runs `fn` once the window has drawn its first frame, from the event loop
    // right after it; at once when it has already, or when it is not on
    // screen (nothing would draw it). For work that must not hold up the
    // first frame.
    void afterFirstFrame(std::function<void()> fn);

    void layoutSubviews() override;
    // The window's frame is in screen coordinates.
    void didMoveToSuperview() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void init();
    double level_ = kLevelNormal;
    QPointer<UIViewController> root_;
    bool drawn_ = false;
    std::vector<std::function<void()>> afterFirstFrame_;
};
