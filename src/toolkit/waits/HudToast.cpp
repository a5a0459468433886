#include "toolkit/waits/HudToast.h"
#include "toolkit/waits/HudToastReplies.h"

#include "ui/ProgressHUD.h"
#include "ui/UIApplication.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIWindow.h"

namespace {

constexpr double kToastSeconds = 1.0;
// The keyboard's window, which icon toasts never cover.
constexpr const char* kKeyboardWindowClass = "UIRemoteKeyboardWindow";
// Each spinner panel's place in the order of showing (1 for the first).
constexpr const char* kPanelNumber = "hudToastPanelNumber";

// What the reply being handled allows the hides (HudToastReplies::Scope):
// the panels shown before its request went out, and those its own
// callbacks show (a callback may show a panel for the request layer to
// take down once the callback returns).
struct HudReplyLimit {
    bool active = false;
    quint64 lastPanel = 0;  // the last panel shown when its request went out
    quint64 lastBefore = 0; // the last panel shown before the reply came
    bool allows(quint64 panel) const { return !active || panel <= lastPanel || panel > lastBefore; }
};

quint64 hudPanelCount = 0;
HudReplyLimit hudReplyLimit;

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
    if (!view)
        return nullptr;
    ProgressHUD* hud = ProgressHUD::showHUDAddedTo(view, true);
    hud->setLabelText(message);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDimBackground(false);
    hud->setProperty(kPanelNumber, ++hudPanelCount);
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
    if (!target)
        return;
    // Only the progress spinner is hidden: a request's reply block may just
    // have shown its result toast, which has to stay for its second.
    const QList<ProgressHUD*> huds = ProgressHUD::allHUDsForView(target);
    for (auto it = huds.rbegin(); it != huds.rend(); ++it) {
        ProgressHUD* hud = *it;
        if (hud->mode() == ProgressHUD::Mode::Indeterminate && hud->isShowing()) {
            // A panel shown after the answered request went out (and not by
            // its callbacks) waits for another request; panels not shown
            // here count as earlier ones.
            if (!hudReplyLimit.allows(hud->property(kPanelNumber).toULongLong()))
                continue;
            hud->setRemoveFromSuperViewOnHide(true);
            hud->hide(true);
            return;
        }
    }
}

// --- Hides in answer to a reply --------------------------------------------------

quint64 HudToastReplies::panelsShown()
{
    return hudPanelCount;
}

HudToastReplies::Scope::Scope(quint64 panelsWhenSent)
    : previousActive_(hudReplyLimit.active), previousLastPanel_(hudReplyLimit.lastPanel),
      previousLastBefore_(hudReplyLimit.lastBefore)
{
    hudReplyLimit = HudReplyLimit{true, panelsWhenSent, hudPanelCount};
}

HudToastReplies::Scope::~Scope()
{
    hudReplyLimit = HudReplyLimit{previousActive_, previousLastPanel_, previousLastBefore_};
}
