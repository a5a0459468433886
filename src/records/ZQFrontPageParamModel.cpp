/*
 * Supplies the element kinds for the trace, place and region lists, registers the timeline request
 * and reply kinds, and builds region lists. A region list starts with "version" as its
 * `primaryKey`; `withDictionary` clears that again and fills the record by hand.
 */
#include "records/ZQFrontPageParamModel.h"

#include "records/ZQRecordKinds.h"
#include "records/ZQRecordRegistry.h"

#include <QDebug>

ZQ_DEFINE_ELEMENT_TABLE(ZQTraceResult, {"list", "ZQTraceModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQLBSListResult, {"list", "ZQLBSLocationModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQSSQLbsResultModel, {"list", "ProvinceModel"})

ZQSSQLbsResultModel::ZQSSQLbsResultModel()
{
    setPrimaryKey(QStringLiteral("version"));
}

ZQSSQLbsResultModel::~ZQSSQLbsResultModel()
{
    qInfo("ZQSSQLbsResultModel dealloc");
}

std::shared_ptr<ZQSSQLbsResultModel> ZQSSQLbsResultModel::withDictionary(const QVariantMap& dictionary)
{
    auto result = std::make_shared<ZQSSQLbsResultModel>();
    // The constructor has just set "version", so the key can only be cleared after construction.
    result->setPrimaryKey(QString());
    result->setVersion(dictionary.value(QStringLiteral("version")).toString());
    const QVariant list = dictionary.value(QStringLiteral("list"));
    // The exact type test turns away values that `toList()` would convert, such as a QStringList;
    // `list` then stays null, while an empty list is kept as a value. Plain maps stay maps, so
    // `recordsOf` would skip them.
    if (list.metaType().id() == QMetaType::QVariantList)
        result->setList(std::make_shared<QVariantList>(list.toList()));
    return result;
}

void registerTimelineRequestRecords()
{
    ZQRecordRegistry::registerKind<ZQFrontPageParamModel>();
    ZQRecordRegistry::registerKind<ZQDRInfoParamer>();
    ZQRecordRegistry::registerKind<ZQRecordListParamer>();
    ZQRecordRegistry::registerKind<ZQRecordOperParamer>();
    ZQRecordRegistry::registerKind<ZQRecordContentParamer>();
    ZQRecordRegistry::registerKind<ZQSaveListParamer>();
    ZQRecordRegistry::registerKind<ZQSignParamer>();
    ZQRecordRegistry::registerKind<ZQTraceListParams>();
    ZQRecordRegistry::registerKind<ZQTraceModel>();
    ZQRecordRegistry::registerKind<ZQTraceResult>();
    ZQRecordRegistry::registerKind<ZQTraceDeleteParams>();
    ZQRecordRegistry::registerKind<ZQLBSListParam>();
    ZQRecordRegistry::registerKind<ZQLBSListResult>();
    ZQRecordRegistry::registerKind<ZQSSQLbsParamModel>();
    ZQRecordRegistry::registerKind<ZQSSQLbsResultModel>();
}
