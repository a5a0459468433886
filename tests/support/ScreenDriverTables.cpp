/*
 * Finds, taps and swipes table rows, starts a list's refresh or load-more by touch, and registers
 * crm-drive steps for these actions. Row actions go through scrollToRow, so that the row has a
 * cell before a touch is aimed at it; rows named by text are located by findRowShowing first.
 * Drags are worked out in the list's bounds coordinates, mapped by onDisplay, and judged
 * afterwards by the state of the list, its header or its footer. The steps wait for their target
 * to appear and then act once.
 */
#include "ScreenDriverTables.h"

#include "DriveSteps.h"
#include "ScreenDriver.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/RefreshTapFooter.h"
#include "ui/ScreenDisplay.h"
#include "ui/UIButton.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <QApplication>
#include <QRegularExpression>

namespace {

constexpr int kDragSteps = 10;
// Finger travel in screen points, downwards. Whether it was far enough is not assumed:
// pullToRefresh asks the header afterwards.
constexpr double kPullDistance = 200;
constexpr double kSwipeDistance = 150;

ScreenDisplay& display() { return UIScreen::mainScreen().display(); }

// A point of `view` (its bounds' coordinates) on the screen display.
QPointF onDisplay(UIView* view, const QPointF& point)
{
    // `mapTo` counts from the view's corner, so the scrolled bounds origin is taken off: content y
    // 900 in a table scrolled to 700 is 200 below its corner.
    return view->mapTo(&display(), point - view->bounds().topLeft());
}

// Tests a view before its subviews, so the outermost view showing the text is returned, and a tap
// then aims at that one.
UIView* viewShowing(UIView* root, const QString& text)
{
    if (ScreenDriver::textOf(root) == text && ScreenDriver::isShown(root))
        return root;
    for (UIView* sub : root->subviews()) {
        if (UIView* found = viewShowing(sub, text))
            return found;
    }
    return nullptr;
}

// Looks only at rows now visible, without scrolling. `path` is written on a hit and otherwise left
// as it was.
UIView* viewShowingInRows(UITableView* table, const QString& text, IndexPath* path)
{
    for (const IndexPath& p : table->indexPathsForVisibleRows()) {
        if (UITableViewCell* cell = table->cellForRowAtIndexPath(p)) {
            if (UIView* v = viewShowing(cell, text)) {
                *path = p;
                return v;
            }
        }
    }
    return nullptr;
}

} // namespace

