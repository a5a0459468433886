#pragma once

#include "records/CrmObject.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQRecord.h"
#include "routes/Route.h"

#include <QString>
#include <memory>

class UINavigationController;
class UIViewController;

// The record screens as other features open them.
namespace RecordScreenRoutes {

// The record detail of `recordID`, which it fetches; the opener places it.
struct MakeRecordDetail : Route<MakeRecordDetail, UIViewController*(const QString& recordID)> {
    static constexpr const char* kName = "RecordScreenRoutes::makeRecordDetail";
};
inline UIViewController* makeRecordDetail(const QString& recordID) { return MakeRecordDetail::call(recordID); }

// The record detail of the row `row` as shown (a row of a timeline; it works
// on the row as given), opened from `origin`, whose notifications and reload
// flag it raises; the opener places it.
struct MakeRowRecordDetail
    : Route<MakeRowRecordDetail, UIViewController*(const RecordPtr& row, RecordOrigin origin)> {
    static constexpr const char* kName = "RecordScreenRoutes::makeRowRecordDetail";
};
inline UIViewController* makeRowRecordDetail(const RecordPtr& row, RecordOrigin origin)
{
    return MakeRowRecordDetail::call(row, origin);
}

// Pushes (animated) the record writer of the object `objectID` of kind
// `kind`, opened from that object's detail screen, `place` being the
// object's location, onto `navigation`; nothing without a navigation.
struct OpenRecordWriter
    : Route<OpenRecordWriter, void(UINavigationController* navigation, const QString& objectID, ObjectKind kind,
                                   const std::shared_ptr<ZQLBSLocationModel>& place)> {
    static constexpr const char* kName = "RecordScreenRoutes::openRecordWriter";
};
inline void openRecordWriter(UINavigationController* navigation, const QString& objectID, ObjectKind kind,
                             const std::shared_ptr<ZQLBSLocationModel>& place)
{
    OpenRecordWriter::call(navigation, objectID, kind, place);
}

} // namespace RecordScreenRoutes
