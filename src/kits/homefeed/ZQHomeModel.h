#pragma once

#include "records/ZQCustomerModel.h"
#include "records/ZQRecord.h"

// The home page's own records: the notice requests and replies, and the
// dynamics and summary family of the facade's dynamics operation. Every one
// derives from the empty ZQHomeModel.

class ZQHomeModel : public ZQRecord {
    Q_OBJECT
};

// The request of the three notice endpoints; `box` "1" briefings, "2"
// records, "3" customers, "4" other.
class ZQTarnNoticeParamsModel final : public ZQHomeModel {
    Q_OBJECT
    ZQ_TEXT(timestamp, Timestamp)
    ZQ_INT64(page, Page)
    ZQ_INT64(rowsPerPage, RowsPerPage)
    ZQ_TEXT(box, Box)
};

// One notice. `textHeight` is the notice list's laid-out height of the
// text: kept beside the record, never posted nor read from a reply.
class ZQTarnNoticeListModel final : public ZQHomeModel {
    Q_OBJECT
    ZQ_INT64(ID, ID)
    ZQ_TEXT(NoticeType, NoticeType)
    ZQ_INT64(Ico, Ico)
    ZQ_TEXT(Content, Content)
    ZQ_INT64(IsRead, IsRead)
    ZQ_TEXT(ObjType, ObjType)
    ZQ_TEXT(Time, Time)
    ZQ_TEXT(ObjID, ObjID)
    ZQ_TEXT(Lat, Lat)
    ZQ_TEXT(Lng, Lng)
    ZQ_TEXT(Box, Box)
    ZQ_TEXT(EndDate, EndDate)
    ZQ_LIST(RelUsers, RelUsers)
    ZQ_RECORD(ZQContactModel, OwnerID, OwnerID)
    ZQ_PLAIN_FIELD(int, textHeight, TextHeight, 0)
    ZQ_ELEMENT_TABLE
};

// The notice list and the unread count. `unread` keeps its elements as
// received (texts or numbers), one per box in box order.
class ZQTarnNoticeResultModel final : public ZQHomeModel {
    Q_OBJECT
    ZQ_INT64(count, Count)
    ZQ_TEXT(timestamp, Timestamp)
    ZQ_TEXT(box, Box)
    ZQ_LIST(unread, Unread)
    ZQ_LIST(list, List)
    ZQ_ELEMENT_TABLE
};

class ZQDynamicParamsModel final : public ZQHomeModel {
    Q_OBJECT
    ZQ_INT64(timestamp, Timestamp)
    ZQ_INT64(type, Type)
    ZQ_INT64(objType, ObjType)
    ZQ_NUMBER(ID, ID)
    ZQ_NUMBER(rowsPerPage, RowsPerPage)
    ZQ_NUMBER(page, Page)
};

class ZQDynamicResultTimeModel final : public ZQHomeModel {
    Q_OBJECT
    ZQ_TEXT(Date, Date)
    ZQ_TEXT(DetailTime, DetailTime)
    ZQ_TEXT(Time, Time)
    ZQ_TEXT(Week, Week)
};

class ZQDynamicResultListModel final : public ZQHomeModel {
    Q_OBJECT
    ZQ_LIST(Detail, Detail)
    ZQ_INT64(ID, ID)
    ZQ_INT64(Ico, Ico)
    ZQ_RECORD(ZQDynamicResultTimeModel, Time, Time)
    ZQ_ELEMENT_TABLE
};

class ZQDynamicResultModel final : public ZQHomeModel {
    Q_OBJECT
    ZQ_INT64(count, Count)
    ZQ_INT64(timestamp, Timestamp)
    ZQ_LIST(list, List)
    ZQ_ELEMENT_TABLE
};

class ZQDynamicResultDetailModel final : public ZQHomeModel {
    Q_OBJECT
    ZQ_TEXT(Content, Content)
    ZQ_TEXT(Name, Name)
    ZQ_INT64(ObjType, ObjType)
    ZQ_INT64(ID, ID)
};

class ZQHomePageAccountSummaryModel final : public ZQHomeModel {
    Q_OBJECT
    ZQ_TEXT(cycleType, CycleType)
    ZQ_TEXT(count, Count)
};

class ZQHomePageTotalModel final : public ZQHomeModel {
    Q_OBJECT
    ZQ_TEXT(totalAmountPlan, TotalAmountPlan)
    ZQ_TEXT(totalCount, TotalCount)
};
