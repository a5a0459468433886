// The home feed's part of the demo data set: its records' pictures, drawn
// and served here, and voice clips ("tiles" and "voice" in home.json), and
// the later pages of the feed ("feedPages"); the feed itself is built from
// the stored records at each request (CrmModel::setHomeFeedRecords).
#include "DemoDataSet.h"

#include "WeChatModel.h"

#include <QColor>
#include <QJsonArray>

namespace {

// One record of home.json as the service sends it: "tiles" pictures of the
// back end's own, "voice" seconds of a clip.
QJsonObject servedRecord(QJsonObject record, FakeBackend& backend)
{
    record = DemoDataSet::withRecordTime(record);
    const QString id = record.value(QStringLiteral("ID")).toString();
    const int tiles = record.take(QStringLiteral("tiles")).toInt();
    const QString voice = record.take(QStringLiteral("voice")).toString();
    QJsonArray pictures;
    for (int p = 0; p < tiles; ++p) {
        const QString path = QStringLiteral("/tiles/home-%1-%2").arg(id).arg(p);
        backend.on("GET", path, WeChatModel::picture(QColor::fromHsv((qHash(id) + p * 53) % 360, 80, 225), 64));
        pictures.append(QJsonObject{{QStringLiteral("ImgPath"), backend.httpRoot() + path},
                                    {QStringLiteral("ThumbPath"), backend.httpRoot() + path}});
    }
    if (tiles > 0)
        record.insert(QStringLiteral("File"), pictures);
    if (!voice.isEmpty())
        record.insert(QStringLiteral("Sound"),
                      QJsonObject{{QStringLiteral("Length"), voice},
                                  {QStringLiteral("URL"), backend.httpRoot() + QStringLiteral("/crmfile/demo-voice.mp3")}});
    return record;
}

} // namespace

QJsonObject DemoDataSet::withPersonPictures(QJsonObject record, const FakeBackend& backend) const
{
    // Every person of a record carries their picture as the service sends
    // it: the tile of company.json, the same address wherever they appear
    // (author, likers, commenters and those answered).
    const auto pictured = [&](QJsonObject person) {
        const QString picture = colleaguePicture(backend, person.value(QStringLiteral("ID")).toString());
        if (!picture.isEmpty() && !person.contains(QStringLiteral("Avatar")))
            person.insert(QStringLiteral("Avatar"), picture);
        return person;
    };
    const QJsonObject owner = record.value(QStringLiteral("OwnerID")).toObject();
    if (!owner.isEmpty())
        record.insert(QStringLiteral("OwnerID"), pictured(owner));
    if (record.contains(QStringLiteral("Like"))) {
        QJsonArray likes;
        for (const QJsonValue& like : record.value(QStringLiteral("Like")).toArray())
            likes.append(pictured(like.toObject()));
        record.insert(QStringLiteral("Like"), likes);
    }
    if (record.contains(QStringLiteral("Comment"))) {
        QJsonArray comments;
        for (const QJsonValue& value : record.value(QStringLiteral("Comment")).toArray()) {
            QJsonObject comment = value.toObject();
            for (const QString key : {QStringLiteral("OwnerID"), QStringLiteral("ToUser")})
                if (comment.value(key).isObject())
                    comment.insert(key, pictured(comment.value(key).toObject()));
            comments.append(comment);
        }
        record.insert(QStringLiteral("Comment"), comments);
    }
    return record;
}

void DemoDataSet::fillHomeFeed(FakeBackend& backend)
{
    QJsonArray first;
    for (const QJsonValue& record : home_.value(QStringLiteral("feedRecords")).toArray())
        first.append(withPersonPictures(servedRecord(record.toObject(), backend), backend));
    home_.insert(QStringLiteral("feedRecords"), first);
    // The later pages: their records stored, and the pages by ID (fillHome).
    QJsonArray pages;
    for (const QJsonValue& value : home_.value(QStringLiteral("feedPages")).toArray()) {
        QJsonArray rows;
        for (const QJsonValue& record : value.toArray()) {
            rows.append(withPersonPictures(servedRecord(record.toObject(), backend), backend));
            crm_.setActivityRecord(rows.last().toObject());
        }
        pages.append(rows);
    }
    home_.insert(QStringLiteral("feedPages"), pages);
}
