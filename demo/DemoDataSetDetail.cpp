// The detail screens' part of the demo data set: the records of one customer,
// two pages of them, and those of its deal, its contact and its stalled deal,
// each written on one of them (pictures, voice, comments, likes; the user's
// own records deletable). Their dynamics are made from the company's acts
// (DemoHome).
#include "DemoDataSet.h"

#include "WeChatModel.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>

namespace {

// A missing key or a value that is not a string comes back as an empty string, so callers test
// isEmpty() and never whether the key is there.
QString detailText(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// An id that is not in `names` keeps its ID but gets an empty Name.
QJsonObject personOfDemo(const QHash<QString, QString>& names, const QString& id)
{
    return QJsonObject{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), names.value(id)}};
}

} // namespace

// Resolves the four objects a record can be written on, turns each shape of the detail data into a
// service record filed under its object, and at the end hands each object's list to crm_. Pictures
// are routed on `backend` along the way, so the URLs in the records and the routes come from the
// same path.
void DemoDataSet::fillDetail(ServiceHost& backend)
{
    const QString me = detailText(files_.company().value(QStringLiteral("account")).toObject(), "muid");
    // Filled from the colleagues list alone: a person who writes, likes or comments is named only
    // when listed there.
    QHash<QString, QString> names;
    for (const QJsonValue& value : files_.company().value(QStringLiteral("colleagues")).toArray())
        names.insert(detailText(value.toObject(), "id"), detailText(value.toObject(), "name"));
    // All record days are counted from this one. Without a valid ISO date the method returns
    // before it has routed a picture or set a timeline.
    const QDate firstDay = QDate::fromString(detailText(files_.detail(), "firstDay"), Qt::ISODate);
    if (!firstDay.isValid())
        return;
    // Each record is written on one object, the customer, its deal, its
    // contact or its stalled deal ("on"): it stands on that object's
    // timeline alone and its source line names that object, so a person's
    // own list shows it once.
    const QString customerName = detailText(files_.detail(), "customerName");
    // Gives the name of the first entry with that id, or an empty string when none matches.
    const auto nameIn = [this](const char* list, const QString& id) {
        for (const QJsonValue& value : files_.customers().value(QLatin1String(list)).toArray())
            if (detailText(value.toObject(), "id") == id)
                return detailText(value.toObject(), "name");
        return QString();
    };
    struct Source {
        int kind;
        QString id;
        QJsonObject from;
    };
    // `kind` picks the CRM list and `type` is the ObjType written into the record; the two are
    // passed separately and must name the same sort of object.
    const auto source = [&](int kind, const char* key, const char* label, const char* type, const QString& name) {
        const QString id = detailText(files_.detail(), key);
        QJsonObject from{{QStringLiteral("Label"), QString::fromUtf8(label)}, {QStringLiteral("Name"), name},
                         {QStringLiteral("ObjID"), id}, {QStringLiteral("ObjType"), QLatin1String(type)}};
        // A deal's or contact's source line names its customer too.
        if (kind != CrmModel::Customers)
            from.insert(QStringLiteral("Account"), customerName);
        return Source{kind, id, from};
    };
    const QHash<QString, Source> sources{
        {QStringLiteral("customer"), source(CrmModel::Customers, "customer", "客户", "1", customerName)},
        {QStringLiteral("deal"), source(CrmModel::Deals, "deal", "生意", "4", nameIn("deals", detailText(files_.detail(), "deal")))},
        {QStringLiteral("contact"),
         source(CrmModel::Contacts, "contact", "联系人", "2", nameIn("contacts", detailText(files_.detail(), "contact")))},
        {QStringLiteral("stalledDeal"),
         source(CrmModel::Deals, "stalledDeal", "生意", "4", nameIn("deals", detailText(files_.detail(), "stalledDeal")))},
    };
    QHash<QString, QJsonArray> timelines; // by the "on" of sources
    // Counts skipped records too, as it is raised before the check below. Record ids and picture
    // paths thus follow the position in the data: if the second record is skipped, the ids run
    // dr00, dr02.
    int i = -1;
    for (const QJsonValue& value : files_.detail().value(QStringLiteral("records")).toArray()) {
        const QJsonObject shape = value.toObject();
        ++i;
        const QString on = detailText(shape, "on");
        // Drops a record whose "on" is none of the four keys, or whose object has no id in the
        // data.
        if (!sources.contains(on) || sources.value(on).id.isEmpty())
            continue;
        // "ago" counts backwards: with a first day of 2024-05-10, an "ago" of 3 gives 2024-05-07.
        // A missing "ago" counts as 0.
        const QDate day = firstDay.addDays(-shape.value(QStringLiteral("ago")).toInt());
        // A missing or malformed time is invalid here and becomes 09:00 in the record below.
        const QTime at = QTime::fromString(detailText(shape, "at"), QStringLiteral("HH:mm"));
        QJsonObject record{{QStringLiteral("ID"), QStringLiteral("dr%1").arg(i, 2, 10, QLatin1Char('0'))},
                           {QStringLiteral("Content"), detailText(shape, "text")},
                           {QStringLiteral("OwnerID"), personOfDemo(names, detailText(shape, "by"))},
                           {QStringLiteral("Time"), CrmModel::recordTime(QDateTime(day, at.isValid() ? at : QTime(9, 0)))},
                           {QStringLiteral("CanDel"), detailText(shape, "by") == me ? QStringLiteral("1") : QStringLiteral("0")},
                           {QStringLiteral("IsFavour"), QStringLiteral("0")},
                           {QStringLiteral("From"), sources.value(on).from}};
        QJsonArray pictures;
        for (int p = 0; p < shape.value(QStringLiteral("tiles")).toInt(); ++p) {
            const QString path = QStringLiteral("/tiles/detail-%1-%2").arg(i).arg(p);
            // The modulo keeps the hue within 0 to 359 and the factors set neighbouring tiles
            // apart: record 8, tile 1 gives 376 + 31 = 407, so hue 47.
            backend.on("GET", path, WeChatModel::picture(QColor::fromHsv((i * 47 + p * 31) % 360, 90, 220), 64));
            pictures.append(QJsonObject{{QStringLiteral("ImgPath"), backend.httpRoot() + path},
                                        {QStringLiteral("ThumbPath"), backend.httpRoot() + path}});
        }
        record.insert(QStringLiteral("File"), pictures);
        // "Sound" is left out altogether for a record without voice, whereas "File", "Like" and
        // "Comment" are present even when empty.
        if (!detailText(shape, "voice").isEmpty())
            record.insert(QStringLiteral("Sound"),
                          QJsonObject{{QStringLiteral("Length"), detailText(shape, "voice")},
                                      {QStringLiteral("URL"), backend.httpRoot() + QStringLiteral("/crmfile/demo-voice.mp3")}});
        QJsonArray likes;
        for (const QJsonValue& id : shape.value(QStringLiteral("likes")).toArray())
            likes.append(personOfDemo(names, id.toString()));
        record.insert(QStringLiteral("Like"), likes);
        QJsonArray comments;
        for (const QJsonValue& c : shape.value(QStringLiteral("comments")).toArray()) {
            // A comment is written as a pair, the person's id first and the text second.
            const QJsonArray comment = c.toArray();
            // The size is read before the append, so it is the new comment's index: the first on
            // record 3 is dc3-0.
            comments.append(QJsonObject{{QStringLiteral("ID"), QStringLiteral("dc%1-%2").arg(i).arg(comments.size())},
                                        {QStringLiteral("Content"), comment.at(1).toString()},
                                        {QStringLiteral("OwnerID"), personOfDemo(names, comment.at(0).toString())},
                                        {QStringLiteral("Time"), day.toString(Qt::ISODate) + QStringLiteral(" 18:00")}});
        }
        record.insert(QStringLiteral("Comment"), comments);
        // Records keep the order of the data within their timeline; nothing here sorts them by
        // time.
        timelines[on].append(people_.withPersonPictures(record, backend));
    }
    // Walks the sources and not the timelines, so an object without records is still set, with an
    // empty list.
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        if (!it->id.isEmpty())
            crm_.setObjectRecords(it->kind, it->id, timelines.value(it.key()));
}
