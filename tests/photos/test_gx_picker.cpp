/*
 * Drives the chat picker from its album list through the photo grids to the delegate call, with a
 * host screen that counts deliveries and cancels. Tests fill the library first, open the picker,
 * wait for its albums, open a grid by row and tap items, then confirm or go back. Ticks are kept
 * by the picker across albums while a grid shows just its own, so many checks compare the two
 * counts. Some tests hold back library reports, remove files or cut off an address between these
 * steps to see how the picker copes.
 */
#include "../platform/ui/UiFixture.h"
#include "PhotoLibraryFixture.h"
#include "photos/GXAssetsCollectionOverlayView.h"
#include "photos/GXAssetsCollectionViewCell.h"
#include "photos/GXImagePickerController.h"
#include "ui/UIAlertView.h"
#include "ui/UIApplication.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationController.h"
#include "ui/UIPresenter.h"

#include <QFile>
#include <QPointer>

namespace {

// The chat input bar's way of opening the picker, as the picker's delegate.
class GXHostScreen : public UIViewController, public GXImagePickerControllerDelegate {
public:
    GXImagePickerController* open(unsigned filter = 1)
    {
        auto* picker = new GXImagePickerController;
        picker->setDelegate(this);
        picker->setAllowsMultipleSelection(true);
        picker->setFilterType(filter);
        // The minimum is zero, yet the tests expect the confirm button to stay disabled until
        // something is ticked.
        picker->setMinimumNumberOfSelection(0);
        picker->setMaximumNumberOfSelection(9);
        presentViewController(new UINavigationController(picker), false);
        this->picker = picker;
        return picker;
    }
    void imagePickerController(GXImagePickerController*, const QList<ALAsset>& assets) override
    {
        // The outer list holds one entry per delegate call, so its size counts the calls and the
        // inner size counts the assets.
        delivered.append(assets);
        dismissViewController(false);
    }
    void imagePickerControllerDidCancel(GXImagePickerController*) override
    {
        ++cancels;
        dismissViewController(false);
    }
    // Becomes null when the dismissed picker is deleted.
    QPointer<GXImagePickerController> picker;
    QList<QList<ALAsset>> delivered;
    int cancels = 0;
};

// Base for the picker tests. The helpers follow the user's path: openLoaded() waits for the list,
// openAlbum() pushes a grid, tapItem() toggles a tick and backToList() returns. A grid pointer
// should be dropped after going back, and openAlbum() called for a new one.
class GXPickerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        host = new GXHostScreen;
        show(host);
    }
    void TearDown() override
    {
        UIPresenter::sharePresenter().dismissAllForTesting();
        UiTest::TearDown();
    }
    GXImagePickerController* openLoaded(int albums, unsigned filter = 1)
    {
        GXImagePickerController* picker = host->open(filter);
        // The count is of albums the picker lists, not of albums created: those left out by the
        // filter must not be included, or the wait runs out.
        EXPECT_TRUE(pumpUntil([&] { return picker->assetsGroups().size() == albums; }));
        return picker;
    }
    QStringList rowNames(GXImagePickerController* picker)
    {
        QStringList result;
        for (const ALAssetsGroupRef& group : picker->assetsGroups())
            result << group->name().value_or(QString());
        return result;
    }
    GXAssetsCollectionViewController* openAlbum(GXImagePickerController* picker, int row)
    {
        picker->tableView()->tapRowAtIndexPath(IndexPath::forRow(row, 0));
        // The grid is read from the top of the navigation stack straight after the tap. If the tap
        // pushed nothing, the cast gives null and the expectation fails.
        auto* grid = qobject_cast<GXAssetsCollectionViewController*>(picker->navigationController()->topViewController());
        EXPECT_NE(grid, nullptr);
        if (grid)
            grid->view()->layoutIfNeeded();
        return grid;
    }
    static void tapItem(GXAssetsCollectionViewController* grid, int item)
    {
        // Brings the item into view first, so that items further down a long grid can be tapped as
        // well.
        grid->collectionView()->scrollToItemAtIndexPath(IndexPath::forItem(item, 0), UICollectionView::ScrollPositionNone,
                                                        false);
        grid->collectionView()->tapItemAtIndexPath(IndexPath::forItem(item, 0));
    }
    static int ticked(GXAssetsCollectionViewController* grid)
    {
        // Counts the ticks in this grid alone; selectedAssetURLs() on the picker covers every
        // album.
        return int(grid->collectionView()->indexPathsForSelectedItems().size());
    }
    bool backToList(GXImagePickerController* picker)
    {
        // The same caption has two effects: in a grid it leads back to the list, on the list it
        // cancels the picker. This helper is therefore meant for use while a grid is on top.
        return driver_.tap(QStringLiteral("取消"))
            && pumpUntil([&] { return picker->navigationController()->topViewController() == picker; });
    }

    PhotoLibraryFixture library_;
    GXHostScreen* host = nullptr;
};

