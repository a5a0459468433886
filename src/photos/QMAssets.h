#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

// One chosen photo, independent of any library object: the album that was
// shown when it was chosen and the photo's address, which is its identity.
struct QMAssets {
    QString groupPropertyID;
    QUrl groupPropertyURL;
    QUrl assetPropertyURL;

    static constexpr const char* kGroupPropertyIDKey = "kQMPickerGroupPropertyID";
    static constexpr const char* kGroupPropertyURLKey = "kQMPickerGroupPropertyURL";
    static constexpr const char* kAssetPropertyURLKey = "kQMPickerAssetPropertyURL";

    // Two entries are the same photo when their photo addresses are equal.
    bool isSamePhoto(const QMAssets& other) const { return assetPropertyURL == other.assetPropertyURL; }

    // Keyed archive of the three fields; reading gives nothing for bytes that
    // are no such archive.
    QByteArray archivedData() const;
    static std::optional<QMAssets> unarchive(const QByteArray& data);
};

using QMAssetsRef = std::shared_ptr<QMAssets>;
