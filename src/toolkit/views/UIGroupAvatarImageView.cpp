/*
 * Builds one tiled picture out of several members' avatars. loadImageArray() resets the tile list,
 * raises the generation and queues step 0; step() tries the cache, then handles one path per
 * index, each finished tile starting the next step. Past the last index compose() draws the tiles
 * over a tint, shows the result and caches it. The tile list carries no positions, so the steps
 * have to run strictly in path order, and the generation keeps a superseded load from adding to
 * it.
 */
#include "toolkit/views/UIGroupAvatarImageView.h"

#include "foundation/Dispatch.h"
#include "ui/ImageCache.h"
#include "ui/ImageDownloader.h"
#include "ui/Style.h"
#include "ui/UIScreen.h"

#include <QCoreApplication>
#include <QPainterPath>
#include <QPointer>

namespace {

constexpr double kCanvasFactor = 4;
constexpr double kRim = 4;
constexpr double kTileCornerRadius = 30;
constexpr double kSingleTileGrowth = 25;

const QString kKeyPrefix = QStringLiteral("g_");

// Images are the same object when they share their pixels.
bool isSameImage(const UIImage& a, const UIImage& b)
{
    // Compares identity, not content: two separate decodes of one file count as different, and a
    // null image equals nothing.
    return !a.isNull() && !b.isNull() && a.image().cacheKey() == b.image().cacheKey();
}

} // namespace

UIGroupAvatarImageView::UIGroupAvatarImageView(QWidget* parent) : UIAvatarImageView(parent) {}

UIGroupAvatarImageView::UIGroupAvatarImageView(const QRectF& frame, QWidget* parent)
    : UIAvatarImageView(frame, parent)
{
}

QColor UIGroupAvatarImageView::backgroundTint()
{
    return QColor::fromRgbF(199.0f / 255.0f, 204.0f / 255.0f, 217.0f / 255.0f, 1.0f);
}

UIImage UIGroupAvatarImageView::defaultTile()
{
    return UIImage::imageNamed(QString::fromLatin1(kDefaultAvatarName));
}

void UIGroupAvatarImageView::loadImageArray(const QVariant& images, const UIImage& placeholderImage)
{
    // A text must be split by the overload for it; toStringList() would turn "a,b" into a single
    // path. A variant that converts to no list gives an empty one.
    if (images.typeId() == QMetaType::QString)
        loadImageArray(images.toString(), placeholderImage);
    else
        loadImageArray(images.toStringList(), placeholderImage);
}

void UIGroupAvatarImageView::loadImageArray(const QString& images, const UIImage& placeholderImage)
{
    // Empty parts are kept and nothing is trimmed: "a,,b" makes three paths, and an empty text
    // makes one empty path.
    loadImageArray(images.split(QLatin1Char(',')), placeholderImage);
}

void UIGroupAvatarImageView::loadImageArray(const QStringList& images, const UIImage&)
{
    // Twelve paths give nine tiles, while the cache key is still built from all twelve.
    imageCount_ = qMin<qint64>(images.size(), kMaxTiles);
    thumbImages_ = QList<UIImage>();
    // Raised before the new step is queued, so steps and downloads of the former load no longer
    // match.
    const quint64 generation = ++generation_;
    // The step holds the view weakly: a view gone by then is left alone.
    QPointer<UIGroupAvatarImageView> guard(this);
    Dispatch::async(this, [guard, images, generation] {
        if (guard)
            guard->step(0, images, generation);
    });
}

QObject* UIGroupAvatarImageView::sharedMThreadPool()
{
    return QCoreApplication::instance();
}

QString UIGroupAvatarImageView::cacheKey(const QStringList& imagePaths)
{
    // The order of the paths is part of the key: the same members listed in another order are
    // composed and stored separately.
    return kKeyPrefix + imagePaths.join(QString());
}

qint64 UIGroupAvatarImageView::imageCount() const
{
    return imageCount_;
}

std::optional<QList<UIImage>> UIGroupAvatarImageView::thumbImages() const
{
    return thumbImages_;
}

void UIGroupAvatarImageView::loadImageIndex(int index, const QStringList& imagePaths)
{
    // Takes the generation of the moment, so the call itself is never outdated, but a later
    // loadImageArray() still stops the steps that follow it.
    step(index, imagePaths, generation_);
}

