/*
 * Implements the display side and the copying of person records, and registers the base kinds.
 * Placeholders appear only in what Title() and Dept() return; the stored texts stay as they were,
 * and copy() reads those.
 */
#include "records/ZQBaseModel.h"

#include "records/ZQRecordKinds.h"
#include "records/ZQRecordRegistry.h"

QString ZQPersonModel::Title() const
{
    return storedTitle().isEmpty() ? QStringLiteral("未设置职位") : storedTitle();
}

QString ZQPersonModel::Dept() const
{
    return storedDept().isEmpty() ? QStringLiteral("未设置部门") : storedDept();
}

std::shared_ptr<ZQPersonModel> ZQPersonModel::copy() const
{
    // metaObject() is virtual, so a derived person asks the registry for its own kind. If no
    // person record comes back, the copy falls back to a plain ZQPersonModel.
    auto result = recordCast<ZQPersonModel>(ZQRecordRegistry::create(*metaObject()));
    if (!result)
        result = std::make_shared<ZQPersonModel>();
    result->setID(ID());
    result->setName(Name());
    // Title() here would store "未设置职位" in the copy as if it were a real position; the same goes
    // for Dept() below.
    result->setTitle(storedTitle());
    result->setDept(storedDept());
    result->setAvatar(Avatar());
    result->setPhone(Phone());
    result->setMobile(Mobile());
    return result;
}

void registerBaseRecords()
{
    ZQRecordRegistry::registerKind<ZQBaseModel>();
    ZQRecordRegistry::registerKind<ZQBaseParams>();
    ZQRecordRegistry::registerKind<ZQBaseResult>();
    ZQRecordRegistry::registerKind<ZQPersonModel>();
}
