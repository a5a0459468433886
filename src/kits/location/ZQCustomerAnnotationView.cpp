#include "kits/location/ZQCustomerAnnotationView.h"

#include "kits/location/ZQMyLocationAnnotation.h"
#include "records/ZQCustomerModel.h"
#include "sdk/MapView.h"
#include "ui/ImageDownloader.h"
#include "ui/RoundedCut.h"
#include "ui/UIImageView.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kThumbnailSide = 33;

} // namespace

ZQCustomerAnnotationView::ZQCustomerAnnotationView(const MapAnnotationPtr& annotation, const QString& reuseIdentifier)
    : MapAnnotationView(annotation, reuseIdentifier)
{
    setCanShowCallout(false);
    setImage(UIImage::imageNamed(QStringLiteral("bg_mapsclient_n")));
}

ZQCustomerAnnotationView::~ZQCustomerAnnotationView() { cancelThumbnailLoad(); }

QRectF ZQCustomerAnnotationView::thumbnailFrame() { return QRectF(1, 1, kThumbnailSide, kThumbnailSide); }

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
    const QString path = annotation && annotation->model ? annotation->model->ThumbPath() : QString();
    view->showThumbnail(QUrl(path));
    return view;
}

void ZQCustomerAnnotationView::showThumbnail(const QUrl& url)
{
    // A reused view keeps its thumbnail; it loads again only for another
    // address, so redrawing the same pins starts no download and the decoded
    // picture stays shared through the image cache.
    if (thumbnailURL_ == url && !thumbnailImage_.isNull())
        return;
    const UIImage placeholder = UIImage::imageNamed(QStringLiteral("bg_img_42"));
    // A customer without a picture shows the placeholder, as a load of no
    // address ends; a thumbnail that never loaded has no load to drop, so
    // none is started (thousands of pins would each queue a failure).
    if (url.isEmpty() && thumbnailURL_.isEmpty()) {
        setThumbnailImage(placeholder);
        return;
    }
    loadThumbnail(url, placeholder);
}

void ZQCustomerAnnotationView::loadThumbnail(const QUrl& url, const UIImage& placeholder)
{
    // One load at a time: the one before is dropped, so a reused pin never
    // shows the picture of the customer it showed before.
    cancelThumbnailLoad();
    thumbnailURL_ = url;
    const quint64 generation = loadGeneration_;
    setThumbnailImage(placeholder);
    // The pin is the load's context: a pin gone takes its completion along.
    const quint64 token = ImageDownloader::sharedDownloader().loadImage(
        url, this, [this, generation](const UIImage& image, auto&&...) {
            if (loadGeneration_ != generation)
                return;
            loadToken_ = 0;
            if (!image.isNull())
                setThumbnailImage(image);
        });
    // A cache hit has completed already (token 0); a running load keeps its token.
    if (loadGeneration_ == generation && token != 0)
        loadToken_ = token;
}

void ZQCustomerAnnotationView::cancelThumbnailLoad()
{
    if (loadToken_ != 0)
        ImageDownloader::sharedDownloader().cancel(loadToken_);
    loadToken_ = 0;
    ++loadGeneration_;
}

void ZQCustomerAnnotationView::setThumbnailImage(const UIImage& image)
{
    thumbnailImage_ = image;
    update();
}

void ZQCustomerAnnotationView::drawRect(QPainter& painter, const QRectF& rect)
{
    MapAnnotationView::drawRect(painter, rect);
    if (thumbnailImage_.isNull())
        return;
    // The picture fills a circle over the pin's head, cut as a round image
    // view's content is: the same cut, so the same pixels, kept once for
    // every pin showing the same picture.
    const QRectF area(QPointF(), thumbnailFrame().size());
    // The shape a round image view of that size cuts to (its bounds path).
    static const QPainterPath circle = [] {
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, kThumbnailSide, kThumbnailSide), kThumbnailSide / 2, kThumbnailSide / 2);
        return path;
    }();
    painter.save();
    painter.translate(thumbnailFrame().topLeft());
    const UIImage shown = thumbnailImage_;
    const std::optional<RoundedCut::ImageKey> key =
        RoundedCut::keyOfImage(shown, int(ContentMode::ScaleAspectFill), area, painter.device()->devicePixelRatioF(),
                               circle);
    RoundedCut::draw(painter, area, circle, key, [&](QPainter& p) {
        UIImageView::drawImage(p, shown, area, ContentMode::ScaleAspectFill);
    });
    painter.restore();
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
