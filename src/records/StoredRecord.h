#pragma once

#include "records/ZQRecord.h"

// The base of a record kind that the record store keeps as table rows. Plain
// data: the store reads and sets the two fields, and they travel with the
// record's key/values like any other field.
class StoredRecord : public ZQRecord {
    Q_OBJECT
    // The name of the field whose column keys the table ("" or none: no key).
    ZQ_TEXT(primaryKey, PrimaryKey)
    // The row's number in its table; 0 before the record was stored.
    ZQ_INT32(rowid, Rowid)
public:
    StoredRecord();
    ~StoredRecord() override;
};
