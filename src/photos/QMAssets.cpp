/*
 * Writes a chosen photo to bytes and reads it back. A marker comes first, then a map from key
 * names to the three fields.
 */
#include "photos/QMAssets.h"

#include <QDataStream>
#include <QIODevice>
#include <QVariantMap>

namespace {
const quint32 kArchiveMagic = 0x514d4131;   // "QMA1"
}

QByteArray QMAssets::archivedData() const
{
    QVariantMap keyed;
    keyed.insert(QString::fromLatin1(kGroupPropertyIDKey), groupPropertyID);
    keyed.insert(QString::fromLatin1(kGroupPropertyURLKey), groupPropertyURL);
    keyed.insert(QString::fromLatin1(kAssetPropertyURLKey), assetPropertyURL);
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // Writer and reader must name the same stream version, or the map's encoding could differ
    // between Qt releases.
    out.setVersion(QDataStream::Qt_6_4);
    out << kArchiveMagic << keyed;
    return data;
}

std::optional<QMAssets> QMAssets::unarchive(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    QVariantMap keyed;
    in >> magic >> keyed;
    // Cut-off data fails the status check, foreign data the marker check.
    if (in.status() != QDataStream::Ok || magic != kArchiveMagic)
        return std::nullopt;
    QMAssets assets;
    // A key absent from the map yields an empty field, not a failed read.
    assets.groupPropertyID = keyed.value(QString::fromLatin1(kGroupPropertyIDKey)).toString();
    assets.groupPropertyURL = keyed.value(QString::fromLatin1(kGroupPropertyURLKey)).toUrl();
    assets.assetPropertyURL = keyed.value(QString::fromLatin1(kAssetPropertyURLKey)).toUrl();
    return assets;
}
