#pragma once

#include "records/StoredRecord.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerParamer.h"

// Requests and replies of the timeline, activity-record, check-in, trace,
// place and region endpoints.

// The home page summary: `type` "1" records, "2" dynamics; `sub` only when chosen.
class ZQFrontPageParamModel final : public ZQRecord {
    Q_OBJECT
    ZQ_RECORD(ZQFrontPageParamSubModel, sub, Sub)
    ZQ_TEXT(type, Type)
};

// The summary of one object (`type` "1" records tab, "2" dynamics tab), or
// one activity record by its `ID`.
class ZQDRInfoParamer final : public ZQBaseParams {
    Q_OBJECT
    ZQ_TEXT(type, Type)
    ZQ_TEXT(ID, ID)
};

// A further page of records or dynamics: `type` "1" home feed (of `sub`), "2"
// one user's timeline (`user`), "3" one object's (`objType`, `ID`).
class ZQRecordListParamer final : public ZQBaseParams {
    Q_OBJECT
    ZQ_TEXT(timestamp, Timestamp)
    ZQ_TEXT(objType, ObjType)
    ZQ_TEXT(type, Type)
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(user, User)
    ZQ_RECORD(ZQFrontPageParamSubModel, sub, Sub)
};

// Like or unlike (`cancel` "1" withdraws the like), comment, delete.
class ZQRecordOperParamer final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(content, Content)
    ZQ_TEXT(toComment, ToComment)
    ZQ_TEXT(cancel, Cancel)
};

// The content of a new activity record (`Type` "1" text, "2" pictures, "3"
// both, "4" voice; `IsVisit` "1" a visit).
class ZQRecordContentParamer final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(IsVisit, IsVisit)
    ZQ_TEXT(Length, Length)
    ZQ_TEXT(Content, Content)
    ZQ_TEXT(Address, Address)
    ZQ_TEXT(AddrName, AddrName)
    ZQ_TEXT(Lng, Lng)
    ZQ_TEXT(Lat, Lat)
    ZQ_TEXT(Type, Type)
};

// The activity-record save (multipart; `file` elements become file parts),
// also the business-card upload.
class ZQSaveListParamer final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(objType, ObjType)
    ZQ_RECORD(ZQRecordContentParamer, data, Data)
    ZQ_TEXT(ID, ID)
    ZQ_LIST(file, File)
};

// A check-in; `ID` only at a customer.
class ZQSignParamer final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Lng, Lng)
    ZQ_TEXT(Lat, Lat)
    ZQ_TEXT(AddrName, AddrName)
    ZQ_TEXT(Address, Address)
};

class ZQTraceListParams final : public ZQBaseParams {
    Q_OBJECT
    ZQ_TEXT(user, User)
    ZQ_TEXT(timestamp, Timestamp)
};

// One check-in of a user's trace.
class ZQTraceModel final : public ZQRecord {
    Q_OBJECT
    ZQ_NUMBER(CanDel, CanDel)
    ZQ_RECORD(ZQTimeModel, Time, Time)
    ZQ_TEXT(Date, Date)
    ZQ_TEXT(AccountID, AccountID)
    ZQ_TEXT(Lat, Lat)
    ZQ_TEXT(Lng, Lng)
    ZQ_TEXT(Address, Address)
    ZQ_TEXT(AddrName, AddrName)
    ZQ_TEXT(ID, ID)
};

class ZQTraceResult final : public ZQBaseResult {
    Q_OBJECT
    ZQ_NUMBER(timestamp, Timestamp)
    ZQ_NUMBER(count, Count)
    ZQ_LIST(list, List)
    ZQ_ELEMENT_TABLE
};

class ZQTraceDeleteParams final : public ZQBaseParams {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
};

// The place search.
class ZQLBSListParam final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(Lng, Lng)
    ZQ_TEXT(Lat, Lat)
    ZQ_TEXT(search, Search)
    ZQ_TEXT(page, Page)
    ZQ_TEXT(city, City)
    ZQ_TEXT(district, District)
};

class ZQLBSListResult final : public ZQRecord {
    Q_OBJECT
    ZQ_LIST(list, List)
    ZQ_ELEMENT_TABLE
};

// The region list request: `version` the list version the client holds.
class ZQSSQLbsParamModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(version, Version)
};

// The region list, also a row of the record store's region table: its
// `primaryKey` names "version".
class ZQSSQLbsResultModel final : public StoredRecord {
    Q_OBJECT
    ZQ_TEXT(version, Version)
    ZQ_LIST(list, List)
    ZQ_ELEMENT_TABLE
public:
    ZQSSQLbsResultModel();
    ~ZQSSQLbsResultModel() override;
    // A record taking "version" and "list" of the dictionary unconverted,
    // with no `primaryKey`.
    static std::shared_ptr<ZQSSQLbsResultModel> withDictionary(const QVariantMap& dictionary);
};
