#pragma once

#include "records/ZQBaseModel.h"

// Activity records and dynamics as the timelines receive them.

// A comment; `ToUser` is the person it answers (none for a plain comment).
class ZQCommentModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Time, Time)
    ZQ_TEXT(Content, Content)
    ZQ_TEXT(CanDel, CanDel)
    ZQ_RECORD(ZQPersonModel, OwnerID, OwnerID)
    ZQ_RECORD(ZQPersonModel, ToUser, ToUser)
};

class ZQPictureModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ImgPath, ImgPath)
    ZQ_TEXT(ThumbPath, ThumbPath)
};

// A voice clip: `Length` in seconds, `URL` of the voice file.
class ZQSoundModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(Length, Length)
    ZQ_TEXT(URL, URL)
};

class ZQTimeModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(Date, Date)
    ZQ_TEXT(Time, Time)
    ZQ_TEXT(DetailTime, DetailTime)
    ZQ_TEXT(Week, Week)
};

// The object a record was written on (`ObjType` "1" customer, "2" contact, "4" deal).
class ZQFromModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(Label, Label)
    ZQ_TEXT(Name, Name)
    ZQ_TEXT(ObjID, ObjID)
    ZQ_TEXT(ObjType, ObjType)
    ZQ_TEXT(Account, Account)
    ZQ_TEXT(Lat, Lat)
    ZQ_TEXT(Lng, Lng)
};

// An activity record or a dynamic. It is a voice record when `Sound` has a
// non-empty `URL`; deletable when `CanDel` is "1"; liked when `IsFavour` is "1".
class ZQCustomRecordModel final : public ZQRecord {
    Q_OBJECT
    ZQ_RECORD(ZQPersonModel, OwnerID, OwnerID)
    ZQ_RECORD(ZQTimeModel, Time, Time)
    ZQ_RECORD(ZQFromModel, From, From)
    ZQ_RECORD(ZQSoundModel, Sound, Sound)
    ZQ_LIST(Like, Like)
    ZQ_LIST(Comment, Comment)
    ZQ_LIST(File, File)
    ZQ_LIST(Detail, Detail)
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Ico, Ico)
    ZQ_TEXT(Content, Content)
    ZQ_TEXT(Address, Address)
    ZQ_TEXT(AddrName, AddrName)
    ZQ_TEXT(Lat, Lat)
    ZQ_TEXT(Lng, Lng)
    ZQ_TEXT(Type, Type)
    ZQ_TEXT(CanDel, CanDel)
    ZQ_TEXT(IsFavour, IsFavour)
    ZQ_ELEMENT_TABLE
};

// A page of activity records or dynamics; `timestamp` goes back with later pages.
class ZQCustomRecordListModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(timestamp, Timestamp)
    ZQ_TEXT(count, Count)
    ZQ_LIST(list, List)
    ZQ_ELEMENT_TABLE
};
