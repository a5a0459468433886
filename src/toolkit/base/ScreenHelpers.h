#pragma once

#include <QColor>
#include <QString>

class QMetaObject;
class UINavigationController;
class UISearchBar;
class UITableView;
class UIView;
class UIViewController;

// Finding screens and dressing views the way many screens do. Main thread.
namespace ScreenHelpers {

// The screen the user is looking at: from the key window (or, when an
// alert or another overlay window is key, the first window of the normal
// level), the screen owning its first subview, else its root screen; a
// tab-bar screen answers its selected tab (the top screen when that is a
// navigation stack). Presented screens are not looked into. Null without a
// window.
UIViewController* getCurrentVC();

// --- Views.
// Clips the view to its bounds with a corner radius of half its width.
void setViewCircle(UIView* view);
// The screen that owns the view (the first screen up the responder chain),
// or null.
UIViewController* viewControllerForView(UIView* view);
// Gives the buttons among the bar's subviews (from system version 7 on, the
// subviews of its first subview) the colour as their normal title colour.
void setSearchBar(UISearchBar* searchBar, const QColor& cancelbuttonColor);
// Registers the cell resource with the table for reuse under its own name.
void registerNib(const QString& nibName, UITableView* forTableView);
// Loads the view resource and adds its object number `numberOfNib` (only the
// first, 0, exists) to the host at x 0, y 100 with the host's size.
void initView(UIView* host, const QString& withNib, int numberOfNib);

// --- Screens from their resources (null and logged for unknown names).
UIViewController* getViewControllerInMainStory(const QString& identifier); // storyboard "Tarn"
UIViewController* getViewController(const QString& identifier, const QString& storyBoardName);
// The first screen in the navigation stack, from the bottom, of that class or
// one derived from it; null when there is none. The screen itself, not a
// copy: a screen cannot be copied.
UIViewController* getViewController(const QMetaObject& screenClass,
                                    UINavigationController* inNavigationController);

} // namespace ScreenHelpers
