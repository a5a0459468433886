#pragma once

#include "records/ZQRecord.h"

#include <QList>
#include <QVariantList>

// A list of records handed from one feature to another, and the list of
// record values (recordVariant) the screens keep. Element for element: an
// element that holds no record stays in its place, as a null record.
using RecordList = QList<RecordPtr>;

inline RecordList recordList(const QVariantList& values)
{
    RecordList records;
    records.reserve(values.size());
    for (const QVariant& value : values)
        records.append(variantRecord(value));
    return records;
}

inline QVariantList variantList(const RecordList& records)
{
    QVariantList values;
    values.reserve(records.size());
    for (const RecordPtr& record : records)
        values.append(recordVariant(record));
    return values;
}
