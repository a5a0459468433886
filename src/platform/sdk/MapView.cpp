/*
 * Shows annotations as pin views over a grid and keeps them in place as the centre and zoom
 * change. Adding an annotation asks the delegate for a view, or takes the default pin; removing it
 * puts the view in a reuse queue. Region changes run between a will-change and a did-change
 * report, with the pins placed before the second. Touches become either a drag, which moves the
 * centre, or a tap, which changes the selection.
 */
#include "sdk/MapView.h"

#include "sdk/MapAnnotationView.h"
#include "ui/Style.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

// One switch for the whole process, shared by every map through the static methods.
bool& paused()
{
    static bool value = false;
    return value;
}

constexpr double kMinZoom = 3;
constexpr double kMaxZoom = 21;
constexpr double kTileSize = 256;
// A touch that moves less than this is a tap, not a drag.
constexpr double kDragSlop = 4;
const QColor kLandColour(242, 239, 233);
const QColor kGridColour(222, 218, 210);
const QColor kDefaultPinColour(232, 76, 61);
const QString kDefaultIdentifier = QStringLiteral("mapDefaultPin");

UIImage defaultPinImage()
{
    static const UIImage image = UIImage::render(QSizeF(18, 18), 2, [](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(kDefaultPinColour);
        // Half of the 2-wide outline falls outside the ellipse, so the inset of 1 keeps it within
        // the 18 by 18 image.
        painter.drawEllipse(QRectF(1, 1, 16, 16));
    });
    return image;
}

} // namespace

MapAnnotationView* MapViewDelegate::viewForAnnotation(MapView*, const MapAnnotationPtr&) { return nullptr; }
void MapViewDelegate::didSelectAnnotationView(MapView*, MapAnnotationView*) {}
void MapViewDelegate::didDeselectAnnotationView(MapView*, MapAnnotationView*) {}
void MapViewDelegate::regionWillChange(MapView*, bool) {}
void MapViewDelegate::regionDidChange(MapView*, bool) {}

MapView::MapView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(kLandColour);
    setClipsToBounds(true);
}

// With the delegate cleared, the checks before each callback fail while the rest of the map is
// torn down.
MapView::~MapView() { delegate_ = nullptr; }

void MapView::willBackGround() { paused() = true; }
void MapView::didForeGround() { paused() = false; }
bool MapView::isPaused() { return paused(); }
void MapView::resetForTesting() { paused() = false; }

void MapView::viewWillAppear() { appeared_ = true; }
void MapView::viewWillDisappear() { appeared_ = false; }

// --- Annotations -------------------------------------------------------------

void MapView::addAnnotation(const MapAnnotationPtr& annotation)
{
    // Annotations are told apart by address, so adding the same object twice does nothing, while
    // two objects at one coordinate give two pins.
    if (!annotation || onMap_.contains(annotation.get()))
        return;
    // Recorded before the delegate is asked for a view, so adding the same annotation again from
    // that callback is ignored.
    onMap_.insert(annotation.get());
    annotations_.append(annotation);
    showViewFor(annotation);
}

void MapView::addAnnotations(const QList<MapAnnotationPtr>& annotations)
{
    // Grown once for the whole list, not step by step.
    onMap_.reserve(onMap_.size() + annotations.size());
    views_.reserve(views_.size() + annotations.size());
    for (const MapAnnotationPtr& annotation : annotations)
        addAnnotation(annotation);
}

void MapView::removeAnnotation(const MapAnnotationPtr& annotation) { removeAnnotations({annotation}); }

void MapView::removeAnnotations(const QList<MapAnnotationPtr>& annotations)
{
    // The views wait in the reuse queue in the order given; the list of
    // annotations is then gone through once, however many leave.
    qsizetype leaving = 0;
    queued_.reserve(queued_.size() + annotations.size());
    for (const MapAnnotationPtr& annotation : annotations) {
        // Taking it out of the set also settles duplicates: the second mention of an annotation
        // finds nothing to remove and is not counted.
        if (!annotation || !onMap_.remove(annotation.get()))
            continue;
        ++leaving;
        if (MapAnnotationView* view = views_.take(annotation.get()).data())
            enqueue(view);
    }
    if (leaving > 0)
        annotations_.removeIf([this](const MapAnnotationPtr& annotation) { return !onMap_.contains(annotation.get()); });
}

MapAnnotationView* MapView::viewForAnnotation(const MapAnnotationPtr& annotation) const
{
    return annotation ? views_.value(annotation.get()).data() : nullptr;
}