namespace ScreenDriverTables {

UITableView* frontTable(const ScreenDriver& driver) { return driver.find<UITableView>(); }

// Prefers the first scroll view that has the wanted footer or header. Without one it falls back to
// the front table, which may be null or lack the part, so callers check again.
UIScrollView* frontRefreshable(const ScreenDriver& driver, bool footer)
{
    UIView* found = driver.findFirst([footer](UIView* v) {
        auto* sv = qobject_cast<UIScrollView*>(v);
        // The cast gives both branches a common pointer type, as a footer and a header pointer do
        // not convert to each other.
        return sv && (footer ? static_cast<UIView*>(sv->refreshFooter()) : sv->refreshHeader());
    });
    return found ? static_cast<UIScrollView*>(found) : frontTable(driver);
}

bool scrollToRow(UITableView* table, const IndexPath& indexPath)
{
    // Only the row's range is checked here; rowStep checks the section before its actions get this
    // far.
    if (!table || indexPath.row >= table->numberOfRowsInSection(indexPath.section) || indexPath.row < 0)
        return false;
    table->scrollToRowAtIndexPath(indexPath, UITableView::ScrollPosition::None, false);
    // Lays the table out at the new offset, so that the cell asked for next belongs to the
    // scrolled position.
    table->layoutIfNeeded();
    return table->cellForRowAtIndexPath(indexPath) != nullptr;
}

std::optional<IndexPath> findRowShowing(UITableView* table, const QString& text)
{
    if (!table)
        return std::nullopt;
    IndexPath path;
    if (viewShowingInRows(table, text, &path))
        return path;
    // Page through the table from the top, as a person scrolling would.
    const QPointF start = table->contentOffset();
    // One page is the height left between the insets, and at least 1 so that the loop advances.
    // With a height of 568, a top inset of 64 and offsets from -64 to 1000, a page is 504 and the
    // stops are -64, 440, 944 and 1000.
    const double page = qMax(1.0, table->bounds().height() - table->contentInset().top() - table->contentInset().bottom());
    double y = table->minimumContentOffset().y();
    const double end = table->maximumContentOffset().y();
    while (true) {
        table->setContentOffset(QPointF(start.x(), y));
        table->layoutIfNeeded();
        if (viewShowingInRows(table, text, &path))
            return path;
        // Tested after the search, so the last page is searched too, and a table too short to
        // scroll gets one pass.
        if (y >= end)
            break;
        y = qMin(end, y + page);
    }
    // Only a failed search puts the offset back; after a hit the table stays on the page with the
    // row.
    table->setContentOffset(start);
    return std::nullopt;
}

bool tapRow(ScreenDriver& driver, UITableView* table, const IndexPath& indexPath)
{
    if (!scrollToRow(table, indexPath))
        return false;
    return driver.tap(table->cellForRowAtIndexPath(indexPath));
}

bool tapRow(ScreenDriver& driver, UITableView* table, const QString& text)
{
    const auto path = findRowShowing(table, text);
    if (!path || !scrollToRow(table, *path))
        return false;
    IndexPath shown;
    // findRowShowing hands back only a path, and scrolling may have changed the cells, so the view
    // to tap is looked up afresh. The tap goes to that view's centre, not the cell's.
    UIView* view = viewShowingInRows(table, text, &shown);
    return view && driver.tap(view);
}

bool pullToRefresh(ScreenDriver& driver, UIScrollView* scrollView)
{
    constexpr double kBelowBars = 64 + 20;
    RefreshHeader* header = scrollView ? scrollView->refreshHeader() : nullptr;
    // A header that is not a subview of this list, or is hidden, cannot be pulled out, so no touch
    // is sent.
    if (!header || header->superview() != scrollView || header->isHidden())
        return false;
    if (header->isRefreshing())
        return true;
    // Back to the top first, then pull from high up in the list.
    scrollView->setContentOffset(QPointF(scrollView->contentOffset().x(), scrollView->minimumContentOffset().y()));
    // Read after the offset is set, because the bounds origin moves with it.
    const QRectF b = scrollView->bounds();
    const QPointF from(b.center().x(), b.top() + scrollView->contentInset().top() + 20);
    // A list that reaches up under the status and navigation bars is pulled from below them.
    QPointF start = onDisplay(scrollView, from);
    // Keeps the finger at least 84 points down the screen: a start worked out at y 20 becomes 84,
    // and the pull then ends at 284.
    start.setY(qMax(start.y(), kBelowBars));
    const int before = header->refreshCount();
    driver.drag(start, start + QPointF(0, kPullDistance), kDragSteps);
    // The action may have run (and ended the refresh) while the events were pumped.
    return header->isRefreshing() || header->refreshCount() > before;
}

bool loadMore(ScreenDriver& driver, UIScrollView* scrollView)
{
    RefreshFooter* footer = scrollView ? scrollView->refreshFooter() : nullptr;
    if (!footer || footer->superview() != scrollView || footer->isHidden() || footer->isNoMoreData())
        return false;
    if (footer->isRefreshing())
        return true;
    const QRectF b = scrollView->bounds();
    const int before = footer->refreshCount();
    // The count catches a refresh that both began and ended during the touch, when isRefreshing()
    // is already false again.
    const auto started = [footer, before] { return footer->isRefreshing() || footer->refreshCount() > before; };
    if (qobject_cast<RefreshTapFooter*>(footer)) {
        // This kind of footer is started by a tap, so the list goes to its end first to bring the
        // footer into view.
        scrollView->setContentOffset(QPointF(b.left(), scrollView->maximumContentOffset().y()));
        return driver.tap(footer) && started();
    }
    // Stops a third of the height short of the end, so that the drag itself crosses it. At a
    // height of 600 the list starts 200 short and the finger moves up 300, from 450 to 150 below
    // the top. The qMax below keeps a short list from being set above its top.
    const double y = scrollView->maximumContentOffset().y() - b.height() / 3;
    scrollView->setContentOffset(QPointF(b.left(), qMax(scrollView->minimumContentOffset().y(), y)));
    const QRectF now = scrollView->bounds();
    const QPointF from(now.center().x(), now.top() + now.height() * 0.75);
    const QPointF to = from - QPointF(0, now.height() / 2);
    driver.drag(onDisplay(scrollView, from), onDisplay(scrollView, to), kDragSteps);
    return started();
}

bool swipeRow(ScreenDriver& driver, UITableView* table, const IndexPath& indexPath)
{
    if (!scrollToRow(table, indexPath))
        return false;
    const QRectF row = table->rectForRowAtIndexPath(indexPath);
    // Starts 30 points inside the right edge: in a row 320 wide the finger goes from x 290 to 140.
    const QPointF from(row.right() - 30, row.center().y());
    const QPointF to = from - QPointF(kSwipeDistance, 0);
    driver.drag(onDisplay(table, from), onDisplay(table, to), kDragSteps);
    // Comparing the path rules out a delete button that is showing on another row.
    return table->isShowingDeleteConfirmation() && table->indexPathForDeleteConfirmation() == indexPath;
}

bool swipeToDelete(ScreenDriver& driver, UITableView* table, const IndexPath& indexPath)
{
    if (!swipeRow(driver, table, indexPath))
        return false;
    // Fetched after the swipe, which is what brings up the button. The result tells of the tap,
    // not of the row's removal.
    UITableViewCell* cell = table->cellForRowAtIndexPath(indexPath);
    UIButton* button = cell ? cell->deleteConfirmationButton() : nullptr;
    return button && driver.tap(button);
}

// Accepts a row alone or a section and a row: "3" gives section 0, row 3, and "2,5" gives section
// 2, row 5. Outer blanks are dropped, but "2, 5" or "-1" does not match, and the steps then take
// it as text.
std::optional<IndexPath> parseIndexPath(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:(\\d+),)?(\\d+)$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return IndexPath(m.captured(1).isEmpty() ? 0 : m.captured(1).toInt(), m.captured(2).toInt());
}

