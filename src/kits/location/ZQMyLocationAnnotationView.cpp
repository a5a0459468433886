/*
 * Builds the view for the user's own position and fills its callout. The static method takes a
 * view from the map's reuse queue or makes one, then gives it a fresh callout, so text from an
 * earlier use cannot linger.
 */
#include "kits/location/ZQMyLocationAnnotationView.h"

#include "kits/location/ZQCalloutView.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "sdk/MapView.h"
#include "ui/UILabel.h"

ZQMyLocationAnnotationView::ZQMyLocationAnnotationView(const MapAnnotationPtr& annotation,
                                                       const QString& reuseIdentifier)
    : MapAnnotationView(annotation, reuseIdentifier)
{
    setCanShowCallout(true);
    setImage(UIImage::imageNamed(QStringLiteral("pic_img_9")));
}

ZQMyLocationAnnotationView::~ZQMyLocationAnnotationView() = default;

// Null when the view has no callout or one of another class, so callers must check the result.
ZQCalloutView* ZQMyLocationAnnotationView::callout() const { return qobject_cast<ZQCalloutView*>(calloutView()); }

ZQMyLocationAnnotationView*
ZQMyLocationAnnotationView::annotationViewWithMapView(MapView* mapView,
                                                      const std::shared_ptr<ZQMyLocationAnnotation>& annotation)
{
    const QString identifier = QString::fromLatin1(kReuseIdentifier);
    auto* view = qobject_cast<ZQMyLocationAnnotationView*>(mapView ? mapView->dequeueReusableAnnotationView(identifier)
                                                                   : nullptr);
    // Reached without a map, with nothing to reuse, or when the queued view is of another class
    // and the cast gives null.
    if (!view)
        view = new ZQMyLocationAnnotationView(annotation, identifier);
    auto* callout = new ZQCalloutView;
    callout->setMapView(mapView);
    view->setCalloutView(callout);
    callout->nameLabel()->setText(annotation ? annotation->name : QString());
    callout->streetLabel()->setText(annotation ? annotation->street : QString());
    return view;
}
