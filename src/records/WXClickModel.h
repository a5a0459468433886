#pragma once

#include "records/ZQRecord.h"

// A clickable item of a timeline: a part of a dynamic's text, a liker, a name
// in a comment line, or a number or address found in a text. `ObjType` says
// what a tap opens ("1" customer, "2" contact, "4" deal, "37" record, "41"/"42"
// honour titles, "43" a place, "99" a colleague).
class WXClickModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Name, Name)
    ZQ_TEXT(Address, Address)
    ZQ_TEXT(imagePath, ImagePath)
    ZQ_TEXT(Content, Content)
    ZQ_TEXT(ObjType, ObjType)
    ZQ_TEXT(Lng, Lng)
    ZQ_TEXT(Lat, Lat)
public:
    // `ID`, `Name`, `imagePath`, `Content` and `ObjType` start as "" (not
    // absent); `Address`, `Lng` and `Lat` start absent.
    WXClickModel();
};
