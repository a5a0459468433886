#pragma once

#include "device/ALAssetsLibrary.h"
#include "ui/UICollectionViewCell.h"
#include "ui/UIImage.h"
#include "ui/UIScrollView.h"

#include <optional>

class UIImageView;

// One page of the preview browser: the photo's screen-sized picture in a
// zooming view, fitted into the page (never enlarged), zoomable up to 5.
class QMPhotoBrowserCell final : public UICollectionViewCell, public UIScrollViewDelegate {
    Q_OBJECT
public:
    explicit QMPhotoBrowserCell(const QRectF& frame = QRectF(0, 0, 340, 568), QWidget* parent = nullptr);
    ~QMPhotoBrowserCell() override;

    void setAsset(const ALAsset& asset);
    std::optional<ALAsset> asset() const;
    void setImage(const UIImage& image);
    UIImage image() const;

    UIScrollView* scrollView() const { return scrollView_; }
    UIImageView* imageView() const { return imageView_; }

    void prepareForReuse() override;
    UIView* viewForZoomingInScrollView(UIScrollView* scrollView) override;
    void scrollViewDidZoom(UIScrollView* scrollView) override;

    static constexpr double kMaximumZoomScale = 5;

private:
    std::optional<ALAsset> asset_;
    UIImage image_;
    UIScrollView* scrollView_ = nullptr;
    UIImageView* imageView_ = nullptr;
};