void UIGroupAvatarImageView::step(int index, const QStringList& imagePaths, quint64 generation)
{
    if (generation != generation_)
        return;
    // Only the start of a load shows the default picture; later indexes go straight to their tile.
    if (index == 0) {
        const UIImage cached = ImageCache::sharedImageCache().imageFromCacheForKey(cacheKey(imagePaths));
        if (!cached.isNull() && !isSameImage(cached, image())) {
            setImage(cached);
            return;
        }
        setImage(defaultTile());
    }
    // The count stops at nine tiles; the list size protects at() when loadImageIndex() is given a
    // shorter list than the current load. An empty list composes at index 0, giving the bare tint.
    if (index >= imageCount_ || index >= imagePaths.size()) {
        compose(imagePaths);
        return;
    }
    const QString& path = imagePaths.at(index);
    // No request is needed here, so the next step runs directly; the tile limit keeps this
    // recursion shallow.
    if (path.contains(QLatin1String("default_avatar"))) {
        addThumbInner(defaultTile());
        step(index + 1, imagePaths, generation);
        return;
    }
    QPointer<UIGroupAvatarImageView> guard(this);
    ImageDownloader::sharedDownloader().loadImage(
        ImageDownloader::urlFromString(path), this,
        [guard, index, imagePaths, generation](const UIImage& tile, const std::optional<Error>&, ImageCacheType, bool,
                                                const QUrl&) {
            // Checked before the tile is added: a late download would otherwise put another
            // group's member into the current list.
            if (!guard || generation != guard->generation_)
                return;
            // A failed download still takes a place, because the layout depends on the number of
            // tiles.
            guard->addThumbInner(tile.isNull() ? defaultTile() : tile);
            guard->step(index + 1, imagePaths, generation);
        });
}

void UIGroupAvatarImageView::compose(const QStringList& imagePaths)
{
    // Empties the tile list, so it can run only once per load. For a frame of 50 x 50 the result
    // measures 200 x 200.
    const UIImage tiles = combinImages(3, 3);
    const QSizeF size = tiles.size();
    const UIImage background = imageWithColor(backgroundTint(), QRectF(0, 0, size.width(), size.height()));
    const UIImage framed = drawImage(tiles, QRectF(0, 0, size.width(), size.width()), background);
    // The finished picture gets the same transparent rim as each tile.
    const UIImage picture = makeRoundCornersWithRadius(kTileCornerRadius, framed);
    Dispatch::sync([this, picture] {
        // The picture brings its own tint; a background colour on the view would show through the
        // transparent rim.
        setBackgroundColor(Style::clearColor());
        setImage(picture);
    });
    // Stored under the key that step 0 looks up for the same list.
    ImageCache::sharedImageCache().storeImage(picture, cacheKey(imagePaths));
}

void UIGroupAvatarImageView::addThumbInner(const UIImage& image)
{
    // combinImages() leaves the list absent, so a tile added after a composition starts a new one.
    if (!thumbImages_)
        thumbImages_ = QList<UIImage>();
    thumbImages_->append(image);
}

// Chooses the layout by the number of tiles; for 2, 3, 4 and 6 the passed grid has no influence.
// The examples below use a 240 x 240 canvas with a 3 x 3 grid, so a cell is 80 x 80.
QRectF UIGroupAvatarImageView::tileRect(int n, int k, const QSizeF& canvas, int maxRow, int maxCol)
{
    const double W = canvas.width();
    const double H = canvas.height();
    const double cw = W / maxCol;
    const double ch = H / maxRow;
    switch (n) {
    case 1:
        return QRectF(cw / 2 - kSingleTileGrowth, ch / 2 - kSingleTileGrowth, cw + kSingleTileGrowth,
                      ch + kSingleTileGrowth);
    case 2:
    case 6: {
        // The half-side offset centres the rows vertically. Two tiles of 120 start at y = 60; six
        // tiles of 80 form rows at y = 40 and y = 120.
        const int m = n == 2 ? 2 : 3;
        const double s = W / m;
        return QRectF((k % m) * s, (k / m) * s + s / 2, s, s);
    }
    // One tile of 120 centred on top at x = 60, two below it at x = 0 and x = 120.
    case 3:
        return k == 0 ? QRectF(W / 4, 0, W / 2, H / 2) : QRectF((k - 1) * W / 2, H / 2, W / 2, H / 2);
    case 4:
        return QRectF((k % 2) * W / 2, (k / 2) * H / 2, W / 2, H / 2);
    // Two tiles over three: the first two start at (40, 40) and (120, 40), the others at y = 120
    // with x = 0, 80 and 160.
    case 5:
        if (k < 2)
            return QRectF((k % maxCol) * cw + cw / 2, (k / maxCol) * ch + cw / 2, cw, ch);
        return QRectF(((k - 2) % maxCol) * cw, ((k - 2) / maxCol + 1) * ch + cw / 2, cw, ch);
    // One tile in the middle of the top row at (80, 0), then two full rows: tile 1 at (0, 80),
    // tile 6 at (160, 160).
    case 7:
        if (k == 0)
            return QRectF(cw, 0, cw, ch);
        return QRectF(((k - 1) % maxCol) * cw, ((k - 1) / maxCol + 1) * ch, cw, ch);
    // The top row holds two tiles, moved half a cell to x = 40 and x = 120; tiles 2 to 7 fill the
    // two rows below.
    case 8:
        if (k < 2)
            return QRectF((k % maxCol) * cw + cw / 2, (k / maxCol) * ch, cw, ch);
        return QRectF(((k - 2) % maxCol) * cw, ((k - 2) / maxCol + 1) * ch, cw, ch);
    // Plain row by row filling: tile 5 of nine lands at (160, 80).
    default:
        return QRectF((k % maxCol) * cw, (k / maxCol) * ch, cw, ch);
    }
}

