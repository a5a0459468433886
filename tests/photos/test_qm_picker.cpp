/*
 * Drives the whole QM picker on a host screen over a photo library made by each test: albums load,
 * cells are tapped, and the results are read from the picker, its prompt and the host that acts as
 * delegate. Photos have to be added before the picker opens, and since loading, the camera and
 * saving finish later, the tests pump until the awaited state appears. The grid keeps its camera
 * cell at item 0, so the photo at list index n is item n+1. Several tests check that one selection
 * stays in step across grid, albums, browser and finish button.
 */
#include "PickerScreenTest.h"
#include "photos/QMAssetsGroupCell.h"
#include "ui/UIButton.h"
#include "ui/UIImagePickerController.h"
#include "ui/UILabel.h"

namespace {

using QMPickerTest = PickerScreenTest;

// An album without a name becomes an empty string, so the list keeps one entry per group and
// positions can be compared.
QStringList names(const QList<ALAssetsGroupRef>& groups)
{
    QStringList result;
    for (const ALAssetsGroupRef& group : groups)
        result << group->name().value_or(QString());
    return result;
}

TEST_F(QMPickerTest, AlbumsAreListedByTypeWhateverOrderTheyArriveIn)
{
    PhotoLibraryFixture::addPhoto({}, QStringLiteral("roll.png"));
    const QString a = ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("A"));
    const QString library = ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeLibrary, QStringLiteral("资料库"));
    const QString b = ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("B"));
    const QString videos = ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("视频"));
    // The video album is left out here, so that its single item is a video.
    for (const QString& id : {a, library, b})
        PhotoLibraryFixture::addPhoto(id, id.left(8) + QStringLiteral(".png"));
    PhotoLibraryFixture::addVideo(videos, QStringLiteral("clip.mp4"));

    // Holding has to start before the picker opens, or reports could reach it before the test
    // decides their order.
    ALAssetsLibrary::setHoldsReports(true);
    QMImagePickerController* picker = host->open(9, {}, 1);
    // Waits until all nine reports are held; from here on the order of arrival is the test's
    // alone. Asking for TypeAlbum twice below releases two album reports, one before and one after
    // the library's.
    ASSERT_TRUE(pumpUntil([] { return ALAssetsLibrary::heldReportCount() == 9; }));
    // Camera roll, A, library, B, then every closing report.
    for (int type : {int(ALAssetsGroup::TypeSavedPhotos), int(ALAssetsGroup::TypeAlbum),
                     int(ALAssetsGroup::TypeLibrary), int(ALAssetsGroup::TypeAlbum)})
        ASSERT_TRUE(ALAssetsLibrary::releaseReport(type));
    ALAssetsLibrary::releaseAllReports();
    // A chosen group is the sign that the picker has finished its list; checked earlier, the order
    // might still be incomplete.
    ASSERT_TRUE(pumpUntil([&] { return picker->selectAssetsGroup() != nullptr; }));
    // The video-only album has nothing under the photo filter.
    EXPECT_EQ(names(picker->assetsGroupsView()->assetsGroups()),
              (QStringList{QStringLiteral("资料库"), QStringLiteral("相机胶卷"), QStringLiteral("A"), QStringLiteral("B")}));
    // The first album of the sorted list is the one opened, here the library, although the camera
    // roll was reported before it.
    EXPECT_EQ(picker->selectAssetsGroup()->name(), QStringLiteral("资料库"));
    EXPECT_EQ(ScreenDriver::textOf(picker->titleLabel()), QStringLiteral("资料库"));
}

