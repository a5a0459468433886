#pragma once

#include "records/ZQRecord.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

class DatabaseQueue;
class RecordTable;

// The record store: tables of records in "tarn.sqlite" of the Documents
// folder "DataBase" (not the JSON reply cache's file of the same name in
// Documents itself). It knows one table kind: 0, the region lists
// (SSQModelBase); every other kind names no table, and an operation on it
// does nothing, opens nothing and calls nothing.
//
// Each operation opens a fresh queue on the file and a fresh table object,
// which replace the current ones; their requests finish before the
// operation returns. Used from one thread at a time.
class TarnDBManager {
public:
    using SearchCallback = std::function<void(const QList<RecordPtr>& records)>;

    static constexpr int kRegionListTable = 0;
    static constexpr const char* kFileName = "tarn.sqlite";
    static constexpr const char* kFolder = "DataBase";

    // The shared store, made on the first call (any thread, once).
    static TarnDBManager& shardDataFactory();

    virtual ~TarnDBManager();
    TarnDBManager(const TarnDBManager&) = delete;
    TarnDBManager& operator=(const TarnDBManager&) = delete;

    // The database file (asking creates the folder "DataBase").
    static QString databasePath();
    // True when the database file exists.
    bool hasDataBase() const;
    // Opens a queue on the database file (creating it) as the current queue.
    bool CreateDataBase();
    // Kind 0: makes the table on the current queue when it is missing; true
    // when the table object was made. `object` is not read.
    bool CreateTable(const QVariant& object, int Classtype);
    // Kind 0: a new table object over a new current queue; other kinds: none.
    std::shared_ptr<RecordTable> Factory(int Classtype);

    void insertToDB(const RecordPtr& record, int Classtype);
    void updateToDB(const RecordPtr& record, int Classtype);
    void deleteToDB(const RecordPtr& record, int Classtype);
    void clearTableData(int Classtype);
    // Deletes the rows whose columns equal every value of the conditions.
    void deleteWhereData(const QVariantMap& where, int Classtype);
    // The rows matching the conditions, ordered by `orderBy` (one column,
    // optionally ASC or DESC) unless it is blank; `count` 0 sets no limit.
    // An order clause or condition outside the table's columns gives an
    // empty list.
    void searchWhere(const QVariantMap& where, const QString& orderBy, int offset, int count, int Classtype,
                     const SearchCallback& callback);

    std::shared_ptr<RecordTable> classValues() const;
    void setClassValues(std::shared_ptr<RecordTable> table);

    // The queue the last CreateDataBase or Factory opened (for tests).
    static std::shared_ptr<DatabaseQueue> currentQueue();

protected:
    TarnDBManager();

private:
    std::shared_ptr<RecordTable> classValues_;
};