// Lets the album reports arrive in the reverse of the wanted order, to show that the list is
// sorted by album type and not by arrival.
TEST_F(GXPickerTest, AlbumsAreListedSavedPhotosStreamsThenUserAlbums)
{
    PhotoLibraryFixture::addPhoto({}, QStringLiteral("r.png"));
    for (const QString& name : {QStringLiteral("甲"), QStringLiteral("乙")})
        PhotoLibraryFixture::addPhoto(ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, name), name + QStringLiteral(".png"));
    PhotoLibraryFixture::addPhoto(ALAssetsLibrary::createAlbum(ALAssetsGroup::TypePhotoStream, QStringLiteral("照片流")),
                                  QStringLiteral("s.png"));
    PhotoLibraryFixture::addVideo(ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("视频")),
                                  QStringLiteral("v.mp4"));
    ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("空"));
    // Holding has to start before the picker opens, or reports could get through before the test
    // chooses their order.
    ALAssetsLibrary::setHoldsReports(true);
    GXImagePickerController* picker = host->open();
    // Nine is six albums (the saved photos, four user albums and one stream) plus one end report
    // for each of the three types.
    ASSERT_TRUE(pumpUntil([] { return ALAssetsLibrary::heldReportCount() == 9; }));
    // User albums end first, the saved photos last.
    while (ALAssetsLibrary::releaseReport(ALAssetsGroup::TypeAlbum)) {}
    while (ALAssetsLibrary::releaseReport(ALAssetsGroup::TypePhotoStream)) {}
    ALAssetsLibrary::releaseAllReports();
    ASSERT_TRUE(pumpUntil([&] { return !picker->assetsGroups().isEmpty(); }));
    // The album with nothing but a video and the empty album are both missing, because open() uses
    // the photo filter 1 by default.
    EXPECT_EQ(rowNames(picker), (QStringList{QStringLiteral("相机胶卷"), QStringLiteral("照片流"), QStringLiteral("甲"),
                                             QStringLiteral("乙")}));
    EXPECT_EQ(picker->title(), QStringLiteral("照片"));
}

// Checks that denied access raises a single alert and that its two buttons differ: one closes the
// picker, the other opens a URL and leaves the picker up.
TEST_F(GXPickerTest, DeniedAccessShowsOneAlert)
{
    struct Case {
        const char* name;
        QString button;
        bool pickerStays;
        int openedURLs;
    };
    for (const Case& c : {Case{"确定", QStringLiteral("确定"), false, 0}, Case{"去设置", QStringLiteral("去设置"), true, 1}}) {
        CrmTest::resetState();
        PhotoLibraryFixture library;
        PhotoLibraryFixture::setStatus(ALAssetsLibrary::Denied);
        // Recording is switched on before the alert is answered, so the URL opened by the second
        // button is counted.
        UIApplication::sharedApplication().setRecordsOpenedURLs(true);
        GXImagePickerController* picker = host->open();
        ASSERT_TRUE(pumpUntil([&] { return driver_.topAlert() != nullptr; })) << c.name;
        // Gives further alerts time to appear before the contents of the top one are checked.
        pump(30);
        ASSERT_NE(picker->alter(), nullptr) << c.name;
        EXPECT_EQ(picker->alter()->tag(), 100) << c.name;
        EXPECT_EQ(driver_.alertTitle(), QStringLiteral("提示")) << c.name;
        EXPECT_EQ(driver_.alertMessage(),
                  QStringLiteral("请在iPhone的“设置－隐私－照片”选项中，允许Corvane营销访问你的手机相册。")) << c.name;
        EXPECT_EQ(driver_.alertButtons(), (QStringList{QStringLiteral("确定"), QStringLiteral("去设置")})) << c.name;
        ASSERT_TRUE(driver_.answerAlert(c.button)) << c.name;
        // The result of the wait is not used, as the expectation below repeats the condition. In
        // the row where the picker stays, the condition holds from the start.
        pumpUntil([&] { return (host->presentedViewController() != nullptr) == c.pickerStays; }, 1000);
        flushDeletes();
        EXPECT_EQ(host->presentedViewController() != nullptr, c.pickerStays) << c.name;
        EXPECT_EQ(UIApplication::sharedApplication().openedURLs().size(), c.openedURLs) << c.name;
        // The host serves both rows and its counter is never cleared, so zero here covers the
        // earlier row too.
        EXPECT_EQ(host->cancels, 0) << c.name;
        EXPECT_TRUE(host->delivered.isEmpty()) << c.name;
        pump(30);
        EXPECT_EQ(driver_.topAlert(), nullptr) << c.name;   // one alert, not one per album type
        // The next row presents from the same host, so the picker and whatever is left on screen
        // must be gone first.
        UIPresenter::sharePresenter().dismissAllForTesting();
        host->dismissViewController(false);
        flushDeletes();
    }
}

