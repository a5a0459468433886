// The one place that makes the record screens for other features.
#include "routes/RecordScreenRoutes.h"

#include "kits/timeline/RecordActions.h"
#include "kits/timeline/YMTextData.h"
#include "recordscreens/WXRecordWriteController.h"
#include "recordscreens/ZQRecordDetailController.h"
#include "ui/UINavigationController.h"

namespace {

// The lambda runs once, when this file's globals are initialized, and its work is the three set
// calls. The stored true means nothing by itself; it only gives the initializer a value to
// produce.
const bool kRecordScreenRoutesSet = [] {
    RecordScreenRoutes::MakeRecordDetail::set([](const QString& recordID) {
        auto* record = new ZQRecordDetailController;
        record->recordID = recordID;
        return static_cast<UIViewController*>(record);
    });
    RecordScreenRoutes::MakeRowRecordDetail::set([](const RecordPtr& row, RecordOrigin origin) {
        auto* detail = new ZQRecordDetailController;
        // The cast yields null when the row is null or of another type, so the detail screen can
        // be handed an empty messageData. On success it shares ownership of the row with the
        // caller.
        detail->messageData = std::dynamic_pointer_cast<YMTextData>(row);
        detail->fromType = RecordActions::fromTypeOf(origin);
        return static_cast<UIViewController*>(detail);
    });
    RecordScreenRoutes::OpenRecordWriter::set([](UINavigationController* navigation, const QString& objectID,
                                                 ObjectKind kind, const std::shared_ptr<ZQLBSLocationModel>& place) {
        // Checked before the writer is created, so a missing navigation leaves no ownerless screen
        // behind.
        if (!navigation)
            return;
        auto* writer = new WXRecordWriteController;
        writer->ID = objectID;
        // The writer's own codes: the object's type as the server knows it,
        // and the detail screen it was opened from.
        switch (kind) {
        // The two codes number the kinds differently: a deal is "4" as objType but 2 as fromType,
        // a contact "2" but 3. Neither can be worked out from the other, so a new kind needs both.
        case ObjectKind::Customer:
            writer->objType = QStringLiteral("1");
            writer->fromType = 1;
            break;
        case ObjectKind::Deal:
            writer->objType = QStringLiteral("4");
            writer->fromType = 2;
            break;
        case ObjectKind::Contact:
            writer->objType = QStringLiteral("2");
            writer->fromType = 3;
            break;
        }
        writer->iLBSModel = place;
        navigation->pushViewController(writer, true);
    });
    return true;
}();

} // namespace
