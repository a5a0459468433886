/*
 * Checks what is laid over the whole window: a modal overlay that holds a content view, and an
 * image viewer that opens from a thumbnail or a button. Both remember what is open in shared
 * static state, so the fixture hides the modal overlay after a test. Closed views are deleted
 * later, so tests call flushDeletes before they expect a QPointer to be null. The expected frames
 * are worked out for a window of 320 by 568 points.
 */
#include "../platform/ui/UiScreenTest.h"
#include "NotificationSpy.h"
#include "toolkit/sheets/RZAvatarBrowser.h"
#include "toolkit/sheets/UIShowModalView.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UIWindow.h"

#include <QPointer>

namespace {

class OverlayTest : public UiScreenTest {
protected:
    void TearDown() override
    {
        // Runs before the base class clears up, so a current overlay does not carry over into the
        // next test; with none current the call does nothing.
        UIShowModalView::hideContentView();
        UiScreenTest::TearDown();
    }

    static UIView* content(const QSizeF& size)
    {
        // The origin (5, 7) is there to be noticed: centring must replace it, and
        // showModelViewFixed must keep it.
        auto* view = new UIView(QRectF(QPointF(5, 7), size));
        view->setBackgroundColor(Style::whiteColor());
        auto* label = new UILabel(QRectF(10, 10, size.width() - 20, 30));
        label->setText(QStringLiteral("选择联系人"));
        view->addSubview(label);
        return view;
    }
    // Overlays on the window, closed or not.
    QList<UIShowModalView*> overlaysOnWindow()
    {
        QList<UIShowModalView*> found;
        for (UIView* view : window()->subviews())
            if (auto* overlay = qobject_cast<UIShowModalView*>(view))
                found << overlay;
        return found;
    }
    static UIImage picture(const QSize& size, const QColor& color)
    {
        QImage pixels(size, QImage::Format_ARGB32);
        pixels.fill(color);
        return UIImage(pixels);
    }
};

// --- The modal overlay.

TEST_F(OverlayTest, TheContentIsCentredOverADimmedWindow)
{
    UIView* shown = content(QSizeF(200, 100));
    QPointer<UIShowModalView> overlay = UIShowModalView::showModelView(shown);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->superview(), window());
    EXPECT_EQ(overlay->frame(), QRectF(0, 0, 320, 568));
    // QColor stores alpha as an integer, so 0.75 does not come back exactly.
    EXPECT_NEAR(overlay->backgroundColor().alphaF(), 0.75, 0.001);
    // (320 - 200) / 2 = 60 and (568 - 100) / 2 = 234.
    EXPECT_EQ(shown->frame(), QRectF(60, 234, 200, 100));
    EXPECT_TRUE(ScreenDriver::isShown(driver().findByText(QStringLiteral("选择联系人"))));
    ScreenDriver::screenshot("modal-overlay.png");

    // This second show replaces the overlay above, so `shown` must not be used from here on.
    UIView* fixed = content(QSizeF(100, 50));
    UIShowModalView::showModelViewFixed(fixed);
    EXPECT_EQ(fixed->frame(), QRectF(5, 7, 100, 50));
}

TEST_F(OverlayTest, ATapOutsideTheContentClosesItAndATapOnTheContentDoesNot)
{
    UIView* shown = content(QSizeF(200, 100));
    QPointer<UIShowModalView> overlay = UIShowModalView::showModelView(shown);
    ASSERT_TRUE(driver().tap(shown));
    UIView* label = driver().findByText(QStringLiteral("选择联系人"));
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(driver().tap(label));
    // A close set off by either tap could still be pending here; the flush lets the check below
    // catch it.
    flushDeletes();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->superview(), window());

    // The content covers y 234 to 334, so this point lies above it, on the dimmed part.
    driver().tapAt(QPointF(160, 80));
    flushDeletes();
    EXPECT_TRUE(overlay.isNull());
    EXPECT_EQ(driver().findByText(QStringLiteral("选择联系人")), nullptr);
}

TEST_F(OverlayTest, ASecondShowReplacesTheFirstOverlay)
{
    // The overlay owns its content: once replaced, it takes the first view with it.
    QPointer<UIView> first = content(QSizeF(200, 100));
    QPointer<UIShowModalView> firstOverlay = UIShowModalView::showModelView(first);
    QPointer<UIShowModalView> secondOverlay = UIShowModalView::showModelView(content(QSizeF(120, 60)));
    flushDeletes();
    EXPECT_TRUE(firstOverlay.isNull());
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(secondOverlay);
    EXPECT_EQ(overlaysOnWindow(), QList<UIShowModalView*>{secondOverlay.data()});
}

TEST_F(OverlayTest, TheSharedOverlayIsTheSameUntilHiddenAndStaysInFront)
{
    UIShowModalView* overlay = UIShowModalView::sharedModalView();
    // The last view in the window's list is the one in front. Although this view is added after
    // the overlay, the overlay must be last once it has been asked for again.
    window()->addSubview(new UIView(QRectF(0, 0, 10, 10)));
    EXPECT_EQ(UIShowModalView::sharedModalView(), overlay);
    EXPECT_EQ(window()->subviews().last(), overlay);

    UIShowModalView::hideContentView();
    // Hiding with nothing current does nothing.
    UIShowModalView::hideContentView();
    flushDeletes();
    EXPECT_TRUE(overlaysOnWindow().isEmpty());
}

// --- The full-screen image viewer.

