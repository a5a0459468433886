/*
 * Looks at the single views of the QM picker: the full-screen browser, the album drop-down and the
 * grid cell. The browser tests open a real picker and tap a photo, as page, check mark and
 * selection have to agree. The drop-down and the cell are built directly and given small
 * listeners, which shows that they report taps and leave the decisions to their delegate. Album
 * groups come from a helper that waits for the library's enumeration to end.
 */
#include "PickerScreenTest.h"
#include "photos/QMAssetsGroupCell.h"
#include "photos/QMPhotoBrowserCell.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

using QMViewsTest = PickerScreenTest;

// Records what the drop-down reports.
struct GroupsListener : QMAssetsGroupsViewDelegate {
    void assetsGroupsViewDidCancel(QMAssetsGroupsView*) override { ++cancels; }
    void assetsGroupsView(QMAssetsGroupsView*, const ALAssetsGroupRef& group) override { chosen.append(group); }
    int cancels = 0;
    QList<ALAssetsGroupRef> chosen;
};

// Makes `count` albums with one photo each and returns the groups the library reports. It lists
// every album of that type, so albums made earlier in the same library would be returned too.
QList<ALAssetsGroupRef> userAlbums(int count)
{
    for (int i = 0; i < count; ++i)
        PhotoLibraryFixture::addPhoto(ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("相册%1").arg(i)),
                                      QStringLiteral("x%1.png").arg(i));
    ALAssetsLibrary library;
    QList<ALAssetsGroupRef> groups;
    bool ended = false;
    // A null group marks the end of the enumeration. The cast to void gives both arms of the
    // conditional the same type, as append returns nothing.
    library.enumerateGroupsWithTypes(ALAssetsGroup::TypeAlbum, [&](const ALAssetsGroupRef& g, bool*) {
        g ? groups.append(g) : void(ended = true);
    }, {});
    // The callback writes to locals by reference, so the function has to see the end before it
    // returns them.
    CrmTest::pumpUntil([&] { return ended; });
    return groups;
}

TEST_F(QMViewsTest, TheBrowserShowsThePageNumberAndTheCheckOfThePhotoShown)
{
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 5);
    QMImagePickerController* picker = openLoaded(9);
    ASSERT_TRUE(check(picker, 3));
    picker->collectionView()->tapItemAtIndexPath(IndexPath::forItem(3, 0));
    auto* browser = driver_.find<QMPhotoBrowser>();
    ASSERT_NE(browser, nullptr);
    // Pages count from 0 and leave out the camera cell: grid item 3 is page 2, shown as 3/5.
    EXPECT_EQ(browser->currentPage(), 2);
    EXPECT_EQ(ScreenDriver::textOf(browser->numberLabel()), QStringLiteral("3/5"));
    EXPECT_TRUE(browser->checkButton()->isSelected());
    EXPECT_DOUBLE_EQ(browser->frame().top(), 0);

    // A page changes only when a swipe has come to rest.
    UICollectionView* pages = browser->collectionView();
    // Setting the offset directly moves the pages without a swipe, so the number must stay as it
    // was.
    pages->setContentOffset(QPointF(4 * pages->width(), 0));
    EXPECT_EQ(ScreenDriver::textOf(browser->numberLabel()), QStringLiteral("3/5"));
    // Back to page 2, so that the drag starts from the page the browser still regards as current.
    pages->setContentOffset(QPointF(2 * pages->width(), 0));
    pages->simulateDrag(QPointF(-pages->width() * 0.6, 0), QPointF(-1, 0));
    ASSERT_TRUE(pumpUntil([&] { return !pages->isDecelerating() && !pages->isDragging(); }));
    // The page is worked out from where the swipe came to rest, for example 3 * width / width = 3,
    // shown as 4/5. The test requires a change of page without fixing which page it is.
    const int rested = int(pages->contentOffset().x() / pages->width());
    ASSERT_NE(rested, 2);
    EXPECT_EQ(ScreenDriver::textOf(browser->numberLabel()), QStringLiteral("%1/5").arg(rested + 1));
    // Photo 3, on page 2, is the single ticked one, so on another page the check has to be off.
    EXPECT_EQ(browser->checkButton()->isSelected(), rested == 2);

    // The browser's check adds the photo to the picker's choice.
    ASSERT_TRUE(driver_.tap(browser->checkButton()));
    EXPECT_EQ(picker->selectedAssetArray().size(), 2);
    // Page n is grid item n + 1; the tick made in the browser also shows in the grid underneath.
    EXPECT_TRUE(cellAt(picker, rested + 1)->isSelected());
    ASSERT_TRUE(driver_.tap(browser->closeButton()));
    EXPECT_EQ(driver_.find<QMPhotoBrowser>(), nullptr);
}