TEST_F(QMPickerTest, TenPhotosGiveElevenItemsCameraFirstScrolledToTheEnd)
{
    // Ten photos and the camera cell make 11 items. The camera cell carries no asset, and the
    // footer counts the ten photos without it.
    const QList<ALAsset> photos = PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 10);
    QMImagePickerController* picker = openLoaded(9);
    UICollectionView* grid = picker->collectionView();
    EXPECT_EQ(grid->numberOfItemsInSection(0), 11);
    EXPECT_DOUBLE_EQ(grid->contentOffset().y(), 0);   // all of it fits
    QMAssetsViewCell* camera = cellAt(picker, 0);
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->asset().has_value());
    EXPECT_TRUE(ScreenDriver::isShown(camera->photoButton()));
    QMAssetsViewCell* first = cellAt(picker, 1);
    ASSERT_TRUE(first && first->asset());
    EXPECT_EQ(first->asset()->assetURL(), photos.first().assetURL());
    EXPECT_EQ(picker->footerText(), QStringLiteral("10 张照片，0 个视频"));

    // A longer album opens with its last photo at the bottom.
    host->dismissViewController(false);
    // The roll now holds 10 + 30 = 40 photos, so the items run from 0 to 40 and the last photo is
    // item 40.
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("q"), 30);
    picker = openLoaded(9);
    grid = picker->collectionView();
    EXPECT_GT(grid->contentOffset().y(), 0);
    const auto last = grid->layoutAttributesForItemAtIndexPath(IndexPath::forItem(40, 0));
    ASSERT_TRUE(last.has_value());
    // The item's bottom edge less the scroll offset is its place on screen; matching the grid's
    // height means that it ends at the lower edge, give or take half a point.
    EXPECT_NEAR(last->frame.bottom() - grid->contentOffset().y(), grid->height(), 0.5);
}

// Grid check, camera cell and browser check at the maximum: each shows the
// prompt with the maximum and adds nothing.
void expectEveryPathRefused(PickerScreenTest& test, ScreenDriver& driver, PhotoLibraryFixture& library,
                            unsigned maximum, int chosen)
{
    // The camera is made available so that a missing "拍照" button further down is due to the limit
    // and not to a lack of a camera.
    library.provideCamera();
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 5);
    QMImagePickerController* picker = test.openLoadedPicker(maximum);
    // Ticks items 1 to `chosen`. The caller passes a count equal to the maximum and below 4,
    // because items 4 and 5 must still be unticked for the attempts that follow.
    for (int i = 1; i <= chosen; ++i)
        ASSERT_TRUE(test.checkItem(picker, i));
    ASSERT_EQ(picker->selectedAssetArray().size(), chosen);
    const QString expected = QStringLiteral("最多选择%1张照片").arg(maximum);
    auto promptShown = [] { return CrmTest::pumpUntil([] { return QMPromptView::current() != nullptr; }, 2000); };
    const QStringList before = PickerScreenTestAccess::urls(picker->selectedAssetArray());

    // A true result here means that the tap was made, not that the photo was ticked: the same call
    // succeeds although the cell stays unselected.
    ASSERT_TRUE(test.checkItem(picker, 4));
    ASSERT_TRUE(promptShown());
    EXPECT_EQ(PickerScreenTestAccess::promptText(), expected);
    EXPECT_FALSE(PickerScreenTestAccess::cell(picker, 4)->isSelected());
    // Cleared after each attempt, as promptShown accepts whatever prompt is current and would
    // otherwise be satisfied by the previous one.
    PickerScreenTestAccess::clearPrompt();

    ASSERT_TRUE(driver.tap(PickerScreenTestAccess::cell(picker, 0)->photoButton()));
    ASSERT_TRUE(promptShown());
    EXPECT_EQ(PickerScreenTestAccess::promptText(), expected);
    // Gives a camera screen time to come up, so that its absence means something.
    CrmTest::pump(50);
    EXPECT_EQ(driver.findControlByText(QStringLiteral("拍照")), nullptr);
    PickerScreenTestAccess::clearPrompt();

    // Item 5 is not among the chosen ones, so the browser's check would have to add it.
    picker->collectionView()->tapItemAtIndexPath(IndexPath::forItem(5, 0));
    auto* browser = driver.find<QMPhotoBrowser>();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(driver.tap(browser->checkButton()));
    ASSERT_TRUE(promptShown());
    EXPECT_EQ(PickerScreenTestAccess::promptText(), expected);
    EXPECT_FALSE(browser->checkButton()->isSelected());
    // Compares the URLs in order, which would also show a swapped or reordered entry that a mere
    // count would miss.
    EXPECT_EQ(PickerScreenTestAccess::urls(picker->selectedAssetArray()), before);
    browser->hide(false);
    PickerScreenTestAccess::clearPrompt();
    // With nothing chosen there is nothing to give back. With three of three, unticking item 1
    // leaves two, so item 4, refused before, is now accepted.
    if (chosen > 0) {
        ASSERT_TRUE(test.checkItem(picker, 1));   // unticks
        ASSERT_TRUE(test.checkItem(picker, 4));
        EXPECT_TRUE(PickerScreenTestAccess::cell(picker, 4)->isSelected());
    }
}

