#pragma once

#include "toolkit/views/UIAvatarImageView.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <optional>

// One picture for a group: up to nine member avatars fetched one after
// another, drawn as tiles laid out by their number, shown, and kept in the
// shared image cache under "g_" + every path, so showing the same member
// list again costs one cache lookup.
//
// Every step runs on the main thread. Each load has a generation; a newer
// load (a reused list cell) supersedes the older one, whose pending steps
// and downloads end silently, so a picture is built from its own member
// list only and stored under that list's key.
class UIGroupAvatarImageView final : public UIAvatarImageView {
    Q_OBJECT
public:
    static constexpr int kMaxTiles = 9;

    explicit UIGroupAvatarImageView(QWidget* parent = nullptr);
    explicit UIGroupAvatarImageView(const QRectF& frame, QWidget* parent = nullptr);

    // `images`: a list of avatar addresses, or one text of addresses
    // separated by ",". Returns at once; the picture arrives later. The view
    // shows "avatar_default" while loading; the placeholder is not kept.
    void loadImageArray(const QVariant& images, const UIImage& placeholderImage);
    void loadImageArray(const QStringList& images, const UIImage& placeholderImage);
    void loadImageArray(const QString& images, const UIImage& placeholderImage);

    // The queue every step runs on: the main thread's.
    static QObject* sharedMThreadPool();
    // The composite cache key of a member list.
    static QString cacheKey(const QStringList& imagePaths);

    qint64 imageCount() const;
    // The tiles of the current load so far; absent after composition.
    std::optional<QList<UIImage>> thumbImages() const;

    // One step of the current load.
    void loadImageIndex(int index, const QStringList& imagePaths);
    void addThumbInner(const UIImage& image);
    // The tiles on a canvas 4 times the frame (scale 1); empties the tiles.
    UIImage combinImages(int maxRow, int maxCol);
    // The cell of tile `k` of `n` on a `canvas` for a grid of maxRow x maxCol.
    static QRectF tileRect(int n, int k, const QSizeF& canvas, int maxRow, int maxCol);

    // The image stretched inside a transparent rim of 4 (the radius is not used).
    static UIImage makeRoundCornersWithRadius(double radius, const UIImage& image);
    static UIImage imageWithColor(const QColor& color, const QRectF& frame);
    static UIImage drawImage(const UIImage& image, const QRectF& inRect, const UIImage& baseImg);
    static UIImage circleImage(const UIImage& image, double withParam);
    UIImage thumbImage(const UIImage& image, int maxRow, int maxCol) const;
    UIImage addImageview(const UIImage& image, int index) const;
    UIImage addImageview2(const UIImage& image, int index, int maxRow, int maxCol) const;
    UIImage addImageview4(const UIImage& image, int index, int maxRow, int maxCol) const;

    static QColor backgroundTint();

private:
    void step(int index, const QStringList& imagePaths, quint64 generation);
    void compose(const QStringList& imagePaths);
    UIImage cellOverImage(const UIImage& image, int index, int maxRow, int maxCol, double shift) const;
    static UIImage defaultTile();

    qint64 imageCount_ = 0;
    std::optional<QList<UIImage>> thumbImages_;
    quint64 generation_ = 0;
};
