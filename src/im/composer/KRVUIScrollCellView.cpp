/*
 * Builds and runs one zoomable picture page. pageForItem reuses or makes a page, resets its zoom
 * and starts loading the picture; the caller's callback then places it, with fittedImageFrame
 * giving the frame. The page is its own scroll delegate, so zoom changes come back to
 * scrollViewDidZoom, which repositions the picture. Zooming works on the first subview, so the
 * image view has to stay first.
 */
#include "im/composer/KRVUIScrollCellView.h"

#include "foundation/DebugLog.h"
#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"
#include "ui/UIPageControl.h"
#include "ui/UIScreen.h"

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

namespace {

QString rectText(const QRectF& r)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

KRVUIScrollCellView::KRVUIScrollCellView(const QRectF& frame, QWidget* parent) : UIScrollView(frame, parent)
{
    setup();
}

KRVUIScrollCellView::~KRVUIScrollCellView()
{
    // The page is its own delegate, so the link is cut before the base class is torn down.
    setDelegate(nullptr);
}

void KRVUIScrollCellView::setup()
{
    setDelegate(this);
    setMaximumZoomScale(kMaximumZoom);
    setBackgroundColor(Qt::black);
    setClipsToBounds(true);
    setShowsHorizontalScrollIndicator(true);
    setShowsVerticalScrollIndicator(true);
}

KRVUIScrollCellView* KRVUIScrollCellView::pageWithImageView(const QRectF& bounds, ContentMode mode)
{
    auto* page = new KRVUIScrollCellView(bounds);
    auto* image = new UIImageView(bounds);
    image->setContentMode(mode);
    image->setClipsToBounds(true);
    image->setTag(kImageTag);
    page->addSubview(image);
    return page;
}

// An empty list returns 0 and leaves the control with the number of pages it had.
int KRVUIScrollCellView::pageCount(const QVariantList& items, UIPageControl* control)
{
    if (items.isEmpty())
        return 0;
    control->setNumberOfPages(int(items.size()));
    return int(items.size());
}

KRVUIScrollCellView* KRVUIScrollCellView::pageForItem(UIView* reusing, const QRectF& bounds, ContentMode mode,
                                                      const QVariantList& items, int index, const QString& key,
                                                      const Arrival& arrived)
{
    auto* page = qobject_cast<KRVUIScrollCellView*>(reusing);
    if (!page)
        page = pageWithImageView(bounds, mode);
    page->setTag(index);
    // A reused page may still be zoomed in on its last picture.
    page->setZoomScale(1);
    UIImageView* image = page->imageView();
    // Outside the items no load is started and `arrived` is not called.
    if (index < 0 || index >= items.size()) {
        image->setImage(UIImage::imageNamed(QStringLiteral("page.png")));
        return page;
    }
    const QString address = items.at(index).toMap().value(key).toString();
    // The page can be deleted before its picture arrives, for example by the pager's reloadData;
    // the callback is then skipped.
    QPointer<KRVUIScrollCellView> target(page);
    UIImageViewWebCache::setImageWithURL(
        image, QUrl(address), UIImage::imageNamed(QStringLiteral("show-default-big")),
        UIImageViewWebCache::ShowActivityIndicator,
        [target, arrived](const UIImage& loaded, const std::optional<Error>&, ImageCacheType, bool, const QUrl&) {
            if (target && arrived)
                arrived(target, loaded);
        });
    return page;
}

UIImageView* KRVUIScrollCellView::imageView()
{
    return qobject_cast<UIImageView*>(viewWithTag(kImageTag));
}

// With screen and page both 320 by 480, a 640 by 480 picture becomes 240 high and starts at (0,
// 120). A 100 by 1000 picture would be 3200 high and is limited to 480 at the full width, so the
// frame no longer has the picture's proportions. A zero width or height is caught before the
// division.
QRectF KRVUIScrollCellView::fittedImageFrame(const QSizeF& page, const QSizeF& image)
{
    const QSizeF screen = UIScreen::mainScreen().bounds().size();
    const double height = (image.width() == 0 || image.height() == 0)
                              ? screen.height()
                              : screen.width() * image.height() / image.width();
    const double shown = qMin(height, screen.height());
    return QRectF((page.width() - screen.width()) / 2, (page.height() - shown) / 2, screen.width(), shown);
}

UIView* KRVUIScrollCellView::viewForZoomingInScrollView(UIScrollView* scrollView)
{
    scrollView->setContentInset(QMarginsF());
    const QList<UIView*> inside = subviews();
    return inside.isEmpty() ? nullptr : inside.first();
}

// Takes a 320 by 240 picture on a 320 by 480 page as follows: at zoom 1.5 it measures 480 by 360,
// so y becomes 60 and x stays. At the maximum of 5 it measures 1600 by 1200, starts at (0, 0) and
// needs no centring.
void KRVUIScrollCellView::scrollViewDidZoom(UIScrollView* scrollView)
{
    const QList<UIView*> inside = subviews();
    if (inside.isEmpty())
        return;
    UIView* content = inside.first();
    const QRectF f = content->frame();
    const QSizeF page = frame().size();
    // Reads the frame when called, so an entry shows the position just set; the step number tells
    // which branch ran.
    const auto log = [&](int step) {
        ZQLog(QStringLiteral("(%1)%2,\n,contentFrame:%3,bounds:%4")
                  .arg(step)
                  .arg(QStringLiteral("scrollViewDidZoom"), rectText(content->frame()), rectText(bounds())));
    };
    if (scrollView->zoomScale() >= scrollView->maximumZoomScale()) {
        content->setFrame(QRectF(0, 0, f.width(), f.height()));
        log(1);
    } else if (scrollView->zoomScale() <= scrollView->minimumZoomScale()) {
        content->setFrame(QRectF((page.width() - f.width()) / 2, (page.height() - f.height()) / 2, f.width(), f.height()));
        log(2);
    }
    // Centring one axis keeps what the step above did to the other, so a
    // small picture at the smallest zoom stays centred both ways.
    const QRectF placed = content->frame();
    if (placed.height() < page.height()) {
        content->setFrame(QRectF(placed.x(), (page.height() - f.height()) / 2, f.width(), f.height()));
        log(3);
    } else if (placed.width() < page.width()) {
        content->setFrame(QRectF((page.width() - f.width()) / 2, placed.y(), f.width(), f.height()));
        log(4);
    }
}

void KRVUIScrollCellView::scrollViewDidEndZooming(UIScrollView*, UIView*, double) {}
