/*
 * Stores records as rows of one SQLite table and reads them back, building its statements from the
 * Qt properties of the record kind. The constructor collects the columns, picks the key column and
 * creates the table; after that ready_ decides whether requests reach the database. Writing turns
 * fields into bound values with sqlValue(), and search() turns rows into records with
 * recordFromRow(). updateToDB() and deleteToDB() find their row through rowCondition(), which
 * prefers the rowid that insertToDB() or search() put into the record.
 */
#include "server/RecordTable.h"

#include "foundation/DebugLog.h"
#include "records/StoredRecord.h"
#include "records/ZQRecordMapper.h"
#include "records/ZQRecordRegistry.h"
#include "server/DatabaseQueue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kRowId = QStringLiteral("rowid");

// Table names are fixed by the table objects; the check keeps any other
// text out of the statements all the same.
const QRegularExpression kTableNamePattern(QStringLiteral("\\A[A-Za-z0-9_-]{1,64}\\z"));
// Group 1 is the column and group 2 the optional direction. A list of columns, an expression or a
// quoted name does not match.
const QRegularExpression kOrderPattern(QStringLiteral("\\A\\s*([A-Za-z_][A-Za-z0-9_]*)(?:\\s+(ASC|DESC))?\\s*\\z"),
                                       QRegularExpression::CaseInsensitiveOption);

QString quoted(const QString& identifier)
{
    return u'"' + identifier + u'"';
}

// The ids of these two types are given at run time, so they are compared here and cannot be case
// labels in sqlType().
bool isJsonColumn(int metaType)
{
    return metaType == QMetaType::fromType<ListPtr>().id() || metaType == QMetaType::fromType<RecordPtr>().id();
}

QString sqlType(int metaType)
{
    switch (metaType) {
    case QMetaType::QString:
        return QStringLiteral("TEXT");
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QStringLiteral("INTEGER");
    case QMetaType::Float:
    case QMetaType::Double:
        return QStringLiteral("REAL");
    case QMetaType::QByteArray:
        return QStringLiteral("BLOB");
    default:
        return isJsonColumn(metaType) ? QStringLiteral("TEXT") : QStringLiteral("NUMERIC");
    }
}

} // namespace

RecordTable::RecordTable(std::shared_ptr<DatabaseQueue> queue, const QMetaObject& recordKind,
                         const QString& tableName)
    : queue_(std::move(queue)), recordKind_(recordKind), tableName_(tableName)
{
    // The row fields of the stored-record base are no columns.
    const QMetaObject& base =
        recordKind.inherits(&StoredRecord::staticMetaObject) ? StoredRecord::staticMetaObject : ZQRecord::staticMetaObject;
    // propertyCount() includes inherited properties, and a class's own come after them. Starting
    // at the base's count therefore skips the base and its ancestors: with 3 base properties, the
    // columns begin at index 3.
    for (int i = base.propertyCount(); i < recordKind.propertyCount(); ++i) {
        const QMetaProperty property = recordKind.property(i);
        columns_.append(Column{QString::fromLatin1(property.name()), property.metaType().id()});
    }
    // primaryKey() is read from an object, not from the class, so a blank record is made for it. A
    // key that names no column leaves keyColumn_ empty.
    if (const auto blank = recordCast<StoredRecord>(ZQRecordRegistry::create(recordKind))) {
        if (isColumn(blank->primaryKey()))
            keyColumn_ = blank->primaryKey();
    }
    // Comes last because the definitions are made from columns_ and keyColumn_.
    ready_ = createTable();
}

RecordTable::~RecordTable() = default;

const QMetaObject& RecordTable::recordKind() const
{
    return recordKind_;
}

QString RecordTable::tableName() const
{
    return tableName_;
}

QStringList RecordTable::columns() const
{
    QStringList names;
    for (const Column& column : columns_)
        names.append(column.name);
    return names;
}