TEST_F(QMPickerTest, AtAMaximumOfThreeEveryPathShowsThePromptAndAddsNothing)
{
    expectEveryPathRefused(*this, driver_, library_, 3, 3);
}

TEST_F(QMPickerTest, AMaximumOfZeroIsReachedOnEveryPath)
{
    // Zero is a real limit and does not mean unlimited: the very first tick is refused and the
    // prompt names 0.
    expectEveryPathRefused(*this, driver_, library_, 0, 0);
}

TEST_F(QMPickerTest, APhotoChosenInOneAlbumIsTickedInEveryAlbumHoldingIt)
{
    // The second roll photo is also the first member of A, so the same photo is item 2 in the roll
    // and item 1 in A.
    const QList<ALAsset> roll = PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 3);
    const QString a = ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("A"));
    ALAssetsLibrary::addMember(a, roll.at(1));
    PhotoLibraryFixture::addPhoto(a, QStringLiteral("only-a.png"));
    QMImagePickerController* picker = openLoaded(9);
    ASSERT_EQ(picker->selectAssetsGroup()->name(), QStringLiteral("相机胶卷"));
    // Kept because the counts per album are stored under this ID, and the roll is no longer the
    // shown album when it is needed again.
    const QString rollID = picker->selectAssetsGroup()->persistentID();
    ASSERT_TRUE(check(picker, 2));
    EXPECT_EQ(picker->assetsGroupsView()->selectedAssetCount().value(rollID), 1);

    ASSERT_TRUE(driver_.tap(picker->titleButton()));
    EXPECT_TRUE(picker->showsAssetsGroupSelection());
    // Row 0 is the camera roll and row 1 is A. Choosing a row switches the grid and closes the
    // drop-down in one step.
    picker->assetsGroupsView()->tableView()->tapRowAtIndexPath(IndexPath::forRow(1, 0));
    ASSERT_EQ(picker->selectAssetsGroup()->name(), QStringLiteral("A"));
    EXPECT_FALSE(picker->showsAssetsGroupSelection());
    EXPECT_TRUE(cellAt(picker, 1)->isSelected());
    EXPECT_FALSE(cellAt(picker, 2)->isSelected());
    // Unticking in A takes back the choice made in the roll. The count is taken off the roll,
    // where the photo was chosen, and its key disappears instead of staying at 0.
    ASSERT_TRUE(check(picker, 1));
    EXPECT_TRUE(picker->selectedAssetArray().isEmpty());
    EXPECT_FALSE(picker->assetsGroupsView()->selectedAssetCount().contains(rollID));
}

TEST_F(QMPickerTest, TheFinishButtonCountsTheSelection)
{
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 3);
    QMImagePickerController* picker = openLoaded(9);
    // With nothing chosen the finish button is hidden, while the preview button stays in place but
    // disabled.
    EXPECT_FALSE(ScreenDriver::isShown(picker->finishButton()));
    EXPECT_FALSE(picker->previewButton()->isEnabled());
    ASSERT_TRUE(check(picker, 1));
    ASSERT_TRUE(check(picker, 3));
    EXPECT_TRUE(ScreenDriver::isShown(picker->finishButton()));
    EXPECT_EQ(ScreenDriver::textOf(picker->finishLabel()), QStringLiteral("下一步(2)"));
    EXPECT_TRUE(picker->previewButton()->isEnabled());
    // The button ends 10 points short of the view's right edge while it shows a count.
    EXPECT_DOUBLE_EQ(picker->finishButton()->frame().right(), picker->view()->width() - 10);
    // Taking both ticks back must restore the starting state, not leave a button that counts zero.
    ASSERT_TRUE(check(picker, 1));
    ASSERT_TRUE(check(picker, 3));
    EXPECT_FALSE(ScreenDriver::isShown(picker->finishButton()));
    EXPECT_FALSE(picker->previewButton()->isEnabled());
}

