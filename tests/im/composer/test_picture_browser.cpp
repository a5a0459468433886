// The picture pager (three page containers filled on demand, the page
// notice, zoomable pages) and the full-screen browsers built on it: titles,
// fitted pictures, zoom by double tap, closing by a single tap and saving
// by a long press.
#include "../../platform/ui/UiScreenTest.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "NotificationSpy.h"

#include "device/PhotoLibrary.h"
#include "foundation/AppConfig.h"
#include "im/composer/BigImageShowScrollViewController.h"
#include "im/composer/KRVUIScrollCellView.h"
#include "im/composer/KRVUIScrollView.h"
#include "im/composer/UIImageScrollView.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationItem.h"
#include "ui/UIPageControl.h"

#include <QDir>
#include <QVariantMap>

namespace {

// Pages of plain views; counts what it is asked.
struct Pages : KRVUIScrollViewDataSource {
    // Set this before pager() is called, because reloadData() runs there. Three pages are just
    // enough for a page with neighbours on both sides.
    int count = 3;
    // Keeps the indexes in the order asked, including the -1 of an empty pager.
    QList<int> asked;
    int scrollViewItems(KRVUIScrollView*) override { return count; }
    // Hands back the view it is offered and makes a new one only when there is none. The tag is
    // then the one thing that tells which page a view shows.
    UIView* scrollView(KRVUIScrollView*, int index, UIView* reusingView) override
    {
        asked.append(index);
        UIView* page = reusingView ? reusingView : new UIView(QRectF(0, 0, 320, 568));
        // Has to be set on reused views too, or they would keep the number of the page they showed
        // before.
        page->setTag(index);
        return page;
    }
};

// Sets up bare pagers on the root view and full-screen browsers presented over it. The fake
// backend serves the browsers' pictures, so loading is asynchronous and tests wait with arrived()
// before they look at a picture.
class PictureBrowserTest : public UiScreenTest {
protected:
    // Returns a pager that is already filled: the data source is set before reloadData(), and the
    // forced layout saves the tests from waiting for one.
    KRVUIScrollView* pager(Pages& pages)
    {
        auto* view = new KRVUIScrollView(QRectF(0, 0, 320, 568));
        view->setDataSource(&pages);
        // The pager is its own scroll delegate here.
        view->setDelegate(view);
        view->setPagingEnabled(true);
        rootView()->addSubview(view);
        view->reloadData();
        view->layoutIfNeeded();
        return view;
    }
    // Reads the page number from the topmost subview, so the container must already hold a page.
    static int shownTag(UIView* container) { return container->subviews().last()->tag(); }

    BigImageShowScrollViewController* open(const QVariantList& items, int currentIndex = 0)
    {
        auto* browser = new BigImageShowScrollViewController;
        // Items and start index are given before the browser is presented, so its first display
        // can already use them.
        browser->setItems(items);
        browser->setCurrentIndex(currentIndex);
        rootView()->viewController()->presentViewController(browser, false);
        pumpUntil([&] { return browser->isViewLoaded() && ScreenDriver::isShown(browser->view()); });
        browser->scrollView()->layoutIfNeeded();
        return browser;
    }
    // Has the fake backend serve a picture of the given size, and builds the browser item from its
    // address with ".big.jpg" added.
    QVariantMap picture(int w, int h) { return {{"avatar", im_.addPicture(backend_, w, h) + ".big.jpg"}}; }
    bool arrived(BigImageShowScrollViewController* browser)
    {
        // The sign of a finished load is that the picture view has got its gesture recognizers.
        // This also holds after a failed load, so a true result does not mean there is an image.
        // The page may still be null while waiting.
        return pumpUntil([&] {
            KRVUIScrollCellView* page = browser->currentPage();
            return page && !page->imageView()->gestureRecognizers().isEmpty();
        });
    }