// Walks the selection up to its maximum of nine, over it, and back to it after one item is freed.
TEST_F(GXPickerTest, ConfirmIsEnabledFromOneToNineTicksAndATenthIsRefused)
{
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 12);
    GXImagePickerController* picker = openLoaded(1);
    GXAssetsCollectionViewController* grid = openAlbum(picker, 0);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->doneButton(), nullptr);
    EXPECT_FALSE(grid->doneButton()->isEnabled());
    for (int i = 0; i < 9; ++i) {
        tapItem(grid, i);
        EXPECT_TRUE(grid->doneButton()->isEnabled()) << i;
    }
    // Items 0 to 8 fill the nine places, so item 9 is the tenth tick and both counts stay at nine.
    tapItem(grid, 9);
    EXPECT_EQ(ticked(grid), 9);
    EXPECT_EQ(picker->selectedAssetURLs().size(), 9);
    tapItem(grid, 0);   // unticks
    // Unticking item 0 left eight, so the item refused before is now accepted and the total is
    // nine again.
    tapItem(grid, 9);
    EXPECT_EQ(picker->selectedAssetURLs().size(), 9);
    EXPECT_TRUE(grid->collectionView()->indexPathsForSelectedItems().contains(IndexPath::forItem(9, 0)));
}

// Shows that the limit of nine applies to the whole picker and not to one album.
TEST_F(GXPickerTest, NineTicksInOneAlbumRefuseEveryTapInAnother)
{
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 10);
    PhotoLibraryFixture::addPhotos(ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("A")),
                                   QStringLiteral("a"), 3);
    GXImagePickerController* picker = openLoaded(2);
    GXAssetsCollectionViewController* roll = openAlbum(picker, 0);
    for (int i = 0; i < 9; ++i)
        tapItem(roll, i);
    ASSERT_TRUE(backToList(picker));
    GXAssetsCollectionViewController* other = openAlbum(picker, 1);
    // Nothing in this album is ticked yet, but the button already counts the nine ticks made in
    // the other one.
    EXPECT_TRUE(other->doneButton()->isEnabled());
    for (int i = 0; i < 3; ++i)
        tapItem(other, i);
    EXPECT_EQ(ticked(other), 0);
    EXPECT_EQ(picker->selectedAssetURLs().size(), 9);
}

// Checks that ticks are restored when a grid is opened again, and that a photo in two albums is
// ticked in both while counting once.
TEST_F(GXPickerTest, AReopenedAlbumShowsItsTicksWithoutReportingThemAgain)
{
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 4);
    const ALAsset shared = PhotoLibraryFixture::addPhoto({}, QStringLiteral("shared.png"));
    const QString a = ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("A"));
    // Adds the existing asset to the second album instead of filing a copy, so both albums hold
    // the same photo.
    ALAssetsLibrary::addMember(a, shared);
    GXImagePickerController* picker = openLoaded(2);
    GXAssetsCollectionViewController* roll = openAlbum(picker, 0);
    tapItem(roll, 1);
    // Four photos were filed before it, at 0 to 3, which puts the shared one at index 4.
    tapItem(roll, 4);   // the shared photo
    ASSERT_TRUE(backToList(picker));
    GXAssetsCollectionViewController* again = openAlbum(picker, 0);
    EXPECT_EQ(ticked(again), 2);
    // Still two: if restoring a tick were handled as a new tap, this total could change.
    EXPECT_EQ(picker->selectedAssetURLs().size(), 2);
    // Looks at the cell as well as the selection, since a restored tick must also have its overlay
    // view.
    auto* cell = qobject_cast<GXAssetsCollectionViewCell*>(again->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(1, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell->overlayView(), nullptr);
    ASSERT_TRUE(backToList(picker));
    GXAssetsCollectionViewController* inA = openAlbum(picker, 1);
    // Just the shared photo is ticked here, though it was tapped in the other album, and the
    // picker's total stays at two.
    EXPECT_EQ(ticked(inA), 1);
    EXPECT_EQ(picker->selectedAssetURLs().size(), 2);
    EXPECT_EQ(host->cancels, 0);
}

