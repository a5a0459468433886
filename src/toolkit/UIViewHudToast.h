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

} // namespace UIViewHudToast