// Returns an empty string when the view is well placed, else every misplacement found, joined by
// semicolons, for use as a failure message.
QString emptyViewMisplacement(UITableView* table, UIView* view)
{
    if (!table || !view)
        return QStringLiteral("no table or no view");
    if (!ScreenDriver::isShown(view))
        return QStringLiteral("the view is not shown");
    // Each rectangle goes through the same conversion, which makes the view, table and header
    // comparable whatever their parents or scroll offsets.
    const auto onScreen = [](const UIView* v) { return v->convertRectToView(v->bounds(), nullptr); };
    const auto describe = [](const QRectF& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const QRectF shownView = onScreen(view);
    QRectF shownTable = onScreen(table);
    // Moves only this edge, leaving the area between the insets: a table from 0 to 568 with a top
    // inset of 64 counts from 64.
    shownTable.setTop(shownTable.top() + table->contentInset().top());
    shownTable.setBottom(shownTable.bottom() - table->contentInset().bottom());
    QStringList wrong;
    // Half a point of slack absorbs rounding; the checks below allow the same. With a header's
    // foot at 200, a top of 199.6 passes and 199.4 is reported.
    if (!shownTable.adjusted(-0.5, -0.5, 0.5, 0.5).contains(shownView))
        wrong << QStringLiteral("%1 is not within the table's %2").arg(describe(shownView), describe(shownTable));
    UIView* header = table->tableHeaderView();
    if (header && ScreenDriver::isShown(header) && shownView.top() < onScreen(header).bottom() - 0.5)
        wrong << QStringLiteral("%1 reaches above the header's foot %2")
                     .arg(describe(shownView))
                     .arg(onScreen(header).bottom());
    // Section 0 is asked for its header only if it exists; a header of no height sets no limit.
    if (table->numberOfSections() > 0) {
        const QRectF section = table->convertRectToView(table->rectForHeaderInSection(0), nullptr);
        if (section.height() > 0 && shownView.top() < section.bottom() - 0.5)
            wrong << QStringLiteral("%1 reaches above the first section header's foot %2")
                         .arg(describe(shownView))
                         .arg(section.bottom());
    }
    return wrong.join(QStringLiteral("; "));
}

} // namespace ScreenDriverTables

// --- crm-drive steps ------------------------------------------------------------