UIImage UIGroupAvatarImageView::combinImages(int maxRow, int maxCol)
{
    const QSizeF canvas(kCanvasFactor * frame().width(), kCanvasFactor * frame().height());
    const QList<UIImage> tiles = thumbImages_.value_or(QList<UIImage>());
    const int n = static_cast<int>(tiles.size());
    const UIImage result = UIImage::render(canvas, 1, [&](QPainter& painter) {
        for (int k = 0; k < n; ++k)
            makeRoundCornersWithRadius(kTileCornerRadius, tiles.at(k))
                .draw(painter, tileRect(n, k, canvas, maxRow, maxCol));
    });
    thumbImages_.reset();
    return result;
}

UIImage UIGroupAvatarImageView::makeRoundCornersWithRadius(double, const UIImage& image)
{
    const QSizeF size = image.size();
    return UIImage::render(size, image.scale() > 0 ? image.scale() : 1, [&](QPainter& painter) {
        // A 100 x 100 image is drawn 92 x 92 at (4, 4). The rims of neighbouring tiles form the
        // gaps in which the tint shows.
        const QRectF inner(kRim, kRim, size.width() - 2 * kRim, size.height() - 2 * kRim);
        painter.setClipRect(inner);
        image.draw(painter, inner);
    });
}

UIImage UIGroupAvatarImageView::imageWithColor(const QColor& color, const QRectF& frame)
{
    // The fill keeps the frame's own origin, so only a frame starting at (0, 0), as compose()
    // passes, covers the whole image.
    return UIImage::render(frame.size(), 1, [&](QPainter& painter) { painter.fillRect(frame, color); });
}

UIImage UIGroupAvatarImageView::drawImage(const UIImage& image, const QRectF& inRect, const UIImage& baseImg)
{
    const QSizeF size = baseImg.size();
    // The base sets the size and is drawn first; the image goes over it.
    return UIImage::render(size, UIScreen::mainScreen().scale(), [&](QPainter& painter) {
        baseImg.draw(painter, QRectF(QPointF(0, 0), size));
        image.draw(painter, inRect);
    });
}

UIImage UIGroupAvatarImageView::circleImage(const UIImage& image, double withParam)
{
    const QSizeF size = image.size();
    return UIImage::render(size, 1, [&](QPainter& painter) {
        // An image of 100 x 100 with 5 gives a circle of 90 across, from 5 to 95.
        const QRectF inner = QRectF(QPointF(0, 0), size).adjusted(withParam, withParam, -withParam, -withParam);
        QPainterPath ellipse;
        ellipse.addEllipse(inner);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.save();
        painter.setClipPath(ellipse);
        image.draw(painter, inner);
        // Ends the clip before the outline is drawn; its 2 wide pen straddles the edge, and the
        // outer half would be cut off.
        painter.restore();
        painter.setPen(QPen(Qt::white, 2));
        painter.drawEllipse(inner);
    });
}

UIImage UIGroupAvatarImageView::thumbImage(const UIImage& image, int maxRow, int maxCol) const
{
    // A 90 x 90 frame in a 3 x 3 grid gives a 30 x 30 picture.
    const QSizeF cell(frame().width() / maxCol, frame().height() / maxRow);
    return UIImage::render(cell, 1, [&](QPainter& painter) { image.draw(painter, QRectF(QPointF(0, 0), cell)); });
}

UIImage UIGroupAvatarImageView::addImageview(const UIImage& image, int index) const
{
    return imageCount_ >= 3 ? addImageview4(image, index, 3, 3) : addImageview2(image, index, 1, 2);
}

UIImage UIGroupAvatarImageView::addImageview2(const UIImage& image, int index, int maxRow, int maxCol) const
{
    return cellOverImage(image, index, maxRow, maxCol, frame().height() / maxRow / 2);
}

UIImage UIGroupAvatarImageView::addImageview4(const UIImage& image, int index, int maxRow, int maxCol) const
{
    // Without a shift, index 5 in a 90 x 90 frame with a 3 x 3 grid is drawn at (60, 30).
    return cellOverImage(image, index, maxRow, maxCol, 0);
}

UIImage UIGroupAvatarImageView::cellOverImage(const UIImage& image, int index, int maxRow, int maxCol,
                                               double shift) const
{
    const QSizeF size = frame().size();
    const double cw = size.width() / maxCol;
    const double ch = size.height() / maxRow;
    // The view's picture is only read. Cells add up only if the caller sets each result on the
    // view before asking for the next.
    const UIImage current = this->image();
    return UIImage::render(size, 1, [&](QPainter& painter) {
        if (!current.isNull())
            current.draw(painter, QRectF(QPointF(0, 0), size));
        image.draw(painter, QRectF((index % maxCol) * cw + shift, (index / maxCol) * ch, cw, ch));
    });
}
