#pragma once

#include <QMarginsF>
#include <QPainterPath>
#include <QRectF>
#include <functional>
#include <optional>

class QPainter;
class UIImage;

// Content cut to a rounded shape with an antialiased edge: drawn apart at
// the painter's pixel ratio, then cut with a mask of the shape. A view that
// clips to rounded corners draws its content so, and so does a view that
// shows a round picture inside its own drawing (a customer pin's thumbnail):
// both go through draw(), so they show the same pixels for the same picture.
namespace RoundedCut {

// What makes two cut pictures the same: the picture, how it is placed, the
// area, the pixel ratio and the shape.
struct ImageKey {
    qint64 pixels = 0;
    int orientation = 0;
    qreal scale = 1;
    QMarginsF caps;
    int mode = 0;
    QRectF bounds;
    qreal dpr = 1;
    QPainterPath shape;
    bool operator==(const ImageKey& other) const;
};

// The key of `image` placed in `bounds` by `placement` (a view's content
// mode), cut to `shape` at `dpr`; none for a null image.
std::optional<ImageKey> keyOfImage(const UIImage& image, int placement, const QRectF& bounds, qreal dpr,
                                   const QPainterPath& shape);

// Draws what `content` paints within `bounds` (the painter's coordinates),
// cut to `shape`. With a key the cut picture is kept, and a later call with
// an equal key draws it again without painting the content: pictures shown
// many times (one placeholder on thousands of pins) are cut once.
void draw(QPainter& painter, const QRectF& bounds, const QPainterPath& shape, const std::optional<ImageKey>& key,
          const std::function<void(QPainter&)>& content);

} // namespace RoundedCut
