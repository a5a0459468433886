/*
 * Binds RecordTable to one record kind and table name, taken from static functions because the
 * base is constructed before this object.
 */
#include "server/SSQModelBase.h"

#include "records/ZQFrontPageParamModel.h"

SSQModelBase::SSQModelBase(std::shared_ptr<DatabaseQueue> queue)
    : RecordTable(std::move(queue), getModelClass(), getTableName())
{
}

SSQModelBase::~SSQModelBase() = default;

const QMetaObject& SSQModelBase::getModelClass()
{
    return ZQSSQLbsResultModel::staticMetaObject;
}

QString SSQModelBase::getTableName()
{
    return QStringLiteral("T_SSQlbsResult");
}
