/*
 * Registers the functions that make the briefing list, editor and detail screens, so that callers
 * can open them through the routes without knowing the controller classes.
 */
#include "routes/BriefingRoutes.h"

#include "briefing/BriefingListController.h"
#include "briefing/CreateBriefingViewController.h"
#include "briefing/ZQBriefingDetailViewController.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"

namespace {

// The editor's own code of a period.
qint64 briefingPeriodCode(BriefingRoutes::BriefingPeriod kind)
{
    switch (kind) {
    case BriefingRoutes::BriefingPeriod::Day:
        return 0;
    case BriefingRoutes::BriefingPeriod::Week:
        return 1;
    case BriefingRoutes::BriefingPeriod::Month:
        return 2;
    case BriefingRoutes::BriefingPeriod::Year:
        return 3;
    }
    // Reached only by a value outside the four enumerators, which then counts as a day.
    return 0;
}

// Initialising this constant is what runs the registration; its value carries nothing.
const bool kBriefingRoutesSet = [] {
    BriefingRoutes::MakeBriefingList::set([]() -> UIViewController* { return new BriefingListController; });
    BriefingRoutes::MakeCreateBriefing::set(
        [](BriefingRoutes::BriefingPeriod kind) -> UIViewController* {
            return CreateBriefingViewController::initWithType(briefingPeriodCode(kind));
        });
    BriefingRoutes::MakeBriefingDetail::set([](const QString& briefingId) -> UIViewController* {
        auto* detail = new ZQBriefingDetailViewController;
        // Only the ID is set here, whereas a tap in the feed hands over a model.
        detail->iBriefingID = briefingId;
        return detail;
    });
    return true;
}();

} // namespace
