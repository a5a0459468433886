#include "routes/BriefingRoutes.h"

#include "briefing/BriefingListController.h"
#include "briefing/CreateBriefingViewController.h"
#include "briefing/ZQBriefingDetailViewController.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"

namespace {

const bool kBriefingRoutesSet = [] {
    BriefingRoutes::MakeBriefingList::set([]() -> UIViewController* { return new BriefingListController; });
    BriefingRoutes::MakeCreateBriefing::set(
        [](qint64 kind) -> UIViewController* { return CreateBriefingViewController::initWithType(kind); });
    BriefingRoutes::MakeBriefingDetail::set([](const QString& briefingId) -> UIViewController* {
        auto* detail = new ZQBriefingDetailViewController;
        detail->iBriefingID = briefingId;
        return detail;
    });
    return true;
}();

} // namespace
