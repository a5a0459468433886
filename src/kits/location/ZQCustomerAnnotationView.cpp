#include "kits/location/ZQCustomerAnnotationView.h"

#include "kits/location/ZQMyLocationAnnotation.h"
#include "records/ZQCustomerModel.h"
#include "sdk/MapView.h"
#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"

#include <QUrl>

namespace {

constexpr double kThumbnailSide = 33;

} // namespace

ZQCustomerAnnotationView::ZQCustomerAnnotationView(const MapAnnotationPtr& annotation, const QString& reuseIdentifier)
    : MapAnnotationView(annotation, reuseIdentifier)
{
    setCanShowCallout(false);
    setImage(UIImage::imageNamed(QStringLiteral("bg_mapsclient_n")));
}

ZQCustomerAnnotationView::~ZQCustomerAnnotationView() = default;

UIImageView* ZQCustomerAnnotationView::thumbnail() const
{
    for (UIView* sub : subviews())
        if (auto* image = qobject_cast<UIImageView*>(sub))
            return image;
    return nullptr;
}

ZQCustomerAnnotationView*
ZQCustomerAnnotationView::annotationViewWithMapView(MapView* mapView,
                                                    const std::shared_ptr<ZQCustomerAnnotation>& annotation)
{
    const QString identifier = QString::fromLatin1(kReuseIdentifier);
    auto* view = qobject_cast<ZQCustomerAnnotationView*>(mapView ? mapView->dequeueReusableAnnotationView(identifier)
                                                                 : nullptr);
    if (!view)
        view = new ZQCustomerAnnotationView(annotation, identifier);
    view->setAnnotation(annotation);
    view->setCenterOffset(QPointF(0, -19));

    // A reused view keeps its thumbnail; it loads again only for another
    // address, so redrawing the same pins starts no download and the decoded
    // picture stays shared through the image cache.
    const QString path = annotation && annotation->model ? annotation->model->ThumbPath() : QString();
    const QUrl url(path);
    UIImageView* thumbnail = view->thumbnail();
    if (!thumbnail) {
        thumbnail = new UIImageView(QRectF(1, 1, kThumbnailSide, kThumbnailSide));
        thumbnail->setUserInteractionEnabled(true);
        thumbnail->setContentMode(UIView::ContentMode::ScaleAspectFill);
        thumbnail->setClipsToBounds(true);
        thumbnail->setCornerRadius(kThumbnailSide / 2);
        view->addSubview(thumbnail);
    } else if (UIImageViewWebCache::imageURL(thumbnail) == url && !thumbnail->image().isNull()) {
        return view;
    }
    const UIImage placeholder = UIImage::imageNamed(QStringLiteral("bg_img_42"));
    // A customer without a picture shows the placeholder, as a load of no
    // address ends; a thumbnail that never loaded has no load to drop, so
    // none is started (thousands of pins would each queue a failure).
    if (url.isEmpty() && UIImageViewWebCache::imageURL(thumbnail).isEmpty()) {
        thumbnail->setImage(placeholder);
        return view;
    }
    UIImageViewWebCache::setImageWithURL(thumbnail, url, placeholder);
    return view;
}

ZQLocationAnnotationView::ZQLocationAnnotationView(const MapAnnotationPtr& annotation, const QString& reuseIdentifier)
    : MapAnnotationView(annotation, reuseIdentifier)
{
    setCanShowCallout(false);
    setImage(UIImage::imageNamed(QStringLiteral("pic_img_10")));
}

ZQLocationAnnotationView::~ZQLocationAnnotationView() = default;

ZQLocationAnnotationView*
ZQLocationAnnotationView::annotationViewWithMapView(MapView* mapView,
                                                    const std::shared_ptr<ZQLocationAnnotation>& annotation)
{
    const QString identifier = QString::fromLatin1(ZQCustomerAnnotationView::kReuseIdentifier);
    auto* view = qobject_cast<ZQLocationAnnotationView*>(mapView ? mapView->dequeueReusableAnnotationView(identifier)
                                                                 : nullptr);
    if (!view)
        view = new ZQLocationAnnotationView(annotation, identifier);
    view->setAnnotation(annotation);
    return view;
}
