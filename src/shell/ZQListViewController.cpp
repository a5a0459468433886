/*
 * Builds the table of a paged list and runs its refresh cycle. setupHeaderRefresh clears the rows
 * and page counters, then installs a header whose start leads to headerRefreshing. A subclass
 * loads its page there, updates dataArray, and passes the page to setTableViewWithResultArray,
 * which stops the animations, reloads the table and sets the footer's state. The table exists only
 * from viewDidLoad on; before that the methods that work on it return early and install nothing.
 */
#include "shell/ZQListViewController.h"

#include "shell/ZQNothingView.h"
#include "ui/RefreshAutoFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITabBarController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

constexpr double kSlideInDistance = 320;
constexpr double kSlideInDuration = 0.7;

} // namespace

ZQListViewController::ZQListViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQListViewController::~ZQListViewController()
{
    // The empty-state view is never added to a view here, so no parent would delete it. The
    // guarded pointer is null if it has already gone, and deleting null does nothing.
    delete nothingView_.data();
}

UITableView* ZQListViewController::tableView() const { return tableView_.data(); }

ZQNothingView* ZQListViewController::nothingView() const { return nothingView_.data(); }

void ZQListViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    // Both values are set during loading, so a subclass that wants another page size or the
    // slide-in must assign them after calling this method; anything set earlier is overwritten.
    numberPerPage = kRowsPerPage;
    animateList = false;
    auto* table = new UITableView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), heightBelowTopBars()),
                                  UITableView::Style::Plain);
    table->setDelegate(this);
    table->setDataSource(this);
    view()->addSubview(table);
    tableView_ = table;
    // Frees the view of an earlier load, which would have no owner once the pointer is replaced.
    delete nothingView_.data();
    nothingView_ = new ZQNothingView(table->frame());
}

void ZQListViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    keepFootAboveTabBar();
}

void ZQListViewController::keepFootAboveTabBar()
{
    // Only the stack's first screen shows with the tab bar; a pushed list
    // hides it or ends above it.
    const UITabBarController* tabs = tabBarController();
    const UINavigationController* navigation = navigationController();
    // Without a navigation controller the screen itself counts as the tab's first. With an empty
    // stack value(0) is null, so the test is false.
    const bool tabRoot = tabs && (!navigation || navigation->viewControllers().value(0) == this);
    const double room = tabRoot ? tabs->tabBarOverlap() : 0;
    // This runs at each appearance, so footRoom_ remembers what was added last time and an
    // unchanged room is not added again.
    if (!tableView_ || room == footRoom_)
        return;
    QMarginsF inset = tableView_->contentInset();
    // Only the difference is applied, which keeps any inset set by others. With a bottom inset of
    // 10 and room going from 0 to 49 it becomes 59; if the room later drops to 0, 59 + 0 - 49
    // gives 10 again.
    inset.setBottom(inset.bottom() + room - footRoom_);
    QMarginsF indicators = tableView_->scrollIndicatorInsets();
    indicators.setBottom(indicators.bottom() + room - footRoom_);
    footRoom_ = room;
    tableView_->setContentInset(inset);
    tableView_->setScrollIndicatorInsets(indicators);
}

void ZQListViewController::setNeedHeaderRefresh(bool need)
{
    ZQBaseViewController::setNeedHeaderRefresh(need);
    if (!tableView_)
        return;
    if (need) {
        QPointer<ZQListViewController> self(this);
        auto* header = new RefreshHeader(this, [self] {
            if (self)
                self->headerRefreshing();
        });
        // The header is installed before it starts, because endRefresh finds it through the table
        // and could not stop one that is not yet there.
        tableView_->setRefreshHeader(header);
        header->beginRefreshing();
    } else {
        tableView_->setRefreshHeader(nullptr);
    }
}

void ZQListViewController::setNeedFooterRefresh(bool need)
{
    ZQBaseViewController::setNeedFooterRefresh(need);
    if (!tableView_)
        return;
    if (need) {
        QPointer<ZQListViewController> self(this);
        tableView_->setRefreshFooter(new RefreshAutoFooter(this, [self] {
            if (self)
                self->footerRefreshing();
        }));
    } else {
        tableView_->setRefreshFooter(nullptr);
    }
}