TEST_F(QMPickerTest, APresetSelectionShowsItsCountOnceTheAlbumsLoad)
{
    const QList<ALAsset> photos = PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 3);
    const QString rollID = ALAssetsLibrary::savedPhotosID();
    // The first round passes the entries as built, the second passes them through an archive; both
    // must restore the same ticks and counts.
    for (bool archived : {false, true}) {
        QList<QMAssets> preset;
        for (int i : {0, 2}) {
            QMAssets entry;
            // The album count is looked up by this ID, so an entry needs it as well as the photo's
            // URL.
            entry.groupPropertyID = rollID;
            entry.assetPropertyURL = photos.at(i).assetURL();
            // Kept as archives across a restart of the client.
            preset << (archived ? QMAssets::unarchive(entry.archivedData()).value() : entry);
        }
        QMImagePickerController* picker = openLoaded(9, preset);
        EXPECT_EQ(ScreenDriver::textOf(picker->finishLabel()), QStringLiteral("下一步(2)")) << archived;
        EXPECT_EQ(picker->assetsGroupsView()->selectedAssetCount().value(rollID), 2) << archived;
        // Photos 0 and 2 of the list sit at items 1 and 3, after the camera cell.
        EXPECT_TRUE(cellAt(picker, 1)->isSelected()) << archived;
        EXPECT_TRUE(cellAt(picker, 3)->isSelected()) << archived;
        // Closes this picker so that the next round opens a new one from its own preset.
        host->dismissViewController(false);
    }
}

TEST_F(QMPickerTest, FinishingSendsTheEntriesInSelectionOrderAndTheOriginalSwitch)
{
    const QList<ALAsset> photos = PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 3);
    // The round with the switch on comes first, so the second also shows that a newly opened
    // picker starts with it off.
    for (bool original : {true, false}) {
        QMImagePickerController* picker = openLoaded(9);
        // Ticked as 3, then 1, so that selection order differs from grid order and sorted results
        // would be noticed.
        ASSERT_TRUE(check(picker, 3));
        ASSERT_TRUE(check(picker, 1));
        if (original) {
            ASSERT_TRUE(driver_.tap(picker->selectButton()));
        }
        ASSERT_TRUE(driver_.tap(picker->finishButton()));
        ASSERT_EQ(host->results.size(), 1);
        EXPECT_EQ(urls(host->results.first()),
                  (QStringList{photos.at(2).assetURL().toString(), photos.at(0).assetURL().toString()}));
        EXPECT_EQ(host->sources.first(), original);
        // Emptied so that the next round again finds exactly one result, at the front.
        host->results.clear();
        host->sources.clear();
    }
}

TEST_F(QMPickerTest, TheCameraDeliversTheSelectionWithTheNewPhotoSavedIntoTheShownAlbum)
{
    library_.provideCamera();
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 1);
    const QString a = ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("A"));
    PhotoLibraryFixture::addPhotos(a, QStringLiteral("a"), 3);
    QMImagePickerController* picker = openLoaded(9);
    // Moves to A first, because the album shown when the photo is taken is the one it is filed
    // into.
    picker->assetsGroupsView()->tableView()->tapRowAtIndexPath(IndexPath::forRow(1, 0));
    ASSERT_EQ(picker->selectAssetsGroup()->name(), QStringLiteral("A"));
    ASSERT_TRUE(check(picker, 1));
    ASSERT_TRUE(check(picker, 2));
    ASSERT_TRUE(driver_.tap(cellAt(picker, 0)->photoButton()));
    ASSERT_TRUE(pumpUntil([&] { return driver_.findControlByText(QStringLiteral("拍照")) != nullptr; }));
    ASSERT_TRUE(driver_.tap(QStringLiteral("拍照")));
    // The confirming step is taken if the camera offers it; the test does not depend on its being
    // there.
    if (driver_.findControlByText(QStringLiteral("使用照片"))) {
        ASSERT_TRUE(driver_.tap(QStringLiteral("使用照片")));
    }
    ASSERT_TRUE(pumpUntil([&] { return !host->results.isEmpty(); }));
    const QList<QMAssets> delivered = host->results.first();
    // Two ticked photos and the new one make three. The new one comes last and carries the same
    // album ID as those ticked in A.
    ASSERT_EQ(delivered.size(), 3);
    EXPECT_EQ(delivered.at(2).groupPropertyID, delivered.at(0).groupPropertyID);
    // Filed into A: four items there now.
    ALAssetsLibrary library;
    // Starts below zero so that the wait can tell "not reported yet" from an album with no items.
    // The closing report has a null group and leaves the value alone.
    int inA = -1;
    library.enumerateGroupsWithTypes(ALAssetsGroup::TypeAlbum, [&](const ALAssetsGroupRef& g, bool*) {
        if (g)
            inA = g->numberOfAssets();
    }, {});
    ASSERT_TRUE(pumpUntil([&] { return inA >= 0; }));
    // Three photos were added to A, and the shot makes four.
    EXPECT_EQ(inA, 4);
}