MapAnnotationView* MapView::dequeueReusableAnnotationView(const QString& identifier)
{
    std::deque<QPointer<MapAnnotationView>>& queue = reuseQueue_[identifier];
    // The view that has waited longest is handed out first; entries whose views have been
    // destroyed read null and are dropped on the way.
    while (!queue.empty()) {
        MapAnnotationView* view = queue.front().data();
        queue.pop_front();
        if (view) {
            // The set has to match the queues, or showViewFor would search a queue for a view that
            // has left it.
            queued_.remove(view);
            return view;
        }
    }
    return nullptr;
}

void MapView::enqueue(MapAnnotationView* view)
{
    // A waiting view must not stay selected, or its callout would open with its next annotation.
    // The delegate is not told of this deselection.
    if (selected_ == view) {
        view->setSelected(false, false);
        selected_ = nullptr;
    }
    // The view stays a subview of the map, so showing it again on this map needs no new
    // addSubview.
    view->setHidden(true);
    queued_.insert(view);
    reuseQueue_[view->reuseIdentifier()].emplace_back(view);
}

void MapView::showViewFor(const MapAnnotationPtr& annotation)
{
    MapAnnotationView* view = delegate_ ? delegate_->viewForAnnotation(this, annotation) : nullptr;
    if (!view) {
        view = dequeueReusableAnnotationView(kDefaultIdentifier);
        if (!view)
            view = new MapAnnotationView(annotation, kDefaultIdentifier);
        // A reused default pin still carries its former annotation, so it is set on both paths.
        view->setAnnotation(annotation);
        view->setImage(defaultPinImage());
    }
    // A view handed out again leaves the queue it may still be in.
    if (queued_.remove(view))
        std::erase(reuseQueue_[view->reuseIdentifier()], QPointer<MapAnnotationView>(view));
    // Just a view without an annotation gets one here. A delegate that reuses a view must set the
    // annotation itself, because placeView reads the coordinate from the view.
    if (!view->annotation())
        view->setAnnotation(annotation);
    views_.insert(annotation.get(), view);
    if (view->superview() != this)
        addSubview(view);
    view->setHidden(false);
    placeView(view);
}

// Selection from code: the delegate hears nothing, unlike selectAnnotationView. An annotation
// without a view leaves the present selection as it is.
void MapView::selectAnnotation(const MapAnnotationPtr& annotation, bool animated)
{
    MapAnnotationView* view = viewForAnnotation(annotation);
    if (!view)
        return;
    // The former view is deselected first, so two callouts are not left open together.
    if (selected_ && selected_ != view)
        selected_->setSelected(false, animated);
    selected_ = view;
    view->setSelected(true, animated);
}

void MapView::deselectAnnotation(const MapAnnotationPtr& annotation, bool animated)
{
    MapAnnotationView* view = viewForAnnotation(annotation);
    if (!view)
        return;
    view->setSelected(false, animated);
    if (selected_ == view)
        selected_ = nullptr;
}

MapAnnotationView* MapView::selectedAnnotationView() const { return selected_.data(); }

void MapView::selectAnnotationView(MapAnnotationView* view)
{
    if (!view || view->mapView() != this)
        return;
    // The deselect callback below may destroy the new view; the guard then reads null where the
    // plain pointer would dangle.
    QPointer<MapAnnotationView> guard(view);
    if (selected_ && selected_ != view) {
        MapAnnotationView* old = selected_.data();
        old->setSelected(false, true);
        // Cleared before the callback, so a delegate asking for the selected view there gets null.
        selected_ = nullptr;
        if (delegate_)
            delegate_->didDeselectAnnotationView(this, old);
    }
    if (!guard)
        return;
    // Tapping the pin that is already selected skips the deselection above but reports the
    // selection again.
    selected_ = view;
    view->setSelected(true, true);
    if (delegate_)
        delegate_->didSelectAnnotationView(this, view);
}

// --- Region ------------------------------------------------------------------

double MapView::pointsPerMapPoint() const { return kTileSize * std::pow(2.0, zoom_) / MapGeometry::kWorldSize; }

void MapView::setCenterCoordinate(const MapCoordinate& center, bool animated)
{
    // Reported before the centre is stored, so the delegate still reads the old region here and
    // the new one in regionDidChange.
    regionWillChange(animated);
    center_ = center;
    regionChanged(animated);
}

void MapView::setZoomLevel(double zoom)
{
    regionWillChange(false);
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    regionChanged(false);
}

