// The detail screens' part of the demo data set: two pages of records of one
// customer, its deal and its contact (pictures, voice, comments, likes; the
// user's own records deletable), dynamics of every type a dynamics row
// opens, and a stalled deal of the customer with a few records.
#include "DemoDataSet.h"

#include "WeChatModel.h"

#include <QColor>
#include <QDate>
#include <QJsonArray>
#include <QDateTime>

namespace {

// Only a JSON string comes through: a missing key or a number gives an empty string. IDs and the
// voice length must therefore be strings in the data, while the counts below are read with toInt()
// and must be numbers.
QString detailText(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// An ID that is not among the names still gives a person, with an empty Name.
QJsonObject personOfDemo(const QHash<QString, QString>& names, const QString& id)
{
    return QJsonObject{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), names.value(id)}};
}

// Minutes are counted from 09:00, so 210 gives 12:30. They must stay within 0 to 899: a negative
// remainder or an hour past 23 makes the QTime invalid.
QJsonObject demoTime(const QDate& day, int minutes)
{
    return CrmModel::recordTime(QDateTime(day, QTime(9 + minutes / 60, minutes % 60)));
}

} // namespace

// One list of records and one of dynamics are built here and handed to several objects. The
// addresses of pictures and voice are written into the records with backend.httpRoot() as they are
// built, so the back end must already have its final root.
void DemoDataSet::fillDetail(FakeBackend& backend)
{
    const QString me = detailText(company_.value(QStringLiteral("account")).toObject(), "muid");
    QHash<QString, QString> names;
    for (const QJsonValue& value : company_.value(QStringLiteral("colleagues")).toArray())
        names.insert(detailText(value.toObject(), "id"), detailText(value.toObject(), "name"));
    const QJsonArray templates = detail_.value(QStringLiteral("records")).toArray();
    const int count = detail_.value(QStringLiteral("recordCount")).toInt();
    QDate day = QDate::fromString(detailText(detail_, "firstDay"), Qt::ISODate);
    // Without templates or a valid ISO first day nothing at all is set, neither the dynamics nor
    // the stalled deal. The check also keeps the modulo by templates.size() below from dividing by
    // zero.
    if (templates.isEmpty() || !day.isValid())
        return;
    QJsonArray records;
    // The templates repeat until the count is reached: with 5 templates, record 7 takes the shape
    // of template 2.
    for (int i = 0; i < count; ++i) {
        const QJsonObject shape = templates.at(i % templates.size()).toObject();
        // Three records share a day, at 14:00, 12:30 and 11:00; record 3 starts the day before at
        // 14:00. The list thus runs from newest to oldest.
        if (i > 0 && i % 3 == 0)
            day = day.addDays(-1);
        QJsonObject record{{QStringLiteral("ID"), QStringLiteral("dr%1").arg(i, 2, 10, QLatin1Char('0'))},
                           {QStringLiteral("Content"), detailText(shape, "text")},
                           {QStringLiteral("OwnerID"), personOfDemo(names, detailText(shape, "by"))},
                           {QStringLiteral("Time"), demoTime(day, 300 - (i % 3) * 90)},
                           {QStringLiteral("CanDel"), detailText(shape, "by") == me ? QStringLiteral("1") : QStringLiteral("0")},
                           {QStringLiteral("IsFavour"), QStringLiteral("0")}};
        // Written on the customer: its timeline's source line names it.
        record.insert(QStringLiteral("From"), QJsonObject{{QStringLiteral("Label"), QStringLiteral("客户")},
                                                          {QStringLiteral("Name"), detailText(detail_, "customerName")},
                                                          {QStringLiteral("ObjID"), detailText(detail_, "customer")},
                                                          {QStringLiteral("ObjType"), QStringLiteral("1")}});
        QJsonArray pictures;
        // Each picture gets its own path from record and picture number, and is registered under
        // it before the record links to it. A template without "tiles" counts as 0 and leaves an
        // empty File list.
        for (int p = 0; p < shape.value(QStringLiteral("tiles")).toInt(); ++p) {
            const QString path = QStringLiteral("/tiles/detail-%1-%2").arg(i).arg(p);
            // The modulo keeps the hue within 0 to 359, as fromHsv needs: record 8, picture 1
            // gives 407, hence 47.
            backend.on("GET", path, WeChatModel::picture(QColor::fromHsv((i * 47 + p * 31) % 360, 90, 220), 64));
            pictures.append(QJsonObject{{QStringLiteral("ImgPath"), backend.httpRoot() + path},
                                        {QStringLiteral("ThumbPath"), backend.httpRoot() + path}});
        }
        record.insert(QStringLiteral("File"), pictures);
        if (!detailText(shape, "voice").isEmpty())
            record.insert(QStringLiteral("Sound"),
                          QJsonObject{{QStringLiteral("Length"), detailText(shape, "voice")},
                                      {QStringLiteral("URL"), backend.httpRoot() + QStringLiteral("/crmfile/demo-voice.mp3")}});
        QJsonArray likes;
        for (const QJsonValue& id : shape.value(QStringLiteral("likes")).toArray())
            likes.append(personOfDemo(names, id.toString()));
        record.insert(QStringLiteral("Like"), likes);
        QJsonArray comments;
        for (const QJsonValue& value : shape.value(QStringLiteral("comments")).toArray()) {
            // A comment in the data is a pair, the writer's ID and then the text.
            const QJsonArray comment = value.toArray();
            // The size before the append numbers the comment, so the first one of record 3 is
            // "dc3-0".
            comments.append(QJsonObject{{QStringLiteral("ID"), QStringLiteral("dc%1-%2").arg(i).arg(comments.size())},
                                        {QStringLiteral("Content"), comment.at(1).toString()},
                                        {QStringLiteral("OwnerID"), personOfDemo(names, comment.at(0).toString())},
                                        {QStringLiteral("Time"), day.toString(Qt::ISODate) + QStringLiteral(" 18:00")}});
        }
        record.insert(QStringLiteral("Comment"), comments);
        // The persons' pictures come last because withPersonPictures only fills in the owner,
        // likes and comments the record already holds.
        records.append(withPersonPictures(record, backend));
    }
    QJsonArray dynamics;
    // Starts again from the first day, as the loop above has moved its own day back.
    QDate dynamicDay = QDate::fromString(detailText(detail_, "firstDay"), Qt::ISODate);
    int index = 0;
    for (const QJsonValue& value : detail_.value(QStringLiteral("dynamics")).toArray()) {
        QJsonObject dynamic = value.toObject();
        // The index runs on across days: 0 is at 17:00, 3 at 15:00, and 4 at 14:20 of the day
        // before. Index 12 reaches 09:00, the lowest demoTime can take.
        dynamic.insert(QStringLiteral("Time"), demoTime(dynamicDay, 480 - index * 40));
        dynamics.append(dynamic);
        if (++index % 4 == 0)
            dynamicDay = dynamicDay.addDays(-1);
    }
    const struct {
        int kind;
        const char* key;
    } objects[] = {{CrmModel::Customers, "customer"}, {CrmModel::Deals, "deal"}, {CrmModel::Contacts, "contact"}};
    for (const auto& object : objects) {
        crm_.setObjectRecords(object.kind, detailText(detail_, object.key), records);
        crm_.setObjectDynamics(object.kind, detailText(detail_, object.key), dynamics);
    }
    // The same events as the signed-in user's own dynamics ("我的动态").
    crm_.setUserDynamics(company_.value(QStringLiteral("account")).toObject().value(QStringLiteral("muid")).toString(), dynamics);
    // The stalled deal: its own copies of the first records (its own IDs, so
    // a change there stays there).
    const QString stalled = detailText(detail_, "stalledDeal");
    if (stalled.isEmpty())
        return;
    QJsonArray stalledRecords;
    // Stops at the shorter of the two: 5 wanted from 3 records gives 3.
    for (int i = 0; i < detail_.value(QStringLiteral("stalledRecords")).toInt() && i < records.size(); ++i) {
        QJsonObject record = records.at(i).toObject();
        record.insert(QStringLiteral("ID"), QStringLiteral("ds%1").arg(i));
        QJsonArray comments;
        for (const QJsonValue& comment : record.value(QStringLiteral("Comment")).toArray()) {
            QJsonObject copy = comment.toObject();
            // The copied comments need new IDs too, or they would share the "dc" ones of the first
            // list. Pictures and voice keep their addresses, which the back end already serves.
            copy.insert(QStringLiteral("ID"), QStringLiteral("ds%1-%2").arg(i).arg(comments.size()));
            comments.append(copy);
        }
        record.insert(QStringLiteral("Comment"), comments);
        stalledRecords.append(record);
    }
    crm_.setObjectRecords(CrmModel::Deals, stalled, stalledRecords);
    // Status "2" is the same value fillHeads sets for a stalled deal.
    crm_.setSummaryFields(CrmModel::Deals, stalled,
                          QJsonObject{{QStringLiteral("Name"), detailText(detail_, "stalledDealName")},
                                      {QStringLiteral("Status"), QStringLiteral("2")}});
}
