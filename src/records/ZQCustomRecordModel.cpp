/*
 * Declares what the lists of an activity record and of a page of them hold, and registers the
 * activity kinds. WXClickModel is registered here too, because a record's `Detail` is made of
 * click items.
 */
#include "records/ZQCustomRecordModel.h"

#include "records/WXClickModel.h"
#include "records/ZQRecordKinds.h"
#include "records/ZQRecordRegistry.h"

// Each pair is a list field and its element kind. The field text must match the ZQ_LIST name,
// capitals included: `Like` here, but `list` in the page below.
ZQ_DEFINE_ELEMENT_TABLE(ZQCustomRecordModel, {"Like", "ZQPersonModel"}, {"Comment", "ZQCommentModel"},
                        {"File", "ZQPictureModel"}, {"Detail", "WXClickModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQCustomRecordListModel, {"list", "ZQCustomRecordModel"})

void registerActivityRecords()
{
    ZQRecordRegistry::registerKind<ZQCommentModel>();
    ZQRecordRegistry::registerKind<ZQPictureModel>();
    ZQRecordRegistry::registerKind<ZQSoundModel>();
    ZQRecordRegistry::registerKind<ZQTimeModel>();
    ZQRecordRegistry::registerKind<ZQFromModel>();
    ZQRecordRegistry::registerKind<ZQCustomRecordModel>();
    ZQRecordRegistry::registerKind<ZQCustomRecordListModel>();
    ZQRecordRegistry::registerKind<WXClickModel>();
}