QString RecordTable::keyColumn() const
{
    return keyColumn_;
}

bool RecordTable::isReady() const
{
    return ready_;
}

bool RecordTable::isColumn(const QString& name) const
{
    return std::any_of(columns_.begin(), columns_.end(), [&](const Column& c) { return c.name == name; });
}

bool RecordTable::createTable()
{
    if (!queue_ || !kTableNamePattern.match(tableName_).hasMatch() || columns_.isEmpty()) {
        ZQLog(QStringLiteral("no table %1 for %2").arg(tableName_, QString::fromLatin1(recordKind_.className())));
        return false;
    }
    QStringList definitions;
    for (const Column& column : columns_) {
        QString definition = quoted(column.name) + u' ' + sqlType(column.metaType);
        // On an INTEGER column SQLite makes the key another name for the rowid; on other types it
        // keeps a separate unique index.
        if (column.name == keyColumn_)
            definition += QStringLiteral(" PRIMARY KEY");
        definitions.append(definition);
    }
    const QString sql =
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(quoted(tableName_), definitions.join(QStringLiteral(", ")));
    // The answer comes from tableExists() and not from execute(). A table that was already there
    // counts too, and IF NOT EXISTS leaves its columns as they are.
    bool exists = false;
    queue_->inDatabase([&](SqliteDatabase& database) {
        database.execute(sql);
        exists = database.tableExists(tableName_);
    });
    return exists;
}

// Gives the value to bind for one field; an invalid QVariant stands for NULL.
QVariant RecordTable::sqlValue(const ZQRecord& record, const Column& column) const
{
    const QVariant value = record.property(column.name.toLatin1().constData());
    if (column.metaType == QMetaType::fromType<ListPtr>().id()) {
        const ListPtr list = value.value<ListPtr>();
        // No list becomes NULL while an empty list becomes "[]", so the two stay apart in the
        // table.
        if (!list)
            return {};
        const QJsonValue json = ZQRecordMapper::jsonValue(QVariant(*list));
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    }
    if (column.metaType == QMetaType::fromType<RecordPtr>().id()) {
        const RecordPtr nested = value.value<RecordPtr>();
        if (!nested)
            return {};
        const QJsonValue json = ZQRecordMapper::jsonValue(ZQRecordMapper::keyValues(nested));
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    }
    // A QVariant that holds a null text need not report isNull() itself. Returning an invalid one
    // lets rowCondition() notice a key without a value; an empty text that is not null stays "".
    if ((column.metaType == QMetaType::QString && value.toString().isNull())
        || (column.metaType == QMetaType::QByteArray && value.toByteArray().isNull()))
        return {};
    return value;
}

RecordPtr RecordTable::recordFromRow(const QVariantMap& row) const
{
    // Nested records and lists go through the mapper, which makes the
    // element records; the other columns are set as they are.
    QVariantMap nested;
    for (const Column& column : columns_) {
        if (isJsonColumn(column.metaType) && row.contains(column.name))
            nested.insert(column.name, QJsonDocument::fromJson(row.value(column.name).toString().toUtf8()).toVariant());
    }
    // The mapper creates the object, so this step comes before the plain columns are set on it.
    RecordPtr record = ZQRecordMapper::recordFromKeyValues(recordKind_, nested);
    if (!record)
        return nullptr;
    // A column that the row lacks keeps the value the new record came with.
    for (const Column& column : columns_) {
        if (!isJsonColumn(column.metaType) && row.contains(column.name))
            record->setProperty(column.name.toLatin1().constData(), row.value(column.name));
    }
    // With its row number back, the record can later be updated or deleted by rowid.
    if (const auto stored = recordCast<StoredRecord>(record))
        stored->setRowid(row.value(kRowId).toInt());
    return record;
}

