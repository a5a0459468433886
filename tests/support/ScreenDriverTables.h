#pragma once

#include "foundation/IndexPath.h"

#include <QString>
#include <optional>

class ScreenDriver;
class UIScrollView;
class UITableView;
class UITableViewCell;
class UIView;

// What a person does with lists, on top of ScreenDriver: scroll a table to a
// row, tap a row by its position or by a text it shows, pull a list down to
// refresh it, scroll to its end (or tap its footer) to load more, and swipe a
// row to the left to show its delete button. Gestures are real drags and taps
// through the screen display; only long distances are covered by a jump of
// the content offset first, as a flick would.
namespace ScreenDriverTables {

// The front-most shown table, or null.
UITableView* frontTable(const ScreenDriver& driver);
// The front-most shown scroll view carrying a refresh header (or footer), else the front table.
UIScrollView* frontRefreshable(const ScreenDriver& driver, bool footer);

// Scrolls until the whole row shows; false when the table has no such row.
bool scrollToRow(UITableView* table, const IndexPath& indexPath);
// The row whose cell shows `text` (in any label, button or field), looking
// through the whole table; none when no row does.
std::optional<IndexPath> findRowShowing(UITableView* table, const QString& text);
// Taps the row's cell, scrolling it into view first.
bool tapRow(ScreenDriver& driver, UITableView* table, const IndexPath& indexPath);
bool tapRow(ScreenDriver& driver, UITableView* table, const QString& text);

// Pulls the content down past the refresh header and lets go. True when the
// header started refreshing.
bool pullToRefresh(ScreenDriver& driver, UIScrollView* scrollView);
// Scrolls to the end and pushes on (automatic footer) or taps the footer (tap
// footer). True when the footer started refreshing.
bool loadMore(ScreenDriver& driver, UIScrollView* scrollView);

// Swipes the row to the left; true when its delete button shows.
bool swipeRow(ScreenDriver& driver, UITableView* table, const IndexPath& indexPath);
// Swipes the row and taps its delete button.
bool swipeToDelete(ScreenDriver& driver, UITableView* table, const IndexPath& indexPath);

// What is wrong with where an empty list shows `view` (its empty picture,
// say), in points on screen; "" when the view shows wholly below the table's
// header view and its first section's header and within what the table shows
// above the room it keeps at its foot (a tab bar's, say).
QString emptyViewMisplacement(UITableView* table, UIView* view);

// "2,5" or "5" (section 0) as an index path; none when it is not one.
std::optional<IndexPath> parseIndexPath(const QString& text);

} // namespace ScreenDriverTables