MapCoordinateRegion MapView::region() const
{
    const QRectF area = bounds();
    // The span comes from the corners actually visible. Because the projection stretches latitude,
    // the centre need not lie midway between the two latitudes.
    const MapCoordinate topLeft = convertPointToCoordinate(area.topLeft());
    const MapCoordinate bottomRight = convertPointToCoordinate(area.bottomRight());
    return {center_,
            {std::abs(topLeft.latitude - bottomRight.latitude), std::abs(bottomRight.longitude - topLeft.longitude)}};
}

void MapView::setRegion(const MapCoordinateRegion& region, bool animated)
{
    regionWillChange(animated);
    center_ = region.center;
    const QSizeF size = bounds().size();
    // Starts at the closest zoom, and each span can only lower it, so the wider need wins. A zero
    // span or an empty view sets no limit.
    double zoom = kMaxZoom;
    // The world is 256 * 2^zoom points wide for 360 degrees: half a degree across 320 points gives
    // log2(900), a zoom of about 9.81.
    if (region.span.longitudeDelta > 0 && size.width() > 0)
        zoom = std::min(zoom, std::log2(size.width() * 360.0 / (kTileSize * region.span.longitudeDelta)));
    if (region.span.latitudeDelta > 0 && size.height() > 0) {
        // A degree of latitude has no fixed height on the plane, so both edges are projected and
        // their distance measured there.
        const MapPoint top = MapGeometry::mapPointForCoordinate(
            {region.center.latitude + region.span.latitudeDelta / 2, region.center.longitude});
        const MapPoint bottom = MapGeometry::mapPointForCoordinate(
            {region.center.latitude - region.span.latitudeDelta / 2, region.center.longitude});
        const double worldFraction = std::abs(bottom.y - top.y) / MapGeometry::kWorldSize;
        // Near a pole both edges can clamp to the same latitude, as 88 and 90 do, and the fraction
        // is then 0. Otherwise 1/1024 of the world in 512 points gives zoom 11.
        if (worldFraction > 0)
            zoom = std::min(zoom, std::log2(size.height() / (kTileSize * worldFraction)));
    }
    // The limits win over the span: 360 degrees across 320 points asks for about 0.3 and gets 3,
    // which shows less than the whole span.
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    regionChanged(animated);
}

QPointF MapView::convertCoordinateToPoint(const MapCoordinate& coordinate) const
{
    const MapPoint centre = MapGeometry::mapPointForCoordinate(center_);
    const MapPoint point = MapGeometry::mapPointForCoordinate(coordinate);
    // At zoom 20 a map point is one view point; at zoom 12 it takes 256 map points to make one.
    const double scale = pointsPerMapPoint();
    const QRectF area = bounds();
    return QPointF(area.center().x() + (point.x - centre.x) * scale, area.center().y() + (point.y - centre.y) * scale);
}

MapCoordinate MapView::convertPointToCoordinate(const QPointF& point) const
{
    // The inverse of convertCoordinateToPoint: the distance from the view's middle is divided by
    // the scale and added to the projected centre.
    const MapPoint centre = MapGeometry::mapPointForCoordinate(center_);
    const double scale = pointsPerMapPoint();
    const QRectF area = bounds();
    return MapGeometry::coordinateForMapPoint(
        {centre.x + (point.x() - area.center().x()) / scale, centre.y + (point.y() - area.center().y()) / scale});
}

void MapView::panBy(const QPointF& points)
{
    regionWillChange(false);
    moveCenterBy(points);
    regionChanged(false);
}

void MapView::moveCenterBy(const QPointF& points)
{
    // Content moving right brings what lay to the left into the middle: panning a 320 by 480 view
    // by (10, 0) makes the coordinate at (150, 240) the new centre.
    center_ = convertPointToCoordinate(bounds().center() - points);
    // Called directly rather than left for a later layout, so the pins are in place before this
    // returns.
    layoutSubviews();
    setNeedsDisplay();
}

MapCoordinate MapView::convertPointToCoordinateFromView(const QPointF& point, const UIView* view) const
{
    return convertPointToCoordinate(view ? view->convertPointToView(point, this) : point);
}

void MapView::regionWillChange(bool animated)
{
    if (delegate_)
        delegate_->regionWillChange(this, animated);
}

void MapView::regionChanged(bool animated)
{
    // The pins are placed before the report, so the delegate finds their views where the new
    // region puts them.
    layoutSubviews();
    setNeedsDisplay();
    if (delegate_)
        delegate_->regionDidChange(this, animated);
}