TEST_F(QMPickerTest, CancellingTheCameraKeepsTheSelection)
{
    library_.provideCamera();
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 2);
    QMImagePickerController* picker = openLoaded(9);
    ASSERT_TRUE(check(picker, 1));
    ASSERT_TRUE(driver_.tap(cellAt(picker, 0)->photoButton()));
    // The shutter button shows that the camera is up; looking for its cancel button before that
    // could find nothing.
    ASSERT_TRUE(pumpUntil([&] { return driver_.findControlByText(QStringLiteral("拍照")) != nullptr; }));
    // The camera's own "取消", not the picker's.
    UIView* cameraCancel = driver_.findFirst([](UIView* v) {
        if (ScreenDriver::textOf(v) != QStringLiteral("取消") || !v->isControl())
            return false;
        // Both screens have a control with this text, so the text alone is not enough. The walk up
        // the parent controllers accepts the one that lies inside a UIImagePickerController.
        for (UIViewController* c = v->enclosingViewController(); c; c = c->parentViewController()) {
            if (qobject_cast<UIImagePickerController*>(c))
                return true;
        }
        return false;
    });
    ASSERT_TRUE(driver_.tap(cameraCancel));
    // Waits until the camera has left, since a result or cancel sent on its way out would come by
    // then.
    ASSERT_TRUE(pumpUntil([&] { return driver_.findControlByText(QStringLiteral("拍照")) == nullptr; }));
    EXPECT_EQ(picker->selectedAssetArray().size(), 1);
    EXPECT_TRUE(host->results.isEmpty());
    // Leaving the camera is not leaving the picker, so the host hears of no cancel.
    EXPECT_EQ(host->cancels, 0);
}

TEST_F(QMPickerTest, AFailedSaveShowsAPromptAndKeepsTheSelection)
{
    library_.provideCamera();
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 2);
    QMImagePickerController* picker = openLoaded(9);
    ASSERT_TRUE(check(picker, 1));
    // Access is withdrawn after the photos have loaded and one is ticked, so that the save is what
    // gets refused.
    PhotoLibraryFixture::setStatus(ALAssetsLibrary::Denied);
    ASSERT_TRUE(driver_.tap(cellAt(picker, 0)->photoButton()));
    ASSERT_TRUE(pumpUntil([&] { return driver_.findControlByText(QStringLiteral("拍照")) != nullptr; }));
    ASSERT_TRUE(driver_.tap(QStringLiteral("拍照")));
    if (driver_.findControlByText(QStringLiteral("使用照片"))) {
        ASSERT_TRUE(driver_.tap(QStringLiteral("使用照片")));
    }
    ASSERT_TRUE(pumpUntil([] { return !promptText().isEmpty(); }));
    EXPECT_EQ(promptText(), QStringLiteral("照片保存失败"));
    // The failed shot is not added and nothing is delivered; the user keeps the earlier tick and
    // can go on.
    EXPECT_EQ(picker->selectedAssetArray().size(), 1);
    EXPECT_TRUE(host->results.isEmpty());
}

TEST_F(QMPickerTest, ATakenPhotoIsSavedEvenWhenThePickerIsGone)
{
    library_.provideCamera();
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 1);
    QMImagePickerController* picker = openLoaded(9);
    ASSERT_TRUE(driver_.tap(cellAt(picker, 0)->photoButton()));
    ASSERT_TRUE(pumpUntil([&] { return driver_.findControlByText(QStringLiteral("拍照")) != nullptr; }));
    ASSERT_TRUE(driver_.tap(QStringLiteral("拍照")));
    if (driver_.findControlByText(QStringLiteral("使用照片"))) {
        ASSERT_TRUE(driver_.tap(QStringLiteral("使用照片")));
    }
    // The picker is dismissed without waiting for the save, and flushDeletes carries out its
    // pending deletion. The save must therefore not depend on the picker being alive.
    host->dismissViewController(false);
    flushDeletes();
    // One photo was there at the start, so two means that the shot arrived.
    EXPECT_TRUE(pumpUntil([] { return PhotoLibraryStore::savedPhotos().size() == 2; }));
    // Leaves time for a late delivery, which must not reach the host once the picker has been
    // dismissed.
    pump(30);
    EXPECT_TRUE(host->results.isEmpty());
}