    FakeBackend backend_;
    ImModel im_;
};

TEST_F(PictureBrowserTest, ThePagerFillsItsThreeContainersAndPostsUserPageChanges)
{
    Pages pages;
    KRVUIScrollView* view = pager(pages);
    EXPECT_EQ(view->currentIndex(), 0);
    // The first page has no neighbour before it, so that container is hidden; on the last page the
    // same happens to the next one.
    EXPECT_TRUE(view->prevItem()->isHidden());
    EXPECT_FALSE(view->nextItem()->isHidden());
    EXPECT_EQ(shownTag(view->currentItem()), 0);
    EXPECT_EQ(shownTag(view->nextItem()), 1);
    EXPECT_EQ(view->contentSize(), QSizeF(960, 568));

    // Created after the first fill, so it counts only the page changes made from here on.
    NotificationSpy spy(KRVUIScrollView::kPageChange);
    view->setContentOffset(QPointF(320, 0));
    view->layoutIfNeeded();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).object.toInt(), 1);
    EXPECT_FALSE(view->prevItem()->isHidden());
    EXPECT_FALSE(view->nextItem()->isHidden());
    EXPECT_EQ(shownTag(view->prevItem()), 0);
    EXPECT_EQ(shownTag(view->currentItem()), 1);
    // The container itself moves to the offset of its page, 1 x 320.
    EXPECT_EQ(view->currentItem()->frame().x(), 320);

    view->setContentOffset(QPointF(640, 0));
    view->layoutIfNeeded();
    EXPECT_TRUE(view->nextItem()->isHidden());
    EXPECT_EQ(shownTag(view->currentItem()), 2);
    // A page view given back for its own container is not added again.
    for (UIView* container : {view->prevItem(), view->currentItem(), view->nextItem()})
        EXPECT_EQ(container->subviews().size(), 1);

    // A jump posts nothing; one past the pages gives -1 and stays.
    view->changeCurrentIndex(0);
    view->layoutIfNeeded();
    EXPECT_EQ(view->contentOffset().x(), 0);
    view->changeCurrentIndex(3);
    // The valid pages are 0 to 2. For 3 the index becomes -1, while the offset stays where it was.
    EXPECT_EQ(view->currentIndex(), -1);
    EXPECT_EQ(view->contentOffset().x(), 0);
    // Both notices come from the two offset changes above; neither jump added one.
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(PictureBrowserTest, AnEmptyPagerAsksForPageMinusOne)
{
    Pages pages;
    pages.count = 0;
    KRVUIScrollView* view = pager(pages);
    EXPECT_EQ(view->currentIndex(), -1);
    EXPECT_EQ(view->contentSize().width(), 0);
    // Just one request is made, for the current container. A data source must therefore be ready
    // for index -1 even when it reports no pages.
    EXPECT_EQ(pages.asked, QList<int>({-1}));

    auto* images = new UIImageScrollView(QRectF(0, 0, 320, 568));
    rootView()->addSubview(images);
    images->layoutIfNeeded();
    // value(0) gives null for a container without subviews, so the check below fails cleanly
    // instead of reading past the list.
    auto* page = qobject_cast<KRVUIScrollCellView*>(images->currentItem()->subviews().value(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->imageView()->image().name(), "page.png");
}

TEST_F(PictureBrowserTest, AZoomedPageKeepsItsPictureInPlace)
{
    auto* page = new KRVUIScrollCellView(QRectF(0, 0, 320, 568));
    auto* content = new UIView(QRectF(0, 0, 100, 100));
    page->addSubview(content);
    rootView()->addSubview(page);
    EXPECT_EQ(page->maximumZoomScale(), 5);
    EXPECT_EQ(page->backgroundColor(), QColor(Qt::black));
    EXPECT_EQ(page->viewForZoomingInScrollView(page), content);
    // At the smallest zoom a small picture is centred.
    page->scrollViewDidZoom(page);
    // The margins are (320 - 100) / 2 = 110 and (568 - 100) / 2 = 234.
    EXPECT_EQ(content->frame(), QRectF(110, 234, 100, 100));
    // A picture shorter than the page stays centred vertically.
    content->setFrame(QRectF(0, 0, 500, 200));
    page->setZoomScale(2);
    page->scrollViewDidZoom(page);
    // The height is read back from the frame, so the check holds for whatever height the zoom has
    // given the content.
    EXPECT_EQ(content->frame().y(), (568 - content->frame().height()) / 2);
    // At the largest zoom a picture larger than the page sits at the origin.
    content->setFrame(QRectF(30, 40, 1600, 2840));
    page->setZoomScale(5);
    page->scrollViewDidZoom(page);
    // The frame was set to start at (30, 40), so a handler that left the picture alone would fail
    // here.
    EXPECT_EQ(content->frame().topLeft(), QPointF(0, 0));
}

TEST_F(PictureBrowserTest, PicturesFillTheScreenWidthAtMostAsHighAsTheScreen)
{
    const QSizeF page(320, 568);
    // Filling the width scales 1000 x 500 down to 320 x 160, and (568 - 160) / 2 = 204 centres it.
    EXPECT_EQ(KRVUIScrollCellView::fittedImageFrame(page, QSizeF(1000, 500)), QRectF(0, 204, 320, 160));
    // The width alone would make this picture 1280 high, so the height is cut to the 568 of the
    // page.
    EXPECT_EQ(KRVUIScrollCellView::fittedImageFrame(page, QSizeF(500, 2000)), QRectF(0, 0, 320, 568));
    // A width of zero gives no ratio to scale by; the whole page is used instead.
    EXPECT_EQ(KRVUIScrollCellView::fittedImageFrame(page, QSizeF(0, 300)), QRectF(0, 0, 320, 568));
}

TEST_F(PictureBrowserTest, OneItemReadsOneOfOne)
{
    BigImageShowScrollViewController* browser = open({picture(1000, 500)});
    EXPECT_EQ(browser->navigationItem()->title(), "1/1");
    EXPECT_EQ(browser->pageControl()->numberOfPages(), 1);
    EXPECT_TRUE(UIApplication::sharedApplication().isStatusBarHidden());
    // Taken before waiting for the picture, to catch the browser in its loading state.
    ScreenDriver::screenshot("immedia-browser-loading.png");
    ASSERT_TRUE(arrived(browser));
    EXPECT_EQ(browser->currentPage()->imageView()->frame(), QRectF(0, 204, 320, 160));
    ScreenDriver::screenshot("immedia-browser-loaded.png");
    // The drag covers more than half of the 320-point page, yet with a single item there is
    // nowhere to go.
    browser->scrollView()->simulateDrag(QPointF(-200, 0));
    EXPECT_EQ(browser->scrollView()->currentIndex(), 0);
}

TEST_F(PictureBrowserTest, OpeningOnTheThirdOfFiveShowsItFirst)
{
    QVariantList items;
    // The widths run from 300 to 304, so the five pictures differ from each other.
    for (int i = 0; i < 5; ++i)
        items.append(picture(300 + i, 300));
    BigImageShowScrollViewController* browser = open(items, 2);
    // Titles count from one and indexes from zero: index 2 reads "3/5" and lies at 2 x 320 = 640.
    EXPECT_EQ(browser->navigationItem()->title(), "3/5");
    EXPECT_EQ(browser->scrollView()->currentIndex(), 2);
    EXPECT_EQ(browser->scrollView()->contentOffset().x(), 640);
    EXPECT_EQ(browser->pageControl()->currentPage(), 2);
    browser->scrollView()->setContentOffset(QPointF(960, 0));
    EXPECT_EQ(browser->navigationItem()->title(), "4/5");
    EXPECT_EQ(browser->currentIndex(), 3);
}

TEST_F(PictureBrowserTest, ATallPictureIsLimitedToTheScreen)
{
    BigImageShowScrollViewController* browser = open({picture(500, 2000)});
    ASSERT_TRUE(arrived(browser));
    EXPECT_EQ(browser->currentPage()->imageView()->frame(), QRectF(0, 0, 320, 568));
}

TEST_F(PictureBrowserTest, DoubleTapsZoomAndASingleTapClosesAfterTheDoubleTapWindow)
{
    BigImageShowScrollViewController* browser = open({picture(1000, 500)});
    ASSERT_TRUE(arrived(browser));
    // Turns null if the browser is deleted, so an unwanted close shows up as a failed check and
    // not as a crash.
    QPointer<BigImageShowScrollViewController> alive(browser);
    ASSERT_TRUE(driver().doubleTap(browser->scrollView()));
    EXPECT_EQ(browser->currentPage()->zoomScale(), 5);
    // Waits past the double tap window, which gives a tap wrongly taken as single the time to
    // close the browser.
    pump(500);
    ASSERT_TRUE(alive);
    ASSERT_TRUE(driver().doubleTap(browser->scrollView()));
    // The second double tap goes back to 1, so the gesture switches between the smallest and the
    // largest zoom.
    EXPECT_EQ(browser->currentPage()->zoomScale(), 1);
    pump(500);
    ASSERT_TRUE(alive);
    EXPECT_EQ(rootView()->viewController()->presentedViewController(), browser);

    ASSERT_TRUE(driver().tap(browser->scrollView()));
    // Right after one tap the browser must still be there, because a second tap could yet make it
    // a double tap.
    EXPECT_EQ(rootView()->viewController()->presentedViewController(), browser);
    ASSERT_TRUE(pumpUntil([&] { return !rootView()->viewController()->presentedViewController(); }));
    EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden());
}

