#pragma once

#include "device/ALAssetsLibrary.h"
#include "ui/UICollectionViewCell.h"

#include <QPointer>
#include <optional>

class GXAssetsCollectionOverlayView;
class UIImageView;

// An item of the chat grid: its thumbnail, a centred mark on a video, and
// the tick overlay while it is ticked (when overlays are shown).
class GXAssetsCollectionViewCell final : public UICollectionViewCell {
    Q_OBJECT
public:
    explicit GXAssetsCollectionViewCell(const QRectF& frame = QRectF(0, 0, 77.5, 77.5), QWidget* parent = nullptr);
    ~GXAssetsCollectionViewCell() override;

    void setAsset(const ALAsset& asset);
    std::optional<ALAsset> asset() const;
    bool showsOverlayViewWhenSelected() const { return showsOverlay_; }
    void setShowsOverlayViewWhenSelected(bool shows) { showsOverlay_ = shows; }
    void setSelected(bool selected) override;

    UIImageView* imageView() const { return imageView_; }
    GXAssetsCollectionOverlayView* overlayView() const;
    UIImageView* typeView() const { return typeView_; }

private:
    std::optional<ALAsset> asset_;
    bool showsOverlay_ = true;
    UIImageView* imageView_ = nullptr;
    UIImageView* typeView_ = nullptr;
    QPointer<GXAssetsCollectionOverlayView> overlayView_;
};
