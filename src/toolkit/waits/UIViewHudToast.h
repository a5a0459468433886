#pragma once

#include <QString>

class UIView;

// Toasts on any view (the view as first argument). The HUD work always runs
// on the main thread; a caller on another thread waits for it.
namespace UIViewHudToast {

// A text-only toast of `text` for the whole seconds of `hudDuration` (the
// fraction is dropped); a text of 13 or more characters goes to the detail
// label. Defaults: "正在执行...", 2 seconds.
void showHUD(UIView* view);
void showHUD(UIView* view, const QString& text);
void showHUD(UIView* view, const QString& text, double hudDuration);

// A spinner panel with `text` (default "正在执行") that hides itself after 60
// seconds unless hidden earlier; the same label rule as showHUD.
void showHUDWaiting(UIView* view);
void showHUDWaiting(UIView* view, const QString& text);
// Hides, without animation, every panel of the view (`all`) or its most
// recent one. Runs on the caller's thread.
void hideHUDWaiting(UIView* view, bool all);

} // namespace UIViewHudToast
