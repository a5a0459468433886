#pragma once

#include "records/ZQRecord.h"
#include "ui/UIScrollView.h"
#include "ui/UIView.h"

#include <QPointer>
#include <functional>

class UIGestureRecognizer;
class UIPageControl;
class UITapGestureRecognizer;

// The pictures of one record full screen: one zoomable page per picture in
// a horizontal paging strip, page dots near the bottom, a double tap that
// zooms in to 1.9 times around the tapped point and back out, and a single
// tap that hands over to the owner's block (the owner removes the viewer).
// The status bar is hidden from creation until that single tap. Inside, the
// page of picture i has the tag 100 + i and its image view 1000 + i.
// Main thread only.
class YMShowImageView final : public UIView, public UIScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kFirstClickValue = 9999;
    static constexpr int kPageTagBase = 100;
    static constexpr int kImageTagBase = 1000;
    static constexpr double kDoubleTapScale = 1.9;

    using Block = std::function<void()>;

    // `click` is 9999 plus the index of the first picture to show; `pictures`
    // holds records answering "ImgPath" (the full-size picture's address).
    YMShowImageView(const QRectF& frame, int click, const ListPtr& pictures, QWidget* parent = nullptr);
    ~YMShowImageView() override;

    // Adds the viewer to `view`, keeps the block and fades in over 0.4 s.
    void show(UIView* view, Block didFinish);
    // The single tap: shows the status bar again and calls the owner's block.
    void disappear();
    // The double tap: zooms the current page in around the tap, or back out.
    void changeBig(UIGestureRecognizer* recognizer);
    QRectF zoomRectForScale(double scale, const QPointF& center, UIScrollView* scrollView) const;

    UIView* viewForZoomingInScrollView(UIScrollView* scrollView) override;
    void scrollViewDidEndDecelerating(UIScrollView* scrollView) override;
    void scrollViewDidZoom(UIScrollView* scrollView) override;

    Block removeImg() const;
    void setRemoveImg(Block block);
    UIPageControl* pageControl() const;
    void setPageControl(UIPageControl* pageControl);
    UIScrollView* scrollView() const;
    int page() const;
    bool doubleClick() const;

private:
    void configScrollViewWith(int click, const ListPtr& pictures);
    void doubleTapFailed();

    QPointer<UIScrollView> scrollView_;
    QRectF selfFrame_;
    int page_ = 0;
    bool doubleClick_ = true;
    bool singleTapPending_ = false;
    Block removeImg_;
    QPointer<UIPageControl> pageControl_;
    QPointer<UITapGestureRecognizer> doubleTap_;
};
