#pragma once

#include "device/ALAssetsLibrary.h"
#include "ui/UITableViewCell.h"

class QMAssetsThumbnailView;
class UIImageView;
class UILabel;

// One album of the drop-down: stacked thumbnails, the name, the number of
// items and a mark when the album holds a chosen photo.
class QMAssetsGroupCell final : public UITableViewCell {
    Q_OBJECT
public:
    explicit QMAssetsGroupCell(CellStyle style = CellStyle::Default,
                               const QString& reuseIdentifier = QStringLiteral("AssetsGroupCell"));
    ~QMAssetsGroupCell() override;

    void setAssetsGroup(const ALAssetsGroupRef& group);
    ALAssetsGroupRef assetsGroup() const;
    void setIsSelected(bool selected);
    bool isSelected() const;

    QMAssetsThumbnailView* thumbnailView() const { return thumbnailView_; }
    UILabel* assetsNameLabel() const { return nameLabel_; }
    UILabel* assetsCountLabel() const { return countLabel_; }
    UIImageView* checkImageView() const { return checkImageView_; }

private:
    ALAssetsGroupRef group_;
    bool isSelected_ = false;
    QMAssetsThumbnailView* thumbnailView_ = nullptr;
    UILabel* nameLabel_ = nullptr;
    UILabel* countLabel_ = nullptr;
    UIImageView* checkImageView_ = nullptr;
};