bool RecordTable::accepts(const RecordPtr& record) const
{
    // inherits() is also true for the class itself, so the kind and its subclasses pass. Fields
    // that a subclass adds have no column and are not written.
    return ready_ && record && record->metaObject()->inherits(&recordKind_);
}

// A rowid above 0 wins; otherwise the key column names the row. The condition holds one "?", and
// value is what the caller must bind to it.
bool RecordTable::rowCondition(const RecordPtr& candidate, QString& sql, QVariant& value) const
{
    if (!accepts(candidate))
        return false;
    const ZQRecord& record = *candidate;
    const auto stored = recordCast<StoredRecord>(candidate);
    const qint64 rowid = stored ? stored->rowid() : 0;
    if (rowid > 0) {
        sql = QStringLiteral("rowid = ?");
        value = rowid;
        return true;
    }
    if (keyColumn_.isEmpty())
        return false;
    // The constructor sets keyColumn_ only to a name that passes isColumn(), so this always finds
    // an entry.
    const auto key = std::find_if(columns_.begin(), columns_.end(), [&](const Column& c) { return c.name == keyColumn_; });
    value = sqlValue(record, *key);
    // In SQL nothing equals NULL, so such a key would match no row.
    if (value.isNull())
        return false;
    sql = quoted(keyColumn_) + QStringLiteral(" = ?");
    return true;
}

// Adds conditions and values in the same order, so marks and values line up: "name" and "rowid"
// give WHERE "name" IS ? AND rowid IS ?. An empty map leaves sql untouched, and the statement then
// covers the whole table. After false, values may be partly filled and must not be used.
bool RecordTable::whereClause(const QVariantMap& where, QString& sql, QVariantList& values) const
{
    QStringList conditions;
    for (auto it = where.begin(); it != where.end(); ++it) {
        if (it.key() != kRowId && !isColumn(it.key())) {
            ZQLog(QStringLiteral("refused condition on %1 of %2").arg(it.key(), tableName_));
            return false;
        }
        // IS rather than = lets a null value find the rows that hold NULL.
        conditions.append((it.key() == kRowId ? kRowId : quoted(it.key())) + QStringLiteral(" IS ?"));
        values.append(it.value());
    }
    if (!conditions.isEmpty())
        sql = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return true;
}

// Rebuilds the clause from its parts instead of passing the text on, so "version desc" becomes
// "version" DESC with the column in quotes. rowid is recognised in any letter case, a column only
// in its exact spelling.
QString RecordTable::orderClause(const QString& orderBy) const
{
    const QRegularExpressionMatch match = kOrderPattern.match(orderBy);
    if (!match.hasMatch())
        return {};
    const QString column = match.captured(1);
    const bool known = column.compare(kRowId, Qt::CaseInsensitive) == 0 || isColumn(column);
    if (!known)
        return {};
    QString clause = column.compare(kRowId, Qt::CaseInsensitive) == 0 ? kRowId : quoted(column);
    if (!match.captured(2).isEmpty())
        clause += u' ' + match.captured(2).toUpper();
    return clause;
}

// An UPDATE or DELETE whose condition matches nothing still executes without error. With
// needsChange set, changes() turns that case into a failure; it is read in the same block as the
// statement it counts for.
bool RecordTable::run(const QString& sql, const QVariantList& values, bool needsChange)
{
    if (!ready_)
        return false;
    bool succeeded = false;
    queue_->inDatabase([&](SqliteDatabase& database) {
        succeeded = database.execute(sql, values) && (!needsChange || database.changes() > 0);
    });
    return succeeded;
}

void RecordTable::finish(const Completion& completion, bool succeeded)
{
    if (completion)
        completion(succeeded);
}

