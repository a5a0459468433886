#pragma once

#include <QString>

class ProgressHUD;
class UIView;

// Short feedback over a view or the application's last window: a progress
// panel that stays until hidden (the frame around a request) and one-second
// result toasts with an icon. Runs on the caller's thread (the main thread).
class HudToast final {
public:
    HudToast() = delete;

    // A spinner panel with the message on `toView` (none: the application's
    // last window); it stays until hidden. Null when there is no window.
    static ProgressHUD* showMessage(const QString& message, UIView* toView = nullptr);
    // A one-second toast with the success or error icon over `toView` (none:
    // the front-most window that is not the keyboard's).
    static void showSuccess(const QString& success, UIView* toView = nullptr);
    static void showError(const QString& error, UIView* toView = nullptr);
    // A one-second toast with the icon "HudToast.bundle/<icon>".
    static void show(const QString& text, const QString& icon, UIView* view);
    // Hides, animated, the most recent spinner panel still shown on the
    // application's last window (or `view`); toasts keep their own second.
    // Nothing when no spinner is shown.
    static void hideHUD();
    static void hideHUDForView(UIView* view);
};
