// The home feed's table: day headers, and record and dynamics rows whose
// taps and buttons the shared row actions answer.
#include "home/ZQHomePageViewController.h"

#include "ui/RefreshHeader.h"
#include "ui/UITableView.h"

#include <QTimer>

int ZQHomePageViewController::numberOfSectionsInTableView(UITableView*) { return int(feed_.dataDict.size()); }

int ZQHomePageViewController::numberOfRowsInSection(UITableView*, int section) { return feed_.rowCount(section); }

double ZQHomePageViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    return feed_.rowHeight(indexPath.section, indexPath.row, segIndex != 0);
}

double ZQHomePageViewController::heightForHeaderInSection(UITableView*, int) { return DetailTimeline::kDayHeaderHeight; }

UIView* ZQHomePageViewController::viewForHeaderInSection(UITableView*, int section)
{
    return feed_.dayHeader(section, view()->frame().width(), true);
}

UITableViewCell* ZQHomePageViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    return rowActions_.cellForRowAtIndexPath(table, indexPath);
}

void ZQHomePageViewController::didSelectRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    rowActions_.didSelectRowAtIndexPath(indexPath);
}

void ZQHomePageViewController::scrollViewDidScroll(UIScrollView*) { dismissPopOut(); }

void ZQHomePageViewController::scrollViewDidScrollToTop(UIScrollView*)
{
    // The header's own action loads page 1; loading it here as well would ask twice.
    if (RefreshHeader* header = tableView() ? tableView()->refreshHeader() : nullptr)
        header->beginRefreshing();
    else
        QTimer::singleShot(0, this, [this] { headerRefreshing(); });
}
