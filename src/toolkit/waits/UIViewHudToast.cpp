/*
 * Shows and hides short messages over a view. The showHUD and showHUDWaiting overloads fill in
 * default text and time, then pass through showOnMain to showStep, which builds the panel and
 * schedules its hiding.
 */
#include "toolkit/waits/UIViewHudToast.h"

#include "foundation/Dispatch.h"
#include "ui/ProgressHUD.h"
#include "ui/UIView.h"

#include <QPointer>

namespace {

constexpr double kDefaultSeconds = 2.0;
// A waiting panel goes after this time even if hideHUDWaiting is not called.
constexpr double kWaitingSeconds = 60.0;
// Texts this long no longer fit the main label.
constexpr qsizetype kDetailLength = 13;

// What the main thread needs to show one toast.
struct HudParameters {
    QString text;
    double duration = 0;
    ProgressHUD::Mode mode = ProgressHUD::Mode::Text;
};

void showStep(UIView* view, const HudParameters& parameters)
{
    // The fraction is dropped, so 2.9 shows for 2 seconds.
    const int seconds = static_cast<int>(parameters.duration);
    ProgressHUD* hud = ProgressHUD::showHUDAddedTo(view, true);
    hud->setMode(parameters.mode);
    // 12 UTF-16 units still use the main label; 13 go to the details label.
    if (parameters.text.size() < kDetailLength)
        hud->setLabelText(parameters.text);
    else
        hud->setDetailsLabelText(parameters.text);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, seconds);
}

// Hands the HUD step to the main thread and waits for it.
void showOnMain(UIView* view, const HudParameters& parameters)
{
    if (!view)
        return;
    // The view may be destroyed before the step runs; the pointer is then null and nothing is
    // shown.
    QPointer<UIView> target(view);
    Dispatch::sync([target, parameters] {
        if (target)
            showStep(target, parameters);
    });
}

} // namespace

namespace UIViewHudToast {

void showHUD(UIView* view)
{
    showHUD(view, QStringLiteral("正在执行..."));
}

void showHUD(UIView* view, const QString& text)
{
    showHUD(view, text, kDefaultSeconds);
}

void showHUD(UIView* view, const QString& text, double hudDuration)
{
    showOnMain(view, HudParameters{text, hudDuration, ProgressHUD::Mode::Text});
}

void showHUDWaiting(UIView* view)
{
    showHUDWaiting(view, QStringLiteral("正在执行"));
}

void showHUDWaiting(UIView* view, const QString& text)
{
    showOnMain(view, HudParameters{text, kWaitingSeconds, ProgressHUD::Mode::Indeterminate});
}

void hideHUDWaiting(UIView* view, bool all)
{
    if (!view)
        return;
    // Runs directly on the calling thread, unlike the show functions, so call it on the main
    // thread.
    if (all)
        ProgressHUD::hideAllHUDsForView(view, false);
    else
        ProgressHUD::hideHUDForView(view, false);
}

} // namespace UIViewHudToast
