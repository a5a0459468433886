#pragma once

#include "sdk/MapAnnotation.h"
#include "sdk/MapGeometry.h"
#include "ui/UIView.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <deque>

class MapAnnotationView;
class MapView;

// Asked by a map for its pins and told what the user picks; defaults do
// nothing (a null view gives the map's default pin). Main thread.
class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    virtual MapAnnotationView* viewForAnnotation(MapView* mapView, const MapAnnotationPtr& annotation);
    virtual void didSelectAnnotationView(MapView* mapView, MapAnnotationView* view);
    virtual void didDeselectAnnotationView(MapView* mapView, MapAnnotationView* view);
    // Before the shown region moves (a drag, a new centre, zoom or region).
    virtual void regionWillChange(MapView* mapView, bool animated);
    virtual void regionDidChange(MapView* mapView, bool animated);
};

// The map SDK's map view, drawn without tiles: a plain canvas on the
// Web-Mercator plane (MapGeometry) with a grid, the annotations' views laid
// over it at their coordinates. A drag pans it; a tap on a pin selects the
// pin's view (its callout opens when it has one), a tap beside the pins
// deselects it. Views leaving the map wait, hidden, in a reuse queue per
// identifier.
//
// The class-wide pause switch follows the application's life cycle: every
// map pauses while the application is not active.
//
// The delegate is not owned; its owner clears it before it goes. Main thread.
class MapView : public UIView {
    Q_OBJECT
public:
    explicit MapView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~MapView() override;

    MapViewDelegate* delegate() const { return delegate_; }
    void setDelegate(MapViewDelegate* delegate) { delegate_ = delegate; }

    // --- Annotations, in the order they were added.
    void addAnnotation(const MapAnnotationPtr& annotation);
    void addAnnotations(const QList<MapAnnotationPtr>& annotations);
    void removeAnnotation(const MapAnnotationPtr& annotation);
    void removeAnnotations(const QList<MapAnnotationPtr>& annotations);
    QList<MapAnnotationPtr> annotations() const { return annotations_; }
    // The view showing `annotation`; null when it is not on the map.
    MapAnnotationView* viewForAnnotation(const MapAnnotationPtr& annotation) const;
    // A view waiting under `identifier`, taken out of the queue; null when none.
    MapAnnotationView* dequeueReusableAnnotationView(const QString& identifier);
    void selectAnnotation(const MapAnnotationPtr& annotation, bool animated);
    void deselectAnnotation(const MapAnnotationPtr& annotation, bool animated);
    // The user's pick: selects the view, telling the delegate.
    void selectAnnotationView(MapAnnotationView* view);
    MapAnnotationView* selectedAnnotationView() const;

    // --- What the map shows.
    MapCoordinate centerCoordinate() const { return center_; }
    void setCenterCoordinate(const MapCoordinate& center, bool animated);
    // 3 (a continent) to 21 (a building); the world is 256 * 2^zoom points wide.
    double zoomLevel() const { return zoom_; }
    void setZoomLevel(double zoom);
    MapCoordinateRegion region() const;
    // The centre, and the zoom that shows the whole span.
    void setRegion(const MapCoordinateRegion& region, bool animated);
    QPointF convertCoordinateToPoint(const MapCoordinate& coordinate) const;
    MapCoordinate convertPointToCoordinate(const QPointF& point) const;
    // A point in `view`'s coordinates (null: the map's own) as a coordinate.
    MapCoordinate convertPointToCoordinateFromView(const QPointF& point, const UIView* view) const;
    // Moves the map so the content moves by `points`, reporting one region
    // change. A drag moves it the same way and reports once, when it ends.
    void panBy(const QPointF& points);

    // --- Life cycle of the screen showing it.
    void viewWillAppear();
    void viewWillDisappear();
    bool isAppeared() const { return appeared_; }

    // --- The class-wide pause switch.
    static void willBackGround();
    static void didForeGround();
    static bool isPaused();
    // --- Tests: running again.
    static void resetForTesting();

    // A pin view asks whether the touch it ends was a drag of the map.
    bool touchWasDrag() const { return dragged_; }

    void layoutSubviews() override;
    void touchesBegan(const UITouch& touch) override;
    void touchesMoved(const UITouch& touch) override;
    void touchesEnded(const UITouch& touch) override;
    void touchesCancelled(const UITouch& touch) override;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    double pointsPerMapPoint() const;
    void placeView(MapAnnotationView* view) const;
    void showViewFor(const MapAnnotationPtr& annotation);
    void enqueue(MapAnnotationView* view);
    void regionWillChange(bool animated);
    void regionChanged(bool animated);
    // Moves the centre and the pins, telling no one.
    void moveCenterBy(const QPointF& points);

    MapViewDelegate* delegate_ = nullptr;
    QList<MapAnnotationPtr> annotations_;
    // The annotations on the map, so adding and taking pins away costs no search.
    QSet<const MapAnnotation*> onMap_;
    QHash<const MapAnnotation*, QPointer<MapAnnotationView>> views_;
    // A queue grows and shrinks in blocks: thousands of pins leaving never
    // move it whole.
    QHash<QString, std::deque<QPointer<MapAnnotationView>>> reuseQueue_;
    // The views waiting in a reuse queue, so handing one out costs no search.
    QSet<const MapAnnotationView*> queued_;
    QPointer<MapAnnotationView> selected_;
    MapCoordinate center_{39.9087, 116.3975};
    double zoom_ = 12;
    bool appeared_ = false;
    bool touching_ = false;
    bool dragged_ = false;
    QPointF touchStart_;
};