TEST_F(QMViewsTest, AtTheLimitAChosenPhotoCanStillBeUnchecked)
{
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 3);
    // Two ticks fill the limit of two, so the browser opens at the maximum on a photo already
    // chosen.
    QMImagePickerController* picker = openLoaded(2);
    ASSERT_TRUE(check(picker, 1));
    ASSERT_TRUE(check(picker, 2));
    picker->collectionView()->tapItemAtIndexPath(IndexPath::forItem(1, 0));
    auto* browser = driver_.find<QMPhotoBrowser>();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->checkButton()->isSelected());
    ASSERT_TRUE(driver_.tap(browser->checkButton()));
    // The limit guards adding; taking a photo away is allowed at the maximum and raises no prompt.
    EXPECT_TRUE(promptText().isEmpty());
    EXPECT_FALSE(browser->checkButton()->isSelected());
    EXPECT_EQ(picker->selectedAssetArray().size(), 1);
}

TEST_F(QMViewsTest, ASmallPhotoKeepsItsSizeAndZoomsUpToFive)
{
    PhotoLibraryFixture::addPhoto({}, QStringLiteral("small.png"), {320, 240});
    PhotoLibraryFixture::addPhoto({}, QStringLiteral("tall.png"), {1000, 2000});
    QMImagePickerController* picker = openLoaded(9);
    struct Case {
        int item;
        QSizeF shown;
    };
    // 320 x 240 fits a 320 x 568 screen and keeps its size. 1000 x 2000 is scaled by the smaller
    // of 320/1000 = 0.32 and 568/2000 = 0.284, which gives 284 x 568.
    for (const Case& c : {Case{1, QSizeF(320, 240)}, Case{2, QSizeF(284, 568)}}) {
        picker->collectionView()->tapItemAtIndexPath(IndexPath::forItem(c.item, 0));
        auto* browser = driver_.find<QMPhotoBrowser>();
        ASSERT_NE(browser, nullptr);
        browser->collectionView()->layoutIfNeeded();
        // The browser has no camera cell, so its page index is one less than the grid item.
        auto* page = qobject_cast<QMPhotoBrowserCell*>(
            browser->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(c.item - 1, 0)));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->imageView()->frame().size(), c.shown);
        EXPECT_DOUBLE_EQ(page->scrollView()->maximumZoomScale(), 5);
        EXPECT_NEAR(page->imageView()->center().x(), 160, 0.5);
        browser->hide(false);
        // Finishes deleting this browser, so that the search in the next round finds the new one.
        flushDeletes();
    }
}

TEST_F(QMViewsTest, TheDropDownIsAtMostFourRowsHigh)
{
    struct Case {
        int albums;
        double listHeight;
        bool scrolls;
    };
    // A row is 86 high: three make 258, six would make 516 but are cut to four rows, 344, and then
    // scroll. With no albums the list has no height.
    for (const Case& c : {Case{3, 258, false}, Case{6, 344, true}, Case{0, 0, false}}) {
        // Each round starts with an empty library; otherwise the albums of the round before would
        // be listed as well.
        CrmTest::resetState();
        PhotoLibraryFixture library;
        GroupsListener listener;
        QMAssetsGroupsView view(QRectF(0, 0, 320, 504));
        view.setDelegate(&listener);
        view.setAssetsGroups(userAlbums(c.albums));
        EXPECT_DOUBLE_EQ(view.tableView()->frame().height(), c.listHeight) << c.albums;
        // The touch strip takes up what the list leaves free, from 258 down to 504 for three
        // albums and the full height for none. A tap on it counts as a cancel.
        EXPECT_DOUBLE_EQ(view.touchButton()->frame().top(), c.listHeight) << c.albums;
        EXPECT_DOUBLE_EQ(view.touchButton()->frame().bottom(), 504) << c.albums;
        EXPECT_EQ(view.tableView()->numberOfRowsInSection(0), c.albums) << c.albums;
        EXPECT_EQ(view.tableView()->contentSize().height() > c.listHeight + 1, c.scrolls) << c.albums;
        view.touchButton()->sendActionsForControlEvents(UIControl::TouchUpInside);
        EXPECT_EQ(listener.cancels, 1) << c.albums;
    }
}

