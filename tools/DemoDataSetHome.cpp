// The home feed's part of the demo data set: its records' pictures, drawn
// and served here, and voice clips ("tiles" and "voice" in home.json), and
// the next page of the records of every dashboard's view ("feedPages").
#include "DemoDataSet.h"

#include "WeChatModel.h"

#include <QColor>
#include <QJsonArray>

namespace {

// One record of home.json as the service sends it: "tiles" pictures of the
// back end's own, "voice" seconds of a clip.
QJsonObject servedRecord(QJsonObject record, FakeBackend& backend)
{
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

void DemoDataSet::fillHomeFeed(FakeBackend& backend)
{
    QJsonArray first;
    for (const QJsonValue& record : home_.value(QStringLiteral("feedRecords")).toArray())
        first.append(servedRecord(record.toObject(), backend));
    home_.insert(QStringLiteral("feedRecords"), first);
    QStringList scopes;
    for (const QJsonValue& summary : home_.value(QStringLiteral("summaries")).toArray())
        scopes.append(summary.toObject().value(QStringLiteral("scope")).toString());
    int page = 2;
    for (const QJsonValue& value : home_.value(QStringLiteral("feedPages")).toArray()) {
        QJsonArray rows;
        for (const QJsonValue& record : value.toArray()) {
            rows.append(servedRecord(record.toObject(), backend));
            crm_.setActivityRecord(rows.last().toObject());
        }
        // Its count tells the client whether another page follows.
        for (const QString& scope : scopes)
            crm_.setHomeFeedPage(false, page, rows, QString::number(rows.size()), scope);
        ++page;
    }
}
