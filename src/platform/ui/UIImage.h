#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QMetaType>
#include <QPainter>
#include <QRectF>
#include <QSharedDataPointer>
#include <QSizeF>
#include <QString>
#include <functional>

// An image: pixels, the pixels-per-point scale they were made for, an
// orientation and optional stretch caps. A value type sharing its pixels.
//
// Named images come from the application's resources: ":/images/<name>@2x.png"
// (scale 2) before ":/images/<name>.png" (scale 1); a name may carry a folder
// ("HudToast.bundle/success.png") and an extension. A name that has no image
// gives a generated placeholder (grey box, isPlaceholder() true) and a log
// line, never a crash. A null image (isNull()) comes only from undecodable data
// or a default-constructed value.
class UIImage final {
public:
    enum class Orientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored,
                             RightMirrored };

    UIImage();
    explicit UIImage(const QImage& image, qreal scale = 1,
                     Orientation orientation = Orientation::Up);
    UIImage(const UIImage&);
    UIImage& operator=(const UIImage&);
    ~UIImage();

    static UIImage imageNamed(const QString& name);
    // True when the resources hold an image of that name.
    static bool hasImageNamed(const QString& name);
    // The image decoded from bytes (PNG, JPEG, GIF, ...); a null image when
    // the bytes are no image.
    static UIImage imageWithData(const QByteArray& data, qreal scale = 1);
    static UIImage imageWithContentsOfFile(const QString& path);
    // A canvas of `size` points at `scale` pixels per point, transparent
    // unless `opaque` (then white), drawn by `draw` with a painter already
    // scaled to points. The phone's image-context drawing.
    static UIImage render(const QSizeF& size, qreal scale, const std::function<void(QPainter&)>& draw,
                          bool opaque = false);
    // The placeholder shown for a missing image.
    static UIImage placeholder();

    bool isNull() const;
    bool isPlaceholder() const;
    QSizeF size() const;     // points
    qreal scale() const;
    Orientation orientation() const;
    const QImage& image() const;   // the pixels as stored
    QString name() const;          // the resource name, "" for other images

    // JPEG bytes at a quality 0..1 (UIImageJPEGRepresentation); PNG bytes.
    QByteArray jpegData(qreal quality) const;
    QByteArray pngData() const;

    // Stretch caps: the middle column right of leftCapWidth and the middle
    // row below topCapHeight (each one pixel-point wide) stretch, the rest is
    // drawn unscaled.
    UIImage stretchableImage(int leftCapWidth, int topCapHeight) const;
    // Cap insets: the area inside the insets stretches.
    UIImage resizableImage(const QMarginsF& capInsets) const;
    int leftCapWidth() const;
    int topCapHeight() const;
    QMarginsF capInsets() const;
    bool isStretchable() const;

    // Draws into `rect` (points) honouring the caps, at `opacity`.
    void draw(QPainter& painter, const QRectF& rect, qreal opacity = 1) const;
    void drawAtPoint(QPainter& painter, const QPointF& point) const;
    // The image stretched over a canvas of `size` points at `scale`.
    UIImage resized(const QSizeF& size, qreal scale = 2) const;
    // `overlay` drawn over this image into `rect` (points) with `mode`; the
    // result has this image's size and scale.
    UIImage composited(const UIImage& overlay, const QRectF& rect,
                       QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver) const;

    bool operator==(const UIImage& other) const;   // same pixels, scale and caps

    // Forgets the cache of named images (tests that add resources).
    static void clearNamedCache();

private:
    struct Data;
    QSharedDataPointer<Data> d_;
};

Q_DECLARE_METATYPE(UIImage)