TEST_F(PictureBrowserTest, ALongPressOffersToSaveAndSavingFilesThePictureSilently)
{
    const QString album = QDir(dataFolder()).filePath("album");
    QDir().mkpath(album);
    // Points the photo library at a folder inside the test's own data, so nothing is saved
    // elsewhere. It has to be set before the save.
    AppConfig::shared().setOverride(PhotoLibrary::kFolderSetting, album);
    BigImageShowScrollViewController* browser = open({picture(600, 400)});
    ASSERT_TRUE(arrived(browser));
    ASSERT_TRUE(driver().longPress(browser->currentPage()->imageView()));
    EXPECT_EQ(driver().alertTitle(), "提示");
    EXPECT_EQ(driver().alertButtons(), QStringList({"保存", "取消"}));
    ScreenDriver::screenshot("immedia-browser-save.png");
    ASSERT_TRUE(driver().answerAlert("取消"));
    pump(100);
    EXPECT_TRUE(PhotoLibrary::assets().isEmpty());
    // The second press also shows that cancelling leaves the gesture working.
    ASSERT_TRUE(driver().longPress(browser->currentPage()->imageView()));
    ASSERT_TRUE(driver().answerAlert("保存"));
    ASSERT_TRUE(pumpUntil([] { return PhotoLibrary::assets().size() == 1; }));
    EXPECT_TRUE(driver().toastText().isEmpty());
    // The saved picture has its full size, not the 320-point width it is shown at.
    EXPECT_EQ(PhotoLibrary::assets().first().image().size(), QSize(600, 400));
}

TEST_F(PictureBrowserTest, AMissingPictureStaysBlackAndSavesNothing)
{
    const QString album = QDir(dataFolder()).filePath("album");
    QDir().mkpath(album);
    AppConfig::shared().setOverride(PhotoLibrary::kFolderSetting, album);
    // This address was never registered through addPicture, so the load brings no image.
    BigImageShowScrollViewController* browser = open({QVariantMap{{"avatar", backend_.httpRoot() + "/gone.big.jpg"}}});
    ASSERT_TRUE(arrived(browser));
    EXPECT_TRUE(browser->currentPage()->imageView()->image().isNull());
    ASSERT_TRUE(driver().longPress(browser->currentPage()->imageView()));
    ASSERT_TRUE(driver().answerAlert("保存"));
    // A save that must not happen gives no event to wait for, hence a fixed pause before looking.
    pump(200);
    EXPECT_TRUE(PhotoLibrary::assets().isEmpty());
}

} // namespace
