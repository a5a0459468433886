#pragma once

#include "device/ALAssetsLibrary.h"

#include <QList>
#include <QPointer>
#include <functional>

// Gathers the answers of several item lookups and reports once, when every
// lookup has answered (found or not), with the items found in the order they
// came. Nothing is reported once `context` is gone. Main thread.
class AssetLookups final {
public:
    using Done = std::function<void(const QList<ALAsset>& found, int missing)>;

    AssetLookups(int expected, QObject* context, Done done);

    // A lookup found its item.
    void add(const ALAsset& asset);
    // A lookup has ended.
    void answered();

private:
    QList<ALAsset> found_;
    int expected_ = 0;
    int answered_ = 0;
    QPointer<QObject> context_;
    Done done_;
};
