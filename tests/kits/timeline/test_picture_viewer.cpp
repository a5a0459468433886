/*
 * Drives the full-screen picture viewer in a 320 by 568 window, with its pictures served by a fake
 * back end. A test calls open(), which lays a black backdrop, shows the viewer over it and passes
 * the block that fades both out and removes them. Taps and drags then go through the viewer's own
 * scroll views, which the tests find by tag. The members `viewer_`, `backdrop_` and `closed_` let
 * a test see afterwards whether the close block ran and whether both views are really gone.
 */
#include "../../platform/ui/UiScreenTest.h"
#include "FakeBackend.h"
#include "kits/timeline/YMShowImageView.h"
#include "records/ZQCustomRecordModel.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIImageView.h"
#include "ui/UIPageControl.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPointer>

namespace {

// A picture with a big number on it, so a screenshot shows which page is up.
QByteArray numberedPicture(int number, const QColor& colour)
{
    QImage image(QSize(400, 300), QImage::Format_ARGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(120);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
    // The painter has to finish before the image it paints on is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The owner's side, as the record screens do it: a black backdrop, the
// viewer on the window, a block that removes both.
class PictureViewerTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        // Index i is served as /pic/i.png and shows the number i + 1, so page 2 reads "3".
        const QList<QColor> colours = {QColor(0x1c, 0xbf, 0x9b), QColor(0x83, 0x9d, 0x9c), QColor(0xb5, 0xd1, 0x5e)};
        for (int i = 0; i < colours.size(); ++i)
            backend_.on("GET", QStringLiteral("/pic/%1.png").arg(i),
                        FakeBackend::textReply(numberedPicture(i + 1, colours.at(i)), "image/png"));
    }

    // Only indexes 0 to 2 have a reply in SetUp(), so a larger count would ask for pictures the
    // back end does not know.
    ListPtr pictures(int count)
    {
        ListPtr list = ZQRecord::newList();
        for (int i = 0; i < count; ++i) {
            auto picture = std::make_shared<ZQPictureModel>();
            picture->setImgPath(QStringLiteral("%1/pic/%2.png").arg(backend_.httpRoot()).arg(i));
            list->append(recordVariant(picture));
        }
        return list;
    }

    // `tag` is the tag of the tapped thumbnail and picks the first page: 9999 opens page 0, 10001
    // opens page 2.
    YMShowImageView* open(int count, int tag)
    {
        backdrop_ = new UIView(rootView()->bounds());
        backdrop_->setBackgroundColor(Style::blackColor());
        rootView()->addSubview(backdrop_);
        viewer_ = new YMShowImageView(window()->bounds(), tag, pictures(count));
        // The status bar is hidden by building the viewer, before show() is called.
        EXPECT_TRUE(UIApplication::sharedApplication().isStatusBarHidden());
        viewer_->show(window(), [this] {
            ++closed_;
            // The blocks hold guarded pointers, because the animation may end after either view
            // has been deleted.
            QPointer<UIView> viewer = viewer_.data();
            QPointer<UIView> backdrop = backdrop_;
            UIView::animate(
                0.5,
                [viewer, backdrop] {
                    if (viewer)
                        viewer->setAlpha(0);
                    if (backdrop)
                        backdrop->setAlpha(0);
                },
                [viewer, backdrop](bool) {
                    if (viewer)
                        viewer->removeFromSuperview();
                    if (backdrop)
                        backdrop->removeFromSuperview();
                });
        });
        return viewer_;
    }

    // Pages carry the tags 100, 101 and so on, and their image views 1000, 1001 and so on; a
    // missing page gives null.
    UIScrollView* pageAt(int index) { return qobject_cast<UIScrollView*>(viewer_->viewWithTag(100 + index)); }

    void doubleTapAt(const QPointF& point)
    {
        driver().tapAt(point);
        driver().tapAt(point);
    }

    FakeBackend backend_;
    QPointer<YMShowImageView> viewer_;
    QPointer<UIView> backdrop_;
    // How often the close block ran; a count rather than a flag, so a second close would show.
    int closed_ = 0;
};

TEST_F(PictureViewerTest, TheThirdThumbnailOpensTheThirdPage)
{
    YMShowImageView* viewer = open(3, 10001);
    EXPECT_EQ(viewer->superview(), window());
    EXPECT_DOUBLE_EQ(viewer->alpha(), 1.0);
    EXPECT_EQ(viewer->page(), 2);
    EXPECT_EQ(viewer->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(viewer->pageControl()->currentPage(), 2);
    EXPECT_EQ(viewer->pageControl()->frame(), QRectF(0, 568 - 50, 320, 20));
    // Page 2 starts at 2 * 320 = 640, and three pages are 960 wide. The content height of 0 leaves
    // nothing to scroll vertically.
    EXPECT_EQ(viewer->scrollView()->contentOffset(), QPointF(640, 0));
    EXPECT_EQ(viewer->scrollView()->contentSize(), QSizeF(960, 0));
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(pageAt(i), nullptr) << i;
        EXPECT_EQ(pageAt(i)->frame(), QRectF(320 * i, 0, 320, 568));
        EXPECT_NE(qobject_cast<UIImageView*>(viewer->viewWithTag(1000 + i)), nullptr) << i;
    }
    auto* third = qobject_cast<UIImageView*>(viewer->viewWithTag(1002));
    // The picture arrives from the back end after the page is built, so the screenshot has to wait
    // for it.
    ASSERT_TRUE(ScreenDriver::pumpUntil([third] { return !third->image().isNull(); }));
    ScreenDriver::screenshot("timeline-picture-viewer.png");
}

TEST_F(PictureViewerTest, OnePictureIsOnePageAndOneDot)
{
    YMShowImageView* viewer = open(1, 9999);
    EXPECT_EQ(viewer->pageControl()->numberOfPages(), 1);
    // With a single page there is nowhere to go, so the drag must spring back to offset 0.
    viewer->scrollView()->simulateDrag(QPointF(-200, 0));
    EXPECT_EQ(viewer->scrollView()->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(viewer->page(), 0);
}

TEST_F(PictureViewerTest, SwipingPagesOnAndPutsAZoomedNeighbourBack)
{
    YMShowImageView* viewer = open(3, 9999);
    // The zoom is set directly, which leaves the viewer's double tap toggle untouched.
    pageAt(0)->setZoomScale(3);
    viewer->scrollView()->simulateDrag(QPointF(-200, 0), QPointF(-1, 0));
    EXPECT_EQ(viewer->page(), 1);
    EXPECT_EQ(viewer->pageControl()->currentPage(), 1);
    EXPECT_DOUBLE_EQ(pageAt(0)->zoomScale(), 1.0);
}

TEST_F(PictureViewerTest, ADoubleTapZoomsInAroundThePointAndTheNextOneOut)
{
    // The rectangle is the page's size divided by the scale, centred on the point: 320 / 1.9 is
    // about 168.4 and 568 / 1.9 about 298.9, so its corner lies near (15.8, 50.5).
    YMShowImageView* viewer = open(2, 9999);
    EXPECT_EQ(viewer->zoomRectForScale(1.9, QPointF(100, 200), pageAt(0)),
              QRectF(100 - 320 / 1.9 / 2, 200 - 568 / 1.9 / 2, 320 / 1.9, 568 / 1.9));
    doubleTapAt(QPointF(100, 200));
    EXPECT_NEAR(pageAt(0)->zoomScale(), 1.9, 0.01);
    // doubleClick() tells what the next double tap does: true zooms in, false zooms out.
    EXPECT_FALSE(viewer->doubleClick());
    doubleTapAt(QPointF(100, 200));
    EXPECT_NEAR(pageAt(0)->zoomScale(), 1.0, 0.01);
    EXPECT_TRUE(viewer->doubleClick());
    EXPECT_EQ(closed_, 0);
}

TEST_F(PictureViewerTest, TheDoubleTapToggleBelongsToTheViewer)
{
    YMShowImageView* viewer = open(2, 9999);
    // This leaves the toggle at "out"; the swipe resets the zoom of page 0 but not the toggle.
    doubleTapAt(QPointF(160, 284));
    viewer->scrollView()->simulateDrag(QPointF(-200, 0), QPointF(-1, 0));
    ASSERT_EQ(viewer->page(), 1);
    EXPECT_DOUBLE_EQ(pageAt(0)->zoomScale(), 1.0);
    // The first double tap on the new page zooms "out": nothing changes.
    doubleTapAt(QPointF(160, 284));
    EXPECT_NEAR(pageAt(1)->zoomScale(), 1.0, 0.01);
    doubleTapAt(QPointF(160, 284));
    EXPECT_NEAR(pageAt(1)->zoomScale(), 1.9, 0.01);
}

TEST_F(PictureViewerTest, ASingleTapClosesOnlyOnceNoSecondTapCame)
{
    open(2, 9999);
    doubleTapAt(QPointF(160, 284));
    EXPECT_EQ(closed_, 0);
    driver().tapAt(QPointF(160, 284));
    // The tap may still be the first half of a double tap, so nothing closes until that wait is
    // over.
    EXPECT_EQ(closed_, 0);
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return closed_ > 0; }));
    EXPECT_EQ(closed_, 1);
    EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden());
    // Removed views are deleted later, so the pointers turn null only after the pending deletes
    // have run.
    flushDeletes();
    EXPECT_TRUE(viewer_.isNull());
    EXPECT_TRUE(backdrop_.isNull());
}

} // namespace
