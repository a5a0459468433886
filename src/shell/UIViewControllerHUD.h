#pragma once

#include <QString>

class ProgressHUD;
class UIView;
class UIViewController;

// Short text hints and a progress overlay on a screen (the screen as first
// argument). Main thread.
namespace UIViewControllerHUD {

// A text hint over the application delegate's window, below the centre
// (200 points on a 568-point screen, 150 on others, plus `yOffset`); it
// takes no touches and leaves after 2 seconds.
void showHint(UIViewController* controller, const QString& hint);
void showHint(UIViewController* controller, const QString& hint, float yOffset);
// A spinner overlay with the hint on `view`; it becomes the screen's HUD
// and stays until hideHud().
void showHudInView(UIViewController* controller, UIView* view, const QString& hint);
// Hides the screen's HUD, animated; it stays in its view, hidden.
void hideHud(UIViewController* controller);
// The screen's HUD, or null.
ProgressHUD* HUD(const UIViewController* controller);

} // namespace UIViewControllerHUD
