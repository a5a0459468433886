#pragma once

#include "server/RecordTable.h"

#include <QMetaObject>
#include <QString>
#include <memory>

class DatabaseQueue;

// The record store's table of region lists: rows of ZQSSQLbsResultModel in
// the table "T_SSQlbsResult", keyed by the list's `version`.
class SSQModelBase final : public RecordTable {
public:
    explicit SSQModelBase(std::shared_ptr<DatabaseQueue> queue);
    ~SSQModelBase() override;

    // The record kind the table holds.
    static const QMetaObject& getModelClass();
    static QString getTableName();
};