void ZQListViewController::setupHeaderRefresh(bool headerRefresh, bool footerRefresh)
{
    // A new list is set instead of emptying the old one, so code still holding the earlier shared
    // pointer keeps its rows.
    setDataArray(std::make_shared<QVariantList>());
    currentPage = 1;
    totalPage = 1;
    if (tableView_) {
        // Stops the old decorations before they are replaced below. endRefresh is not used, since
        // it would also reload the table.
        if (RefreshHeader* header = tableView_->refreshHeader(); header && header->isRefreshing())
            header->endRefreshing();
        if (RefreshFooter* footer = tableView_->refreshFooter(); footer && footer->isRefreshing())
            footer->endRefreshing();
    }
    // Must stay after the resets: a yes starts the first load at once, and that load needs page 1
    // and an empty list.
    setNeedHeaderRefresh(headerRefresh);
    setNeedFooterRefresh(footerRefresh);
}

// The default has nothing to load, so it only stops the animation that would otherwise keep
// running.
void ZQListViewController::headerRefreshing() { endRefresh(); }

void ZQListViewController::footerRefreshing() { endRefresh(); }

void ZQListViewController::endRefresh()
{
    if (!tableView_)
        return;
    if (RefreshHeader* header = tableView_->refreshHeader())
        header->endRefreshing();
    if (RefreshFooter* footer = tableView_->refreshFooter())
        footer->endRefreshing();
    tableView_->reloadData();
}

void ZQListViewController::removeRefresh()
{
    if (!tableView_)
        return;
    if (RefreshHeader* header = tableView_->refreshHeader())
        header->setHidden(true);
    if (RefreshFooter* footer = tableView_->refreshFooter())
        footer->setHidden(true);
}

void ZQListViewController::setTableViewWithResultArray(const QVariantList& pageRows)
{
    setTableViewWithResultCount(pageRows.size());
}

void ZQListViewController::setTableViewWithResultCount(qsizetype pageRowCount)
{
    // Refreshing ends first, so that the footer's final state is the one chosen below.
    endRefresh();
    if (!tableView_)
        return;
    RefreshFooter* footer = tableView_->refreshFooter();
    if (!footer)
        return;
    // With 25 rows per page, 24 or 0 rows mean the end, while 25 keep the footer active. A list of
    // exactly 50 rows therefore needs a third, empty page before the end is known.
    if (static_cast<quint64>(pageRowCount) < static_cast<quint64>(numberPerPage))
        footer->noticeNoMoreData();
    else
        footer->resetNoMoreData();
}

int ZQListViewController::numberOfRowsInSection(UITableView*, int) { return 0; }

// Not asked for while the row count above is 0; a subclass that reports rows must override both.
UITableViewCell* ZQListViewController::cellForRowAtIndexPath(UITableView*, const IndexPath&) { return nullptr; }

void ZQListViewController::willDisplayCell(UITableView*, UITableViewCell* cell, const IndexPath&)
{
    if (!animateList || !cell)
        return;
    // The resting frame is read before the cell is moved, since the animation needs its y and
    // size. A cell at y 88 starts at x -320 and ends at x 0, still at y 88.
    const QRectF frame = cell->frame();
    cell->setFrame(QRectF(-kSlideInDistance, frame.y(), frame.width(), frame.height()));
    // The cell may be deleted during the 0.7 seconds, so both blocks check the guarded pointer.
    QPointer<UITableViewCell> guarded(cell);
    UIView::animate(
        kSlideInDuration,
        [guarded, frame] {
            if (guarded)
                guarded->setFrame(QRectF(0, frame.y(), frame.width(), frame.height()));
        },
        [guarded, frame](bool) {
            // Sets the final frame once more at completion, so the cell ends in place however the
            // animation finished.
            if (guarded)
                guarded->setFrame(QRectF(0, frame.y(), frame.width(), frame.height()));
        });
}
