#include "toolkit/HudToast.h"

#include "ui/ProgressHUD.h"
#include "ui/UIApplication.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIPresenter.h"
#include "ui/UIWindow.h"

namespace {

constexpr double kToastSeconds = 1.0;
// The keyboard's window, which icon toasts never cover.
constexpr const char* kKeyboardWindowClass = "UIRemoteKeyboardWindow";

// The application's windows. The presenter's alert window is the
// platform's overlay for alerts and sheets, not one of them: a panel put
// there would vanish with the next alert.
QList<UIWindow*> applicationWindows()
{
    QList<UIWindow*> windows = UIApplication::sharedApplication().windows();
    UIWindow* overlay = UIPresenter::sharePresenter().alertWindow();
    windows.removeAll(overlay);
    return windows;
}

UIView* lastWindow()
{
    const QList<UIWindow*> windows = applicationWindows();
    return windows.isEmpty() ? nullptr : windows.last();
}

UIView* lastWindowOutsideKeyboard()
{
    QList<UIWindow*> windows = applicationWindows();
    windows.removeIf([](UIWindow* window) {
        return qstrcmp(window->metaObject()->className(), kKeyboardWindowClass) == 0;
    });
    return windows.isEmpty() ? nullptr : windows.last();
}

} // namespace

ProgressHUD* HudToast::showMessage(const QString& message, UIView* toView)
{
    UIView* view = toView ? toView : lastWindow();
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
    UIView* target = view ? view : lastWindow();
    if (target)
        ProgressHUD::hideHUDForView(target, true);
}
