#pragma once

#include "records/ZQDRInfoResult.h"
#include "recordscreens/WXRecordWriteController.h"

#include <memory>

// A record writer set up as a customer's detail screen sets it up before
// pushing it: the customer "C-7" at (39.98, 116.31).
inline WXRecordWriteController* customerRecordWriter()
{
    auto* writer = new WXRecordWriteController;
    writer->ID = QStringLiteral("C-7");
    writer->objType = QStringLiteral("1");
    writer->fromType = 1;
    auto position = std::make_shared<ZQLBSLocationModel>();
    position->setLat(QStringLiteral("39.98"));
    position->setLng(QStringLiteral("116.31"));
    writer->iLBSModel = position;
    return writer;
}