TEST_F(QMPickerTest, PreviewOpensWithThePhotosFoundOrSaysNoneCanBeRead)
{
    const QList<ALAsset> photos = PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 2);
    // This URL matches no photo in the library, as when a chosen photo has since been deleted.
    QMAssets gone;
    gone.assetPropertyURL = QUrl(QStringLiteral("assets-library://asset/asset.PNG?id=GONE&ext=PNG"));
    QMAssets found;
    found.assetPropertyURL = photos.at(1).assetURL();
    QMImagePickerController* picker = openLoaded(9, {gone});
    // Preview can be tapped because the preset counts as a selection, even though its photo cannot
    // be found; that comes out during the lookup.
    ASSERT_TRUE(driver_.tap(picker->previewButton()));
    ASSERT_TRUE(pumpUntil([] { return !promptText().isEmpty(); }));
    EXPECT_EQ(promptText(), QStringLiteral("所选照片无法读取"));
    EXPECT_EQ(driver_.find<QMPhotoBrowser>(), nullptr);
    clearPrompt();
    host->dismissViewController(false);

    picker = openLoaded(9, {gone, found});
    ASSERT_TRUE(driver_.tap(picker->previewButton()));
    ASSERT_TRUE(pumpUntil([&] { return driver_.find<QMPhotoBrowser>() != nullptr; }));
    auto* browser = driver_.find<QMPhotoBrowser>();
    // Two entries were chosen but one is found, so the page count is of readable photos: 1/1 and
    // not 1/2.
    EXPECT_EQ(ScreenDriver::textOf(browser->numberLabel()), QStringLiteral("1/1"));
    EXPECT_TRUE(browser->checkButton()->isSelected());
}

TEST_F(QMPickerTest, CancelIsReportedToTheDelegate)
{
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 1);
    // The returned picker is not needed; the call puts it on screen and waits for it to load.
    openLoaded(9);
    ASSERT_TRUE(driver_.tap(QStringLiteral("取消")));
    EXPECT_EQ(host->cancels, 1);
}

TEST_F(QMPickerTest, TheGridWithTheDropDownOpen)
{
    // Four colours are dealt out by i % 4, so photos 4 to 6 repeat the first three and
    // neighbouring cells can be told apart in the pictures.
    const QList<QColor> colours{QColor(0xe5, 0x73, 0x73), QColor(0x64, 0xb5, 0xf6), QColor(0x81, 0xc7, 0x84),
                                QColor(0xff, 0xd5, 0x4f)};
    for (int i = 0; i < 7; ++i)
        PhotoLibraryFixture::addPhoto({}, QStringLiteral("p%1.png").arg(i), {200, 200}, colours.at(i % 4));
    const QString a = ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("工作照片"));
    PhotoLibraryFixture::addPhoto(a, QStringLiteral("w.png"), {200, 150}, colours.at(1));
    QMImagePickerController* picker = openLoaded(9);
    ASSERT_TRUE(check(picker, 2));
    ASSERT_TRUE(check(picker, 5));
    ScreenDriver::screenshot(QStringLiteral("photos-qm-grid.png"));
    ASSERT_TRUE(driver_.tap(picker->titleButton()));
    // When open, the list starts at the top of its parent; after closing it has moved up until its
    // lower edge is at or above the parent's top, which the last check on it allows 1 point for.
    EXPECT_DOUBLE_EQ(picker->assetsGroupsView()->frame().top(), 0);
    ScreenDriver::screenshot(QStringLiteral("photos-qm-grid-dropdown.png"));
    // Row 0 is the camera roll, where both ticks were made, so its mark has to be visible.
    auto* row = qobject_cast<QMAssetsGroupCell*>(
        picker->assetsGroupsView()->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->checkImageView()->isHidden());
    // The strip over the bars closes it.
    ASSERT_TRUE(driver_.tap(picker->touchButton()));
    EXPECT_FALSE(picker->showsAssetsGroupSelection());
    EXPECT_LT(picker->assetsGroupsView()->frame().bottom(), 1);
    picker->collectionView()->tapItemAtIndexPath(IndexPath::forItem(2, 0));
    ASSERT_NE(driver_.find<QMPhotoBrowser>(), nullptr);
    ScreenDriver::screenshot(QStringLiteral("photos-qm-browser.png"));
}

} // namespace