namespace {

using namespace ScreenDriverTables;

// The row a step names: "S,R", "R" or a text it shows.
bool rowOf(const ScreenDriver& driver, const QString& what, UITableView** table, IndexPath* path, QString* error)
{
    *table = frontTable(driver);
    if (!*table) {
        *error = QStringLiteral("no table shows");
        return false;
    }
    // Digits are taken as a position first, so 12 means row 12 even if some row shows the text
    // "12". Whether that row exists is left for rowStep to check.
    if (const auto parsed = parseIndexPath(what)) {
        *path = *parsed;
        return true;
    }
    if (const auto found = findRowShowing(*table, what)) {
        *path = *found;
        return true;
    }
    *error = QStringLiteral("no row shows \"%1\"").arg(what);
    return false;
}

// A step that acts on a row named by the word at `argument`.
DriveSteps::Step rowStep(int argument, const std::function<bool(ScreenDriver&, UITableView*, const IndexPath&)>& action,
                         const QString& failure)
{
    // Captures by value, because the returned step runs after rowStep's parameters are gone.
    return [=](ScreenDriver& driver, const QStringList& words, QString* error) {
        // `argument` equals the number of words in the step's name: 1 for "scroll", 2 for "tap
        // row". The row must be the one word after it.
        if (words.size() != argument + 1) {
            *error = QStringLiteral("\"%1\" takes a row (\"text\", R or S,R)").arg(words.mid(0, argument).join(u' '));
            return false;
        }
        UITableView* table = nullptr;
        IndexPath path;
        // The row may be on its way (a list's first page): wait for it as
        // the expect steps wait for what they look for.
        const auto found = [&] {
            if (!rowOf(driver, words[argument], &table, &path, error))
                return false;
            // The section is tested first, so the row count is asked only of a section below the
            // table's count.
            if (path.section < table->numberOfSections() && path.row < table->numberOfRowsInSection(path.section))
                return true;
            *error = QStringLiteral("the table has no row %1").arg(words[argument]);
            return false;
        };
        // On a timeout `error` still holds the reason from the last try.
        if (!ScreenDriver::pumpUntil(found, DriveSteps::kWaitMs))
            return false;
        // Earlier tries may have left a message although the row was found in the end. The action
        // then runs once and is not repeated.
        error->clear();
        if (action(driver, table, path))
            return true;
        *error = failure.arg(words[argument]);
        return false;
    };
}

// scroll ROW: scroll the front table until the row shows
const DriveSteps::Registration kScroll(
    QStringLiteral("scroll"),
    rowStep(1, [](ScreenDriver&, UITableView* t, const IndexPath& p) { return scrollToRow(t, p); },
            QStringLiteral("the table has no row %1")));

// tap row ROW: tap a row of the front table
const DriveSteps::Registration kTapRow(
    QStringLiteral("tap row"),
    rowStep(2, [](ScreenDriver& d, UITableView* t, const IndexPath& p) { return tapRow(d, t, p); },
            QStringLiteral("cannot tap the row %1")));

// tick row ROW: tap a row near its left edge, where a row keeps its tick or select control
const DriveSteps::Registration kTickRow(
    QStringLiteral("tick row"),
    rowStep(2,
            [](ScreenDriver& d, UITableView* t, const IndexPath& p) {
                if (!scrollToRow(t, p))
                    return false;
                UITableViewCell* cell = t->cellForRowAtIndexPath(p);
                if (!cell)
                    return false;
                // Aims 20 points in from the cell's left edge at half its height, so (20, 22) in a
                // cell 44 high. Success means the tap was sent, not that a tick changed.
                d.tapAt(onDisplay(cell, QPointF(20, cell->bounds().height() / 2)));
                return true;
            },
            QStringLiteral("cannot tick the row %1")));

// swipe ROW: swipe a row to the left (its delete button shows)
const DriveSteps::Registration kSwipe(
    QStringLiteral("swipe"),
    rowStep(1, [](ScreenDriver& d, UITableView* t, const IndexPath& p) { return swipeRow(d, t, p); },
            QStringLiteral("the row %1 shows no delete button")));

// delete ROW: swipe a row to the left and tap its delete button
const DriveSteps::Registration kDelete(
    QStringLiteral("delete"),
    rowStep(1, [](ScreenDriver& d, UITableView* t, const IndexPath& p) { return swipeToDelete(d, t, p); },
            QStringLiteral("the row %1 cannot be deleted by a swipe")));

// A step without arguments that starts the front list's refresh header or footer.
DriveSteps::Step refreshStep(bool footer)
{
    return [footer](ScreenDriver& driver, const QStringList& words, QString* error) {
        if (words.size() != 1) {
            *error = QStringLiteral("\"%1\" takes no argument").arg(words[0]);
            return false;
        }
        // The list, its header or its footer may be on their way (a footer
        // shows with the first page): wait for them as the expect steps do.
        const auto usable = [&] {
            UIScrollView* list = frontRefreshable(driver, footer);
            if (!list)
                return false;
            // These tests match the guards in pullToRefresh and loadMore; if they drift apart, the
            // wait may end on a list those functions refuse.
            if (!footer) {
                RefreshHeader* header = list->refreshHeader();
                return header && header->superview() == list && !header->isHidden();
            }
            RefreshFooter* more = list->refreshFooter();
            return more && more->superview() == list && !more->isHidden() && !more->isNoMoreData();
        };
        // The result is not needed: after a timeout the action below runs into its own guards and
        // the step reports the failure.
        ScreenDriver::pumpUntil(usable, DriveSteps::kWaitMs);
        // Found again, since the list seen by the last try was local to it.
        UIScrollView* list = frontRefreshable(driver, footer);
        if (footer ? loadMore(driver, list) : pullToRefresh(driver, list))
            return true;
        *error = footer ? QStringLiteral("no list shows that loads more")
                        : QStringLiteral("no list shows that refreshes when pulled");
        return false;
    };
}

// pull: pull the front list down to refresh it
const DriveSteps::Registration kPull(
    QStringLiteral("pull"),
    refreshStep(false));

// more: scroll the front list to its end (or tap its footer) to load more
const DriveSteps::Registration kMore(
    QStringLiteral("more"),
    refreshStep(true));

} // namespace
