#pragma once

#include "device/ALAssetsLibrary.h"
#include "ui/UICollectionViewCell.h"
#include "ui/WeakDelegate.h"

#include <optional>

class QMAssetsViewCell;
class UIButton;
class UIImageView;

class QMAssetsViewCellDelegate {
public:
    virtual ~QMAssetsViewCellDelegate() = default;
    virtual void startPhotoAssetsViewCell(QMAssetsViewCell* cell);
    virtual void didSelectItemAssetsViewCell(QMAssetsViewCell* cell);
    virtual void didDeselectItemAssetsViewCell(QMAssetsViewCell* cell);
};

// A cell of the photo grid: a photo's thumbnail with a check button in its
// top right corner, or, without a photo, the camera button. The cell only
// reports taps; the picker decides and answers with setIsSelected().
class QMAssetsViewCell final : public UICollectionViewCell {
    Q_OBJECT
public:
    explicit QMAssetsViewCell(const QRectF& frame = QRectF(0, 0, 77.5, 77.5), QWidget* parent = nullptr);
    ~QMAssetsViewCell() override;

    QMAssetsViewCellDelegate* delegate() const;
    void setDelegate(QMAssetsViewCellDelegate* delegate);
    // None: the camera cell.
    void setAsset(const std::optional<ALAsset>& asset);
    std::optional<ALAsset> asset() const;
    void setIsSelected(bool selected);
    bool isSelected() const;

    void photoDidChecked();
    void photo();

    UIImageView* imageView() const { return imageView_; }
    UIButton* checkButton() const { return checkButton_; }
    // Made on first use; null before.
    UIButton* photoButton() const { return photoButton_; }

private:
    WeakDelegate<QMAssetsViewCellDelegate> delegate_;
    std::optional<ALAsset> asset_;
    bool isSelected_ = false;
    UIImageView* imageView_ = nullptr;
    UIButton* checkButton_ = nullptr;
    UIButton* photoButton_ = nullptr;
};