// Opens one album of 12 photos and 3 videos under two filters. Filter 1 shows 12 items and filter
// 0 shows 15, while the photo and video counts stay 12 and 3 under both.
TEST_F(GXPickerTest, TheFilterDecidesTheItemsAndTheFooter)
{
    const QString mixed = ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("混合"));
    PhotoLibraryFixture::addPhotos(mixed, QStringLiteral("p"), 12);
    for (int i = 0; i < 3; ++i)
        PhotoLibraryFixture::addVideo(mixed, QStringLiteral("v%1.mp4").arg(i));
    struct Case {
        unsigned filter;
        int items;
        QString footer;
    };
    for (const Case& c : {Case{1, 12, QStringLiteral("12 张照片")}, Case{0, 15, QStringLiteral("12 张照片，3 个视频")}}) {
        GXImagePickerController* picker = openLoaded(1, c.filter);
        GXAssetsCollectionViewController* grid = openAlbum(picker, 0);
        EXPECT_EQ(grid->collectionView()->numberOfItemsInSection(0), c.items) << c.filter;
        EXPECT_EQ(grid->footerText(), c.footer) << c.filter;
        EXPECT_EQ(grid->numberOfPhotos(), 12);
        EXPECT_EQ(grid->numberOfVideos(), 3);
        // Scrolled through: a video mark only on videos, never two on a cell.
        UICollectionView* view = grid->collectionView();
        // Goes to the end, back to the top and then to the middle, so that cells may be reused
        // between photos and videos and a stale mark would show.
        for (double y : {view->maximumContentOffset().y(), 0.0, view->maximumContentOffset().y() / 2}) {
            view->setContentOffset(QPointF(0, y));
            view->layoutIfNeeded();
            for (UICollectionViewCell* visible : view->visibleCells()) {
                auto* cell = qobject_cast<GXAssetsCollectionViewCell*>(visible);
                ASSERT_TRUE(cell && cell->asset());
                EXPECT_EQ(!cell->typeView()->isHidden(), !cell->asset()->isPhoto());
                // Searches the cell's whole view tree for visible icon_video images, so a second
                // mark left by reuse is found even if typeView() itself is right.
                int marks = 0;
                for (UIView* sub : cell->findChildren<UIView*>())
                    marks += qobject_cast<UIImageView*>(sub) && static_cast<UIImageView*>(sub)->image().name() == QStringLiteral("icon_video")
                        && !sub->isHidden();
                EXPECT_LE(marks, 1);
            }
        }
        // The host presents again for the next filter, so this picker is dismissed and its
        // deferred deletion carried out first.
        host->dismissViewController(false);
        flushDeletes();
    }
}

// Forty photos are meant to outgrow the view and two to fit in it, which covers both starting
// positions.
TEST_F(GXPickerTest, ALongGridOpensAtItsEndAShortOneAtTheTop)
{
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 40);
    PhotoLibraryFixture::addPhotos(ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("短")),
                                   QStringLiteral("s"), 2);
    GXImagePickerController* picker = openLoaded(2);
    GXAssetsCollectionViewController* longGrid = openAlbum(picker, 0);
    UICollectionView* view = longGrid->collectionView();
    EXPECT_GT(view->contentOffset().y(), 0);
    // The end position is the content height less the view height: content of 1000 in a view of
    // 600 would start at 400. Half a unit of rounding is allowed.
    EXPECT_NEAR(view->contentOffset().y(), view->collectionViewLayout()->collectionViewContentSize().height() - view->height(), 0.5);
    ASSERT_TRUE(backToList(picker));
    GXAssetsCollectionViewController* shortGrid = openAlbum(picker, 1);
    EXPECT_DOUBLE_EQ(shortGrid->collectionView()->contentOffset().y(), 0);
}

// Ticks three items in one album and two in another; confirming from the second grid must bring
// the five together in a single delivery.
TEST_F(GXPickerTest, TicksAcrossTwoAlbumsArriveInOneCall)
{
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 4);
    PhotoLibraryFixture::addPhotos(ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("A")),
                                   QStringLiteral("a"), 3);
    GXImagePickerController* picker = openLoaded(2);
    GXAssetsCollectionViewController* roll = openAlbum(picker, 0);
    for (int i : {0, 1, 3})
        tapItem(roll, i);
    ASSERT_TRUE(backToList(picker));
    GXAssetsCollectionViewController* a = openAlbum(picker, 1);
    tapItem(a, 0);
    tapItem(a, 2);
    ScreenDriver::screenshot(QStringLiteral("photos-gx-grid-ticks.png"));
    ASSERT_TRUE(driver_.tap(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return !host->delivered.isEmpty(); }));
    // Leaves time for a second delegate call, which one call per album would cause, before the
    // calls are counted.
    pump(30);
    ASSERT_EQ(host->delivered.size(), 1);
    EXPECT_EQ(host->delivered.first().size(), 5);
    EXPECT_EQ(host->cancels, 0);
}