TEST_F(OverlayTest, ViewerFramesFillTheScreenWidth)
{
    struct Case {
        QSizeF picture;
        QRectF frame;
    };
    // The width is scaled to 320, the height follows, and the picture is centred vertically. 300 x
    // 600 becomes 320 x 640 and (568 - 640) / 2 = -36, so a tall picture runs off both ends; 640 x
    // 320 becomes 320 x 160 at (568 - 160) / 2 = 204.
    const QList<Case> cases{
        {QSizeF(300, 600), QRectF(0, -36, 320, 640)},
        {QSizeF(640, 320), QRectF(0, 204, 320, 160)},
        {QSizeF(320, 568), QRectF(0, 0, 320, 568)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RZAvatarBrowser::fullScreenFrame(c.picture, QSizeF(320, 568)), c.frame);
}

TEST_F(OverlayTest, TheViewerOpensFullScreenFromAThumbnailAndClosesOnATap)
{
    auto* thumbnail = new UIImageView(QRectF(20, 120, 60, 60));
    thumbnail->setImage(picture(QSize(640, 320), Qt::darkCyan));
    // As in UIKit, where an image view ignores touches until this is set; the tap below has to
    // reach the recogniser.
    thumbnail->setUserInteractionEnabled(true);
    thumbnail->addGestureRecognizer(new UITapGestureRecognizer(
        thumbnail, [thumbnail](UIGestureRecognizer*) { RZAvatarBrowser::showImageWithWhiteBackground(thumbnail); }));
    rootView()->addSubview(thumbnail);
    NotificationSpy dismissed(QStringLiteral("dismissDelButton"));

    ASSERT_TRUE(driver().tap(thumbnail));
    UIView* backdrop = window()->subviews().last();
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(backdrop, rootView());
    EXPECT_EQ(backdrop->frame(), QRectF(0, 0, 320, 568));
    EXPECT_EQ(backdrop->backgroundColor(), Style::whiteColor());
    EXPECT_EQ(backdrop->alpha(), 1);
    auto* shown = qobject_cast<UIImageView*>(backdrop->viewWithTag(RZAvatarBrowser::kPictureTag));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->frame(), QRectF(0, 204, 320, 160));
    // The remembered frame is in window coordinates, not in those of the thumbnail's parent.
    EXPECT_EQ(RZAvatarBrowser::oldframe(), thumbnail->convertRectToView(thumbnail->bounds(), window()));
    ScreenDriver::screenshot("image-viewer-open.png");

    QPointer<UIView> guard(backdrop);
    // The picture starts at y 204, so this tap lands on the backdrop alone.
    driver().tapAt(QPointF(160, 40));
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(dismissed.count(), 1);
    // The source view stays where it was.
    EXPECT_EQ(thumbnail->frame(), QRectF(20, 120, 60, 60));
    EXPECT_FALSE(thumbnail->isHidden());
}

TEST_F(OverlayTest, TheViewerDoesNotOpenWithoutAPictureOrWithZeroWidth)
{
    auto* empty = new UIImageView(QRectF(20, 120, 60, 60));
    rootView()->addSubview(empty);
    const int before = window()->subviews().size();
    // A view without an image, a zero width that leaves nothing to scale by, a null image and a
    // button without a background image each give null.
    EXPECT_EQ(RZAvatarBrowser::showImageWithWhiteBackground(empty), nullptr);
    EXPECT_EQ(RZAvatarBrowser::showImage(empty, picture(QSize(0, 10), Qt::red)), nullptr);
    EXPECT_EQ(RZAvatarBrowser::showImage(empty, UIImage()), nullptr);
    auto* button = new UIButton(QRectF(100, 120, 60, 60));
    rootView()->addSubview(button);
    EXPECT_EQ(RZAvatarBrowser::showBtnImage(button), nullptr);
    EXPECT_EQ(window()->subviews().size(), before);
}

TEST_F(OverlayTest, DismissClosesTheKeptViewerAndAlwaysPosts)
{
    NotificationSpy dismissed(QStringLiteral("dismissDelButton"));
    // Nothing is open yet and still the notification goes out; the real close further down brings
    // the count to 2.
    RZAvatarBrowser::dismissImage();
    EXPECT_EQ(dismissed.count(), 1);

    auto* source = new UIImageView(QRectF(20, 120, 60, 60));
    rootView()->addSubview(source);
    QPointer<UIView> backdrop = RZAvatarBrowser::showImage(source, picture(QSize(300, 600), Qt::red));
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->viewWithTag(RZAvatarBrowser::kPictureTag)->frame(), QRectF(0, -36, 320, 640));
    RZAvatarBrowser::dismissImage();
    flushDeletes();
    EXPECT_TRUE(backdrop.isNull());
    EXPECT_EQ(dismissed.count(), 2);
}

TEST_F(OverlayTest, TheButtonViewerIsBlack)
{
    auto* button = new UIButton(QRectF(100, 120, 60, 60));
    button->setBackgroundImage(picture(QSize(100, 100), Qt::yellow));
    rootView()->addSubview(button);
    // The picture comes from the button's background image; 100 x 100 becomes 320 x 320 at (568 -
    // 320) / 2 = 124.
    UIView* backdrop = RZAvatarBrowser::showBtnImage(button);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->tag(), RZAvatarBrowser::kBlackBackdropTag);
    EXPECT_EQ(backdrop->backgroundColor(), Style::blackColor());
    EXPECT_EQ(backdrop->viewWithTag(RZAvatarBrowser::kPictureTag)->frame(), QRectF(0, 124, 320, 320));
}

} // namespace
