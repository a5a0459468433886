#pragma once

#include "ui/UICollectionViewFlowLayout.h"

// The chat grid's flow layout: lines and items 2 points apart.
class GXAssetsCollectionViewLayout final : public UICollectionViewFlowLayout {
    Q_OBJECT
public:
    explicit GXAssetsCollectionViewLayout(QObject* parent = nullptr);
    static GXAssetsCollectionViewLayout* layout();
};
