/*
 * Shows a waiting spinner with text, or an icon toast that hides itself after a second, on the
 * given view or else on a window. showMessage and hideHUD meet on the last content window, while
 * icon toasts take the last one that is not the keyboard's. The HUD's mode tells the two kinds
 * apart when hiding.
 */
#include "toolkit/HudToast.h"

#include "ui/ProgressHUD.h"
#include "ui/UIApplication.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIWindow.h"

namespace {

constexpr double kToastSeconds = 1.0;
// The keyboard's window, which icon toasts never cover.
constexpr const char* kKeyboardWindowClass = "UIRemoteKeyboardWindow";

UIView* lastWindow()
{
    return UIApplication::sharedApplication().lastContentWindow();
}

UIView* lastWindowOutsideKeyboard()
{
    QList<UIWindow*> windows = UIApplication::sharedApplication().contentWindows();
    windows.removeIf([](UIWindow* window) {
        return qstrcmp(window->metaObject()->className(), kKeyboardWindowClass) == 0;
    });
    return windows.isEmpty() ? nullptr : windows.last();
}

} // namespace

ProgressHUD* HudToast::showMessage(const QString& message, UIView* toView)
{
    UIView* view = toView ? toView : lastWindow();
    // With no window to show it on there is no spinner, so callers using the result must allow for
    // null.
    if (!view)
        return nullptr;
    ProgressHUD* hud = ProgressHUD::showHUDAddedTo(view, true);
    hud->setLabelText(message);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDimBackground(false);
    return hud;
}

void HudToast::showSuccess(const QString& success, UIView* toView)
{
    show(success, QStringLiteral("success.png"), toView);
}

void HudToast::showError(const QString& error, UIView* toView)
{
    show(error, QStringLiteral("error.png"), toView);
}

void HudToast::show(const QString& text, const QString& icon, UIView* view)
{
    UIView* target = view ? view : lastWindowOutsideKeyboard();
    if (!target)
        return;
    ProgressHUD* hud = ProgressHUD::showHUDAddedTo(target, true);
    hud->setLabelText(text);
    hud->setCustomView(new UIImageView(UIImage::imageNamed(QStringLiteral("HudToast.bundle/%1").arg(icon))));
    // This mode is also what makes hideHUDForView pass over the toast.
    hud->setMode(ProgressHUD::Mode::CustomView);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, kToastSeconds);
}

void HudToast::hideHUD()
{
    hideHUDForView(nullptr);
}

void HudToast::hideHUDForView(UIView* view)
{
    // The same fallback as in showMessage; a spinner shown on a view of its own has to be hidden
    // with that view.
    UIView* target = view ? view : lastWindow();
    if (!target)
        return;
    // Only the progress spinner is hidden: a request's reply block may just
    // have shown its result toast, which has to stay for its second.
    const QList<ProgressHUD*> huds = ProgressHUD::allHUDsForView(target);
    // Searches from the end of the list and hides one spinner per call: with two showing, the last
    // goes first and the other needs a second call.
    for (auto it = huds.rbegin(); it != huds.rend(); ++it) {
        ProgressHUD* hud = *it;
        if (hud->mode() == ProgressHUD::Mode::Indeterminate && hud->isShowing()) {
            hud->setRemoveFromSuperViewOnHide(true);
            hud->hide(true);
            return;
        }
    }
}
