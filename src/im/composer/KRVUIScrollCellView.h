#pragma once

#include "ui/UIScrollView.h"

#include <QVariantList>
#include <functional>

class UIImage;
class UIImageView;
class UIPageControl;

// One zoomable page of a picture pager: its first subview zooms up to five
// times and stays centred while it is smaller than the page.
class KRVUIScrollCellView : public UIScrollView, public UIScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kImageTag = 6666;
    static constexpr double kMaximumZoom = 5.0;

    explicit KRVUIScrollCellView(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~KRVUIScrollCellView() override;

    // A page of `bounds` holding one image view (tag kImageTag) of the same bounds.
    static KRVUIScrollCellView* pageWithImageView(const QRectF& bounds, ContentMode mode);
    // The image view of a page made by pageWithImageView.
    UIImageView* imageView();
    // Where a picture of `image` size goes on a page of `page` size: the
    // screen's width, centred, at most the screen's height (a picture
    // without size is as high as the screen).
    static QRectF fittedImageFrame(const QSizeF& page, const QSizeF& image);

    // The page count of a picture pager over `items`, shown by `control`.
    static int pageCount(const QVariantList& items, UIPageControl* control);
    using Arrival = std::function<void(KRVUIScrollCellView* page, const UIImage& image)>;
    // The page for `index` of `items`: `reusing` or a new page of `bounds`
    // at zoom 1, its picture loading from the address under `key` with the
    // placeholder "show-default-big" (`arrived` gets the picture, a null one
    // after a failure), or "page.png" past the items (index -1 included).
    static KRVUIScrollCellView* pageForItem(UIView* reusing, const QRectF& bounds, ContentMode mode,
                                            const QVariantList& items, int index, const QString& key,
                                            const Arrival& arrived);

    UIView* viewForZoomingInScrollView(UIScrollView* scrollView) override;
    void scrollViewDidZoom(UIScrollView* scrollView) override;
    void scrollViewDidEndZooming(UIScrollView* scrollView, UIView* view, double scale) override;

private:
    void setup();
};
