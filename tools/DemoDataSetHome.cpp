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

QJsonObject DemoDataSet::withOwnerPicture(QJsonObject record, const FakeBackend& backend) const
{
    // The author's picture, as every person's: the tile of company.json.
    QJsonObject owner = record.value(QStringLiteral("OwnerID")).toObject();
    const QString picture = colleaguePicture(backend, owner.value(QStringLiteral("ID")).toString());
    if (!picture.isEmpty() && !owner.contains(QStringLiteral("Avatar")))
        owner.insert(QStringLiteral("Avatar"), picture);
    if (!owner.isEmpty())
        record.insert(QStringLiteral("OwnerID"), owner);
    return record;
}

void DemoDataSet::fillHomeFeed(FakeBackend& backend)
{
    QJsonArray first;
    for (const QJsonValue& record : home_.value(QStringLiteral("feedRecords")).toArray())
        first.append(withOwnerPicture(servedRecord(record.toObject(), backend), backend));
    home_.insert(QStringLiteral("feedRecords"), first);
    // The later pages: their records stored, and the pages by ID (fillHome).
    QJsonArray pages;
    for (const QJsonValue& value : home_.value(QStringLiteral("feedPages")).toArray()) {
        QJsonArray rows;
        for (const QJsonValue& record : value.toArray()) {
            rows.append(withOwnerPicture(servedRecord(record.toObject(), backend), backend));
            crm_.setActivityRecord(rows.last().toObject());
        }
        pages.append(rows);
    }
    home_.insert(QStringLiteral("feedPages"), pages);
}