// Covers an asset that can be ticked but no longer be looked up by its address when the picker
// confirms.
TEST_F(GXPickerTest, AStreamItemUnreachableByAddressIsStillDelivered)
{
    const QString stream = ALAssetsLibrary::createAlbum(ALAssetsGroup::TypePhotoStream, QStringLiteral("照片流"));
    PhotoLibraryFixture::addPhotos(stream, QStringLiteral("s"), 3);
    GXImagePickerController* picker = openLoaded(1);
    GXAssetsCollectionViewController* grid = openAlbum(picker, 0);
    tapItem(grid, 1);
    const QUrl wanted = grid->assets().at(1).assetURL();
    // Done after the tick and before the confirm tap, so the selection is made normally and just
    // the later lookup by address fails. The asset must still arrive with the same address.
    ALAssetsLibrary::setReachableByURL(wanted, false);
    ASSERT_TRUE(driver_.tap(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return !host->delivered.isEmpty(); }));
    ASSERT_EQ(host->delivered.first().size(), 1);
    EXPECT_EQ(host->delivered.first().first().assetURL(), wanted);
}

// Deletes ticked files before confirming. With one of three gone, two are delivered and the picker
// closes; with all three gone, there is no delivery and the picker stays open. The toast names the
// number missing in both rows.
TEST_F(GXPickerTest, MissingItemsAreNamedInAToastAfterTheOthersAreDelivered)
{
    const QList<ALAsset> photos = PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 3);
    struct Case {
        const char* name;
        int removed;
        int delivered;
        bool pickerStays;
        QString toast;
    };
    for (const Case& c : {Case{"one of three", 1, 2, false, QStringLiteral("有1张照片无法读取")},
                          Case{"all three", 3, 0, true, QStringLiteral("有3张照片无法读取")}}) {
        CrmTest::resetState();
        PhotoLibraryFixture library;
        const QList<ALAsset> three = PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 3);
        // The host outlives the rows, so deliveries of the earlier row would otherwise be counted
        // in this one.
        host->delivered.clear();
        GXImagePickerController* picker = openLoaded(1);
        GXAssetsCollectionViewController* grid = openAlbum(picker, 0);
        for (int i = 0; i < 3; ++i)
            tapItem(grid, i);
        // The files go after the grid has loaded and the items are ticked, so they are selected as
        // usual and found missing at confirm time.
        for (int i = 0; i < c.removed; ++i)
            ASSERT_TRUE(QFile::remove(three.at(i).path()));
        ASSERT_TRUE(driver_.tap(QStringLiteral("确定")));
        ASSERT_TRUE(pumpUntil([&] { return !driver_.toastText().isEmpty(); })) << c.name;
        EXPECT_EQ(driver_.toastText(), c.toast) << c.name;
        // Checked as soon as the toast shows, without pumping again, so the delivery has to come
        // before the toast.
        EXPECT_EQ(host->delivered.size(), c.delivered > 0 ? 1 : 0) << c.name;
        // first() on an empty list is invalid, and the row that delivers nothing leaves the list
        // empty.
        if (c.delivered > 0) {
            EXPECT_EQ(host->delivered.first().size(), c.delivered) << c.name;
        }
        EXPECT_EQ(host->presentedViewController() != nullptr, c.pickerStays) << c.name;
        UIPresenter::sharePresenter().dismissAllForTesting();
        host->dismissViewController(false);
        flushDeletes();
    }
    Q_UNUSED(photos);
}

// Taps the same caption on both screens: in the grid it just goes back and the count stays 0, on
// the list it reports one cancel.
TEST_F(GXPickerTest, CancelOnTheListReportsOnceAndInAGridNever)
{
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 2);
    GXImagePickerController* picker = openLoaded(1);
    openAlbum(picker, 0);
    ASSERT_TRUE(backToList(picker));
    EXPECT_EQ(host->cancels, 0);
    ASSERT_TRUE(driver_.tap(QStringLiteral("取消")));
    EXPECT_EQ(host->cancels, 1);
}

} // namespace
