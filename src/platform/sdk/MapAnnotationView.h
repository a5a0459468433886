#pragma once

#include "sdk/MapAnnotation.h"
#include "ui/UIImage.h"
#include "ui/UIView.h"

#include <QPointer>

class MapView;

// The view that marks one annotation on a map. It draws its own image (the
// pin) centred on the annotation's point, moved by centerOffset; subviews a
// kind of pin adds (a thumbnail) sit over the image. When callouts are
// enabled, selecting the view shows its callout view above the pin.
// Views are reused by the map under their reuse identifier.
class MapAnnotationView : public UIView {
    Q_OBJECT
public:
    MapAnnotationView(const MapAnnotationPtr& annotation, const QString& reuseIdentifier);
    ~MapAnnotationView() override;

    MapAnnotationPtr annotation() const { return annotation_; }
    void setAnnotation(const MapAnnotationPtr& annotation);
    QString reuseIdentifier() const { return reuseIdentifier_; }

    // The pin; the view takes the image's size.
    UIImage image() const { return image_; }
    void setImage(const UIImage& image);
    // Points the image's centre is moved from the annotation's point.
    QPointF centerOffset() const { return centerOffset_; }
    void setCenterOffset(const QPointF& offset);

    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool can) { canShowCallout_ = can; }
    // The view shown above the pin while selected; the pin view owns it
    // (it sits in the map beside the pin, so it may reach beyond the pin's
    // frame). Replacing it destroys the earlier one.
    UIView* calloutView() const { return calloutView_.data(); }
    void setCalloutView(UIView* callout);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected, bool animated = false);

    MapView* mapView() const;
    // Puts the callout above the pin, shown while selected (the map calls it
    // after moving the pin).
    void placeCallout();
    void touchesEnded(const UITouch& touch) override;
    void setVisible(bool visible) override;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    MapAnnotationPtr annotation_;
    QString reuseIdentifier_;
    UIImage image_;
    QPointF centerOffset_;
    bool canShowCallout_ = false;
    bool selected_ = false;
    QPointer<UIView> calloutView_;
};