// --- Layout and drawing --------------------------------------------------------

void MapView::placeView(MapAnnotationView* view) const
{
    if (!view->annotation())
        return;
    // The offset is added after the projection, in points, so it stays the same size on screen at
    // every zoom.
    const QPointF at = convertCoordinateToPoint(view->annotation()->coordinate) + view->centerOffset();
    view->setCenter(at);
    // The callout is the map's child, so it does not move along with the pin by itself.
    view->placeCallout();
}

void MapView::layoutSubviews()
{
    UIView::layoutSubviews();
    // Views waiting for reuse are no longer in views_, so they are not found here and stay where
    // they are.
    for (const MapAnnotationPtr& annotation : annotations_)
        if (MapAnnotationView* view = viewForAnnotation(annotation))
            placeView(view);
}

void MapView::drawRect(QPainter& painter, const QRectF& rect)
{
    Q_UNUSED(rect);
    // The tile grid of the whole zoom level nearest to the current one.
    const double scale = pointsPerMapPoint();
    // At zoom 12.4 the grid is that of zoom 12: 65536 map points a tile, drawn about 338 points
    // wide. Rounding keeps the spacing between about 181 and 362 points.
    const double tileUnits = MapGeometry::kWorldSize / std::pow(2.0, std::round(zoom_));
    const double tilePoints = tileUnits * scale;
    if (tilePoints < 8)
        return;
    const MapPoint centre = MapGeometry::mapPointForCoordinate(center_);
    const QRectF area = bounds();
    // The remainder is how far the centre lies past the last tile edge, so this is that edge's
    // place in the view.
    const double originX = area.center().x() - std::fmod(centre.x, tileUnits) * scale;
    const double originY = area.center().y() - std::fmod(centre.y, tileUnits) * scale;
    painter.setPen(QPen(kGridColour, 1));
    // Steps back from that edge by whole tiles: 500 with tiles of 256 starts at 244. A negative
    // edge keeps its sign, so -100 starts just outside the view and the next line is at 156.
    for (double x = std::fmod(originX, tilePoints); x < area.width(); x += tilePoints)
        painter.drawLine(QPointF(x, 0), QPointF(x, area.height()));
    for (double y = std::fmod(originY, tilePoints); y < area.height(); y += tilePoints)
        painter.drawLine(QPointF(0, y), QPointF(area.width(), y));
}

// --- Touches -----------------------------------------------------------------

void MapView::touchesBegan(const UITouch& touch)
{
    touching_ = true;
    // Cleared here and not when the touch ends, so a pin view can still ask touchWasDrag
    // afterwards.
    dragged_ = false;
    touchStart_ = touch.locationInView(this);
}

void MapView::touchesMoved(const UITouch& touch)
{
    if (!touching_)
        return;
    const QPointF now = touch.locationInView(this);
    // Measured from where the touch began, so slow small steps add up to a drag. Once it is a
    // drag, coming back near the start does not make it a tap again.
    if (!dragged_ && QLineF(touchStart_, now).length() < kDragSlop)
        return;
    // A drag reports the coming change once; the map comes to rest, and
    // reports the change, when the finger lifts.
    if (!dragged_)
        regionWillChange(false);
    dragged_ = true;
    // Moves by the last step only: from 100 to 103 nothing happens, then at 106 the map moves by
    // 3, not 6.
    moveCenterBy(now - touch.previousLocationInView(this));
}

void MapView::touchesEnded(const UITouch& touch)
{
    // Both answers are taken before touching_ is cleared. An end without a beginning counts as
    // neither tap nor drag.
    const bool wasTap = touching_ && !dragged_;
    const bool wasDrag = touching_ && dragged_;
    touching_ = false;
    if (wasDrag)
        regionChanged(false);
    // A tap beside the pins closes the open callout.
    if (wasTap && selected_ && touch.view == this) {
        // Kept aside because selected_ is cleared before the delegate is told which view was
        // deselected.
        MapAnnotationView* old = selected_.data();
        selected_ = nullptr;
        old->setSelected(false, true);
        if (delegate_)
            delegate_->didDeselectAnnotationView(this, old);
    }
}

void MapView::touchesCancelled(const UITouch& touch)
{
    Q_UNUSED(touch);
    // A cancelled drag keeps the map where it got to and still sends the closing report for its
    // regionWillChange; a cancelled tap leaves the selection alone.
    const bool wasDrag = touching_ && dragged_;
    touching_ = false;
    if (wasDrag)
        regionChanged(false);
}
