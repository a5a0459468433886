// The one place that makes the record screens for other features.
#include "routes/RecordScreenRoutes.h"

#include "kits/timeline/YMTextData.h"
#include "recordscreens/WXRecordWriteController.h"
#include "recordscreens/ZQRecordDetailController.h"
#include "ui/UINavigationController.h"

namespace {

const bool kRecordScreenRoutesSet = [] {
    RecordScreenRoutes::MakeRecordDetail::set([](const QString& recordID) {
        auto* record = new ZQRecordDetailController;
        record->recordID = recordID;
        return static_cast<UIViewController*>(record);
    });
    RecordScreenRoutes::MakeRowRecordDetail::set([](const std::shared_ptr<YMTextData>& row, unsigned fromType) {
        auto* detail = new ZQRecordDetailController;
        detail->messageData = row;
        detail->fromType = fromType;
        return static_cast<UIViewController*>(detail);
    });
    RecordScreenRoutes::OpenRecordWriter::set([](UINavigationController* navigation, const QString& objectID,
                                             const QString& objType, unsigned fromType,
                                             const std::shared_ptr<ZQLBSLocationModel>& place) {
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
