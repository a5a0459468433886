// The one place that makes the timeline's screens for other features.
#include "routes/TimelineRoutes.h"

#include "kits/timeline/YMTextData.h"
#include "timeline/WXRecordWriteController.h"
#include "timeline/ZQRecordDetailController.h"
#include "ui/UINavigationController.h"

namespace {

// Initialising this constant is what installs the three routes; its value carries nothing. The
// first two hand back a new screen for the caller to show, while the writer's route pushes its
// screen itself.
const bool kTimelineRoutesSet = [] {
    TimelineRoutes::MakeRecordDetail::set([](const QString& recordID) {
        // This route sets the id alone, so the row and fromType keep the screen's own defaults.
        auto* record = new ZQRecordDetailController;
        record->recordID = recordID;
        return static_cast<UIViewController*>(record);
    });
    TimelineRoutes::MakeRowRecordDetail::set([](const std::shared_ptr<YMTextData>& row, unsigned fromType) {
        auto* detail = new ZQRecordDetailController;
        detail->messageData = row;
        detail->fromType = fromType;
        return static_cast<UIViewController*>(detail);
    });
    TimelineRoutes::OpenRecordWriter::set([](UINavigationController* navigation, const QString& objectID,
                                             const QString& objType, unsigned fromType,
                                             const std::shared_ptr<ZQLBSLocationModel>& place) {
        // Tested before the writer is made, so a null navigation leaves no screen behind without
        // an owner.
        if (!navigation)
            return;
        auto* writer = new WXRecordWriteController;
        writer->ID = objectID;
        writer->objType = objType;
        writer->fromType = fromType;
        writer->iLBSModel = place;
        navigation->pushViewController(writer, true);
    });
    return true;
}();

} // namespace
