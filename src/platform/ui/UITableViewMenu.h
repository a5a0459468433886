#pragma once

#include "foundation/IndexPath.h"
#include "ui/UIMenuController.h"

class UITableView;

// A table delegate that also decides about the edit menu of a row.
class UITableViewMenuDelegate {
public:
    virtual ~UITableViewMenuDelegate() = default;
    // Asked when a row is long-pressed; yes shows the edit menu over it.
    virtual bool shouldShowMenuForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) = 0;
    // Whether the row's menu offers `action` (none by default: a menu with
    // no action is not shown).
    virtual bool canPerformActionForRowAtIndexPath(UITableView* tableView, UIMenuController::Action action,
                                                   const IndexPath& indexPath);
    // An item of the row's menu was tapped.
    virtual void performActionForRowAtIndexPath(UITableView* tableView, UIMenuController::Action action,
                                                const IndexPath& indexPath);
};

namespace UITableViewMenu {

// The object name of the table's long-press recogniser.
inline constexpr const char* kRecognizerName = "UITableViewRowMenuLongPress";

// Gives the table a long-press recogniser that asks its delegate (when it
// is a UITableViewMenuDelegate) about the pressed row and shows the edit
// menu over the row with the actions the delegate offers for it. Touches go
// on to the rows meanwhile.
void install(UITableView* table);

} // namespace UITableViewMenu