TEST_F(QMViewsTest, AnAlbumsCountFollowsItsChosenPhotos)
{
    GroupsListener listener;
    // Created on the heap and put into the host's view, so that the list lies in a real screen
    // while its rows are read.
    auto* shown = new QMAssetsGroupsView(QRectF(0, 0, 320, 504));
    host->view()->addSubview(shown);
    QMAssetsGroupsView& view = *shown;
    view.setDelegate(&listener);
    const QList<ALAssetsGroupRef> groups = userAlbums(2);
    view.setAssetsGroups(groups);
    QMAssets entry;
    entry.groupPropertyID = groups.first()->persistentID();
    // Lays the table out and fetches row 0 afresh for each check, because a cell obtained before a
    // change may no longer be the one shown.
    auto mark = [&] {
        view.tableView()->layoutIfNeeded();
        auto* row = qobject_cast<QMAssetsGroupCell*>(view.tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        return row && !row->checkImageView()->isHidden();
    };
    // The same entry added twice counts as two: the view counts calls and does not look for
    // duplicates, which is left to its caller.
    view.addAssetSelected(entry);
    view.addAssetSelected(entry);
    EXPECT_EQ(view.selectedAssetCount().value(entry.groupPropertyID), 2);
    view.removeAssetSelected(entry);
    EXPECT_EQ(view.selectedAssetCount().value(entry.groupPropertyID), 1);
    EXPECT_TRUE(mark());
    view.removeAssetSelected(entry);
    // At zero the key is removed, so having a key means having chosen photos, and the mark goes
    // with it.
    EXPECT_FALSE(view.selectedAssetCount().contains(entry.groupPropertyID));
    EXPECT_FALSE(mark());
    QMAssets other;
    other.groupPropertyID = groups.last()->persistentID();
    // Removing from an album that has no count changes nothing; no zero or negative entry appears.
    view.removeAssetSelected(other);
    EXPECT_TRUE(view.selectedAssetCount().isEmpty());
    // A tap reports the row's album, the one shown included.
    view.tableView()->tapRowAtIndexPath(IndexPath::forRow(0, 0));
    view.tableView()->tapRowAtIndexPath(IndexPath::forRow(0, 0));
    EXPECT_EQ(listener.chosen.size(), 2);
}

TEST_F(QMViewsTest, AGridCellSwitchesBetweenCameraAndPhotoAndOnlyReports)
{
    const ALAsset photo = PhotoLibraryFixture::addPhoto({}, QStringLiteral("p.png"));
    // Keeps the reports in order in one log, so a wrong, missing or extra report shows up in a
    // single comparison.
    struct Listener : QMAssetsViewCellDelegate {
        void startPhotoAssetsViewCell(QMAssetsViewCell*) override { log << QStringLiteral("camera"); }
        void didSelectItemAssetsViewCell(QMAssetsViewCell*) override { log << QStringLiteral("select"); }
        void didDeselectItemAssetsViewCell(QMAssetsViewCell*) override { log << QStringLiteral("deselect"); }
        QStringList log;
    } listener;
    QMAssetsViewCell cell;
    cell.setDelegate(&listener);
    // An empty asset makes this the camera cell. The same cell is then given a photo, as happens
    // when a grid reuses its cells, and must swap button and image completely.
    cell.setAsset(std::nullopt);
    EXPECT_FALSE(cell.photoButton()->isHidden());
    EXPECT_TRUE(cell.imageView()->isHidden());
    cell.photoButton()->sendActionsForControlEvents(UIControl::TouchUpInside);
    cell.setAsset(photo);
    EXPECT_TRUE(cell.photoButton()->isHidden());
    EXPECT_FALSE(cell.imageView()->isHidden());
    // The cell is ticked first, so a tap on its check button must ask to deselect. The report
    // follows the cell's present state, and the cell does not flip that state itself.
    cell.setIsSelected(true);
    cell.checkButton()->sendActionsForControlEvents(UIControl::TouchUpInside);
    EXPECT_TRUE(cell.checkButton()->isSelected());   // unchanged until the picker answers
    EXPECT_EQ(listener.log, (QStringList{QStringLiteral("camera"), QStringLiteral("deselect")}));
}

} // namespace
