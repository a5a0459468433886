// The personal feed's table: day headers, and record and dynamics rows whose
// taps and buttons the shared row actions answer.
#include "profile/ZQPersonalDynamicRecordController.h"

#include "kits/timeline/YMDynamicCell.h"
#include "records/WXClickModel.h"
#include "ui/RefreshHeader.h"
#include "ui/UITableView.h"

TimelineRowActions::Rules ZQPersonalDynamicRecordController::rowRules()
{
    TimelineRowActions::Rules rules;
    // The record detail opened from here reports as the profile's records.
    rules.fromType = RecordOrigin::ProfileRecords;
    rules.originLine = true;
    rules.dynamicsShown = [this] { return dynamics(); };
    return rules;
}

int ZQPersonalDynamicRecordController::numberOfSectionsInTableView(UITableView*) { return int(feed_.dataDict.size()); }

int ZQPersonalDynamicRecordController::numberOfRowsInSection(UITableView*, int section) { return feed_.rowCount(section); }

double ZQPersonalDynamicRecordController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    return feed_.rowHeight(indexPath.section, indexPath.row, dynamics());
}

double ZQPersonalDynamicRecordController::heightForHeaderInSection(UITableView*, int)
{
    return DetailTimeline::kDayHeaderHeight;
}

UIView* ZQPersonalDynamicRecordController::viewForHeaderInSection(UITableView*, int section)
{
    return feed_.dayHeader(section, view()->frame().width());
}

UITableViewCell* ZQPersonalDynamicRecordController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    UITableViewCell* cell = rowActions_.cellForRowAtIndexPath(table, indexPath);
    if (auto* dynamic = qobject_cast<YMDynamicCell*>(cell)) {
        // The honour titles a dynamic names take this feed's person: "张三的动态"
        // opens "张三的称号".
        QString name = showTitle;
        name.remove(QStringLiteral("的动态"));
        const QString titlesTitle = QStringLiteral("%1的称号").arg(name);
        QPointer<ZQPersonalDynamicRecordController> self(this);
        dynamic->setSelDynamicBlock([self, titlesTitle](const std::shared_ptr<WXClickModel>& item) {
            if (self)
                TimelineRowActions::openItem(self->navigationController(), item, titlesTitle);
        });
    }
    return cell;
}

void ZQPersonalDynamicRecordController::didSelectRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    rowActions_.didSelectRowAtIndexPath(indexPath);
}

void ZQPersonalDynamicRecordController::scrollViewDidScroll(UIScrollView*) { rowActions_.dismissPopOut(); }

void ZQPersonalDynamicRecordController::scrollViewDidScrollToTop(UIScrollView*)
{
    // A header already turning takes no second start: the page is asked again.
    RefreshHeader* header = tableView() ? tableView()->refreshHeader() : nullptr;
    if (header && !header->isRefreshing())
        header->beginRefreshing();
    else
        headerRefreshing();
}
