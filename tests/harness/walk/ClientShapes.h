#pragma once

// The walk's requests and replies in the client's own shapes. A request's
// "param" is the key/values of the record the client posts to that path; a
// reply is mapped onto the record the client reads it into, so a key the
// client does not read is dropped on the way, and a field the walk checks
// that the reply left without a value fails the walk, naming the key.
#include "kits/homefeed/ZQHomeModel.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQPaymentModel.h"
#include "records/ZQRecordMapper.h"
#include "records/ZQSaleAnalysisParamer.h"

#include <QHash>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace demo_walk {

// The "param" the client sends for `record`.
inline QJsonObject paramOf(const ZQRecord& record)
{
    return ZQRecordMapper::jsonValue(ZQRecordMapper::keyValues(record)).toObject();
}

// A request record of kind T, set up by `fill`, as its "param".
template <class T, class Fill>
QJsonObject request(Fill&& fill)
{
    T record;
    fill(record);
    return paramOf(record);
}

// The reply's data as the client reads it into a record of kind T (an
// empty record for a reply that is no object).
template <class T>
std::shared_ptr<T> readAs(const QJsonValue& data)
{
    const auto record = ZQRecordMapper::recordFromKeyValues<T>(QVariant(data.toObject()));
    return record ? record : std::make_shared<T>();
}

// What the walk checks must be in the reply: a field with no value fails the walk.
inline QString need(const QString& value, const char* key, const std::string& where)
{
    EXPECT_FALSE(value.isNull()) << where << ": the reply lacks " << key << ", which the client reads";
    return value;
}
inline QVariant need(const QVariant& value, const char* key, const std::string& where)
{
    EXPECT_TRUE(value.isValid()) << where << ": the reply lacks " << key << ", which the client reads";
    return value;
}
template <class T>
std::shared_ptr<T> need(const std::shared_ptr<T>& record, const char* key, const std::string& where)
{
    EXPECT_TRUE(record != nullptr) << where << ": the reply lacks " << key << ", which the client reads";
    return record ? record : std::make_shared<T>();
}
// The records of a list field the client reads (none when the reply has no list).
template <class T>
QList<std::shared_ptr<T>> needList(const ListPtr& list, const char* key, const std::string& where)
{
    EXPECT_TRUE(list != nullptr) << where << ": the reply lacks " << key << ", which the client reads";
    return recordsOf<T>(list);
}
// A whole-number field always holds a value once read (0 for an absent
// key), so its presence is read off the reply under the record's own key.
inline qint64 needNumber(const QJsonValue& data, const ZQRecord& record, const char* key, const std::string& where)
{
    EXPECT_GE(record.metaObject()->indexOfProperty(key), 0) << where << ": the client reads no " << key;
    EXPECT_TRUE(data.toObject().contains(QLatin1String(key))) << where << ": the reply lacks " << key << ", which the client reads";
    return record.property(key).toLongLong();
}

// --- The replies the walk reads, each through the client's record of it.

// A customer list row: its id, name and owner.
struct CustomerRow {
    QString name;
    QString ownerId;
    QString ownerName;
};
// The customer list (tarnAccount/getList): rows by id; its count equals its rows.
inline QHash<QString, CustomerRow> customerList(const QJsonValue& data, const std::string& where)
{
    const auto page = readAs<ZQCustomerResult>(data);
    QHash<QString, CustomerRow> rows;
    for (const auto& row : needList<ZQCustomerRequestModel>(page->list(), "list", where)) {
        const auto owner = need(row->OwnerID(), "OwnerID", where);
        rows.insert(need(row->ID(), "ID", where),
                    {need(row->Name(), "Name", where), need(owner->ID(), "OwnerID.ID", where), need(owner->Name(), "OwnerID.Name", where)});
    }
    EXPECT_EQ(need(page->count(), "count", where).toInt(), rows.size()) << where;
    return rows;
}

// A deal list row: its name and its paid total as shown.
struct DealRow {
    QString name;
    QString paid;
};
struct DealPage {
    QHash<QString, DealRow> rows;
    qsizetype size = 0;
    QString totalCount; // the period lists' count (no value on other pages)
};
// A page of the deal list (tarnOpportunity/getList).
inline DealPage dealList(const QJsonValue& data, const std::string& where)
{
    const auto page = readAs<ZQBuinessListResult>(data);
    DealPage read;
    const auto rows = needList<ZQBuinessListModel>(page->list(), "list", where);
    read.size = rows.size();
    for (const auto& row : rows)
        read.rows.insert(need(row->ID(), "ID", where),
                         {need(row->Name(), "Name", where), need(row->PaymentAmountDisplay(), "PaymentAmountDisplay", where)});
    read.totalCount = page->storedTotalCount();
    return read;
}

// The home summary (tarnFrontPage/summary): the paid deals' count of each
// period as shown, and the unread count of each box.
struct HomeFigures {
    QStringList paidCounts;
    QList<int> boxes;
};
inline HomeFigures homeFigures(const QJsonValue& data, const std::string& where)
{
    const auto home = readAs<ZQHomeDRInfoResult>(data);
    HomeFigures read;
    for (const auto& period : needList<ZQOpportunitySummaryModel>(home->opportunitySummary(), "opportunitySummary", where))
        read.paidCounts.append(need(need(period->paid(), "paid", where)->totalCount(), "paid.totalCount", where));
    for (const auto& box : needList<ZQHomePageNotiModel>(home->notice(), "notice", where))
        read.boxes.append(need(box->count(), "notice.count", where).toInt());
    return read;
}

// The unread count (tarnNotice/getNum).
inline qint64 unreadCount(const QJsonValue& data, const std::string& where)
{
    return needNumber(data, *readAs<ZQTarnNoticeResultModel>(data), "count", where);
}

// The ids a list of contacts or deals names (getContacts, the portrait's deals).
inline QStringList contactIds(const QJsonValue& data, const std::string& where)
{
    QStringList ids;
    for (const auto& row : needList<ZQContactModel>(readAs<ZQNewContactResult>(data)->list(), "list", where))
        ids.append(need(row->ID(), "ID", where));
    return ids;
}
inline QStringList portraitDealIds(const QJsonValue& data, const std::string& where)
{
    QStringList ids;
    for (const auto& row : needList<ZQBuinessListModel>(readAs<ZQTarnAccountProfileParamer>(data)->opportunities(), "opportunities", where))
        ids.append(need(row->ID(), "ID", where));
    return ids;
}

// A record or dynamic as a timeline shows it: its text, and the names its
// clickable parts carry.
inline QString shownText(const ZQCustomRecordModel& row)
{
    QString text = row.Content();
    for (const auto& part : recordsOf<WXClickModel>(row.Detail()))
        text += QLatin1Char(' ') + part->Name() + QLatin1Char(' ') + part->Content();
    return text;
}
// The rows of a page of records or dynamics (tarnDynamic/getList and the
// like), or of the records a summary carries (`records`).
inline QList<std::shared_ptr<ZQCustomRecordModel>> timeline(const QJsonValue& data, const std::string& where)
{
    return needList<ZQCustomRecordModel>(readAs<ZQCustomRecordListModel>(data)->list(), "list", where);
}
inline QList<std::shared_ptr<ZQCustomRecordModel>> summaryTimeline(const QJsonValue& data, const std::string& where)
{
    const auto records = need(readAs<ZQDRInfoResult>(data)->records(), "records", where);
    return needList<ZQCustomRecordModel>(records->list(), "records.list", where);
}

} // namespace demo_walk