void RecordTable::insertToDB(const RecordPtr& record, const Completion& completion)
{
    if (!accepts(record)) {
        finish(completion, false);
        return;
    }
    QStringList names;
    QStringList marks;
    QVariantList values;
    // The three lists grow together, so each name, mark and value share one position.
    for (const Column& column : columns_) {
        names.append(quoted(column.name));
        marks.append(QStringLiteral("?"));
        values.append(sqlValue(*record, column));
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoted(tableName_), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    bool succeeded = false;
    qint64 rowid = 0;
    queue_->inDatabase([&](SqliteDatabase& database) {
        succeeded = database.execute(sql, values);
        rowid = database.lastInsertRowId();
    });
    // After a failed insert the record keeps its number, since lastInsertRowId() would not belong
    // to it.
    if (const auto stored = recordCast<StoredRecord>(record); succeeded && stored)
        stored->setRowid(static_cast<int>(rowid));
    finish(completion, succeeded);
}

void RecordTable::updateToDB(const RecordPtr& record, const Completion& completion)
{
    QString condition;
    QVariant key;
    if (!rowCondition(record, condition, key)) {
        finish(completion, false);
        return;
    }
    QStringList assignments;
    QVariantList values;
    for (const Column& column : columns_) {
        assignments.append(quoted(column.name) + QStringLiteral(" = ?"));
        values.append(sqlValue(*record, column));
    }
    // The key goes last because the mark in WHERE follows all the marks in SET.
    values.append(key);
    finish(completion, run(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                               .arg(quoted(tableName_), assignments.join(QStringLiteral(", ")), condition),
                           values, true));
}

void RecordTable::deleteToDB(const RecordPtr& record, const Completion& completion)
{
    QString condition;
    QVariant key;
    if (!rowCondition(record, condition, key)) {
        finish(completion, false);
        return;
    }
    finish(completion, run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(tableName_), condition), {key}, true));
}

void RecordTable::deleteWithWhere(const QVariantMap& where, const Completion& completion)
{
    QString clause;
    QVariantList values;
    if (!whereClause(where, clause, values)) {
        finish(completion, false);
        return;
    }
    // Matching no row counts as success here, unlike in deleteToDB(), which asks for a change.
    finish(completion, run(QStringLiteral("DELETE FROM %1%2").arg(quoted(tableName_), clause), values, false));
}

void RecordTable::deleteAll(const Completion& completion)
{
    finish(completion, run(QStringLiteral("DELETE FROM %1").arg(quoted(tableName_)), {}, false));
}

// A refused order, a refused condition and a missing table all report an empty list, which the
// completion cannot tell from a search without matches.
void RecordTable::search(const QVariantMap& where, const QString& orderBy, int offset, int count,
                         const SearchCompletion& completion)
{
    QList<RecordPtr> records;
    QString clause;
    QVariantList values;
    const QString order = orderBy.trimmed().isEmpty() ? QString() : orderClause(orderBy);
    if (!orderBy.trimmed().isEmpty() && order.isEmpty())
        ZQLog(QStringLiteral("refused order clause of %1").arg(tableName_));
    else if (ready_ && whereClause(where, clause, values)) {
        // The alias fixes the name under which recordFromRow() looks for the row number. Without
        // it SQLite may name the result after an INTEGER key column.
        QString sql = QStringLiteral("SELECT rowid AS rowid, * FROM %1%2").arg(quoted(tableName_), clause);
        if (!order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order;
        // A count of 0 or less sets no limit.
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        // These marks stand after those of WHERE, so their values are added last. SQLite takes a
        // negative limit as none: count 0 and offset -5 bind -1 and 0.
        values << (count > 0 ? count : -1) << qMax(offset, 0);
        QList<QVariantMap> rows;
        queue_->inDatabase([&](SqliteDatabase& database) {
            SqliteResultSet result = database.query(sql, values);
            while (result.next())
                rows.append(result.row());
        });
        // Records are made from the copied rows after the block has ended, so neither the mapper
        // nor the completion runs inside it.
        for (const QVariantMap& row : rows) {
            if (RecordPtr record = recordFromRow(row))
                records.append(record);
        }
    }
    if (completion)
        completion(records);
}
