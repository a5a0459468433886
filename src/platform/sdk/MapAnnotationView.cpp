/*
 * Draws a pin and keeps its callout in step with it. Image, selection, visibility and map layout
 * changes all meet in placeCallout, which decides whether the callout shows and where. Touches go
 * to the map first, and a tap comes back from it through selectAnnotationView to setSelected.
 */
#include "sdk/MapAnnotationView.h"

#include "sdk/MapView.h"

#include <QPainter>

namespace {

// Between the callout's bottom and the pin's top.
constexpr double kCalloutGap = 2;

} // namespace

MapAnnotationView::MapAnnotationView(const MapAnnotationPtr& annotation, const QString& reuseIdentifier)
    : annotation_(annotation), reuseIdentifier_(reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
}

// The callout is a child of the map, not of this view, so it has to be deleted here; the QPointer
// reads null if the map destroyed it first.
MapAnnotationView::~MapAnnotationView() { delete calloutView_.data(); }

void MapAnnotationView::setAnnotation(const MapAnnotationPtr& annotation)
{
    annotation_ = annotation;
    if (MapView* map = mapView())
        map->setNeedsLayout();
}

void MapAnnotationView::setImage(const UIImage& image)
{
    image_ = image;
    // The new frame starts at the origin, so the centre is kept and put back: an 18 by 18 image
    // centred on (100, 50) gets its top left at (91, 41).
    const QPointF centre = center();
    setFrame(QRectF(QPointF(), image.size()));
    setCenter(centre);
    placeCallout();
    setNeedsDisplay();
}

void MapAnnotationView::setCenterOffset(const QPointF& offset)
{
    // The old offset is taken out before the new one goes in: centre (100, 50) with offset (0,
    // -10) changed to (0, -4) becomes (100, 56).
    const QPointF moved = center() - centerOffset_ + offset;
    centerOffset_ = offset;
    setCenter(moved);
}

void MapAnnotationView::setCalloutView(UIView* callout)
{
    // Without this return, setting the same callout again would delete it and then keep its
    // address.
    if (calloutView_ == callout)
        return;
    delete calloutView_.data();
    calloutView_ = callout;
    placeCallout();
}

void MapAnnotationView::placeCallout()
{
    if (!calloutView_)
        return;
    MapView* map = mapView();
    const bool shown = map && selected_ && canShowCallout_ && !isHidden();
    if (map && calloutView_->superview() != map)
        map->addSubview(calloutView_.data());
    calloutView_->setHidden(!shown);
    if (!map)
        return;
    // A 100 by 40 callout over an 18 by 18 pin at (191, 141) lands at (150, 99).
    const QRectF own = frame();
    const QSizeF size = calloutView_->frame().size();
    calloutView_->setFrame(
        QRectF(own.center().x() - size.width() / 2, own.top() - size.height() - kCalloutGap, size.width(), size.height()));
    if (shown)
        calloutView_->raise();
}

void MapAnnotationView::setSelected(bool selected, bool animated)
{
    Q_UNUSED(animated);
    selected_ = selected;
    placeCallout();
}

MapView* MapAnnotationView::mapView() const { return qobject_cast<MapView*>(superview()); }

void MapAnnotationView::touchesEnded(const UITouch& touch)
{
    MapView* map = mapView();
    if (!map)
        return;
    // The map ends its own touch first; its drag flag lasts until the next touch begins, so it can
    // still be asked below.
    map->touchesEnded(touch);
    // The touch may have begun on a subview (a thumbnail); it is still the pin's.
    const bool onPin = touch.view && (touch.view == this || isAncestorOf(touch.view));
    if (onPin && !map->touchWasDrag())
        map->selectAnnotationView(this);
}

void MapAnnotationView::drawRect(QPainter& painter, const QRectF& rect)
{
    Q_UNUSED(rect);
    if (image_.isNull())
        return;
    // An upright, unstretched pin goes through UIImage::draw, which scales
    // the picture once per size rather than for each of thousands of pins.
    if (image_.orientation() == UIImage::Orientation::Up && !image_.isStretchable())
        image_.draw(painter, QRectF(QPointF(), image_.size()));
    else
        painter.drawImage(QRectF(QPointF(), image_.size()), image_.image());
}

void MapAnnotationView::setVisible(bool visible)
{
    UIView::setVisible(visible);
    placeCallout();
}
