#pragma once

#include "records/ZQRecord.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class DatabaseQueue;

// A table object of the record store: one table of a database queue bound
// to one record kind. Its columns are the record kind's fields (texts,
// numbers, flags and data as they are; nested records and lists as JSON),
// except the fields of the StoredRecord base: `primaryKey`, which names the
// key column, and `rowid`, which is the row's own number. Making the object
// creates the table when it is missing.
//
// Only the fixed column list reaches the statements' text: every value is a
// bound parameter, a condition may name only a column (or "rowid"), and an
// order clause is one column, optionally followed by ASC or DESC. A request
// outside these rules is refused: its completion gets false or an empty list.
//
// Requests run through the queue and call their completion before they return.
class RecordTable {
public:
    using Completion = std::function<void(bool succeeded)>;
    using SearchCompletion = std::function<void(const QList<RecordPtr>& records)>;

    RecordTable(std::shared_ptr<DatabaseQueue> queue, const QMetaObject& recordKind, const QString& tableName);
    virtual ~RecordTable();
    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;

    const QMetaObject& recordKind() const;
    QString tableName() const;
    // The columns, in the order of the record kind's fields.
    QStringList columns() const;
    // The column that identifies a row when the record has no row number yet
    // (the record kind's `primaryKey`); empty when there is none.
    QString keyColumn() const;
    // True when the table exists.
    bool isReady() const;

    // Adds the record as a new row and gives it the row's number (`rowid`).
    void insertToDB(const RecordPtr& record, const Completion& completion = {});
    // Rewrites the record's row: by `rowid` when it has one, else by its key column.
    void updateToDB(const RecordPtr& record, const Completion& completion = {});
    void deleteToDB(const RecordPtr& record, const Completion& completion = {});
    // Deletes the rows whose columns equal every value of `where`.
    void deleteWithWhere(const QVariantMap& where, const Completion& completion = {});
    void deleteAll(const Completion& completion = {});
    // The rows whose columns equal every value of `where`, ordered by
    // `orderBy` unless it is blank, skipping `offset` rows, at most `count`.
    void search(const QVariantMap& where, const QString& orderBy, int offset, int count,
                const SearchCompletion& completion);

    // The text of an acceptable order clause ("\"version\" DESC"); empty
    // when `orderBy` is not one.
    QString orderClause(const QString& orderBy) const;

private:
    struct Column {
        QString name;
        int metaType = 0;
    };
    bool isColumn(const QString& name) const;
    bool createTable();
    QVariant sqlValue(const ZQRecord& record, const Column& column) const;
    RecordPtr recordFromRow(const QVariantMap& row) const;
    // True for a record of the table's kind while the table exists.
    bool accepts(const RecordPtr& record) const;
    // The condition that names the record's row ("rowid" or the key column)
    // and its value; false when the record is not accepted or names no row.
    bool rowCondition(const RecordPtr& record, QString& sql, QVariant& value) const;
    bool whereClause(const QVariantMap& where, QString& sql, QVariantList& values) const;
    bool run(const QString& sql, const QVariantList& values, bool needsChange);
    static void finish(const Completion& completion, bool succeeded);

    std::shared_ptr<DatabaseQueue> queue_;
    const QMetaObject& recordKind_;
    QString tableName_;
    QList<Column> columns_;
    QString keyColumn_;
    bool ready_ = false;
};
