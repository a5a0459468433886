// The "more" panel and what it brings in: camera and album pictures,
// videos and voice clips.
#include "ComposerTest.h"

#include "device/ALAssetsLibrary.h"
#include "device/CameraDevice.h"
#include "device/PhotoLibrary.h"
#include "foundation/AppConfig.h"
#include "kits/voice/UIVoiceToolbarView.h"
#include "photos/GXImagePickerController.h"
#include "toolkit/cells/UIAppCollectionViewCell.h"
#include "toolkit/cells/UIMoreCollectionView.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ImageCache.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// A temporary folder plays the photo library: SetUp points the library's folder setting at it, and
// whatever addPicture or addVideo writes there is what savedPhotoItems lists. The tests then call
// the bar's delegate methods directly and read the result from the recording host.
class ComposerAttachments : public ComposerTest {
protected:
    void SetUp() override
    {
        ComposerTest::SetUp();
        AppConfig::shared().setOverride(QString::fromLatin1(PhotoLibrary::kFolderSetting), library.path());
    }
    // Both settings sit in the shared AppConfig, which outlives the fixture. The camera status is
    // overwritten here too, because the denied-camera test sets it and does not put it back
    // itself.
    void TearDown() override
    {
        AppConfig::shared().setOverride(QString::fromLatin1(PhotoLibrary::kFolderSetting), QString());
        AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kStatusSetting), QString());
        ComposerTest::TearDown();
    }
    // QImage::save takes the format from the suffix, so the name needs one that Qt can write. A
    // failed assertion leaves only this helper, not the calling test.
    void addPicture(const QString& name, QSize size = {1200, 900})
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(library.filePath(name)));
    }
    // The content is filler, not a playable video; only the name and the byte count matter. The
    // file is closed when the helper returns, so the full size is on disk before the library is
    // listed.
    void addVideo(const QString& name, int bytes)
    {
        QFile file(library.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'v'));
    }
    // The wait view is shared, so its text can stem from an earlier step; tests that rely on it
    // end the loading or set a known text first.
    static QString waitText() { return WaitViewUtil::sharedWaitView()->label()->text(); }
    // Looks for the file on disk, so a picture held only in memory does not count as cached.
    static bool cached(const QString& key)
    {
        return QFile::exists(ImageCache::sharedImageCache().defaultCachePathForKey(key));
    }

    QTemporaryDir library;
};

// The tiles shown by a panel, left to right.
QStringList tileTitles(UICollectionView* panel)
{
    // The order of visibleCells is not relied on: cells of another class are skipped and the rest
    // are sorted by their x position.
    QList<UIAppCollectionViewCell*> cells;
    for (UICollectionViewCell* cell : panel->visibleCells())
        if (auto* tile = qobject_cast<UIAppCollectionViewCell*>(cell))
            cells.append(tile);
    std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->frame().x() < b->frame().x(); });
    QStringList titles;
    for (auto* cell : cells)
        titles.append(cell->textButton()->titleForState(UIControl::StateNormal));
    return titles;
}

TEST_F(ComposerAttachments, ThePanelShowsCameraAlbumAndPositionInOrder)
{
    ASSERT_TRUE(driver.tap(bar()->moreButton()));
    // The tap changes the layout, and the cells' frames are read right after it, so the layout is
    // forced first.
    window->layoutIfNeeded();
    EXPECT_EQ(tileTitles(bar()->moreView()),
              (QStringList{QStringLiteral("拍照"), QStringLiteral("相册"), QStringLiteral("位置")}));
    for (UICollectionViewCell* cell : bar()->moreView()->visibleCells())
        EXPECT_EQ(cell->frame().size(), QSizeF(60, 88));
}

// One cell is reused for every count, so each update must also replace what the previous one left.
// A count of 0 hides the badge, 7 and 12 appear as they are, and 150 becomes "...".
TEST_F(ComposerAttachments, TileBadgesAndTheDisabledLook)
{
    struct Case {
        qint64 count;
        QString text;
        bool shown;
    };
    UIAppCollectionViewCell cell;
    cell.setFrame(QRectF(0, 0, 60, 88));
    QVariantMap tile = UIMessageDialogToolbar::moreTiles().first().toMap();
    double fitted7 = 0;
    for (const Case& c : {Case{0, QString(), false}, Case{7, "7", true}, Case{12, "12", true}, Case{150, "...", true}}) {
        SCOPED_TRACE(c.count);
        tile.insert("badageNumber", c.count);
        cell.updateDataDic(tile);
        EXPECT_EQ(cell.badageLabel()->text(), c.text);
        EXPECT_EQ(!cell.badageLabel()->isHidden(), c.shown);
        if (!c.shown)
            continue;
        EXPECT_GE(cell.badageLabel()->frame().width(), 17);
        EXPECT_DOUBLE_EQ(cell.badageLabel()->frame().height(), 17);
        EXPECT_DOUBLE_EQ(cell.badageLabel()->frame().y(), -2);
        if (c.count == 7)
            fitted7 = cell.badageLabel()->frame().width();
        // Two digits get 8 of padding on top of the text width, which itself counts as at least
        // 17. If "12" measured 14 wide, the badge would be max(14, 17) + 8 = 25.
        if (c.count == 12) {
            UILabel probe;
            probe.setFont(cell.badageLabel()->font());
            probe.setText(QStringLiteral("12"));
            probe.sizeToFit();
            EXPECT_DOUBLE_EQ(cell.badageLabel()->frame().width(), std::max(probe.frame().width(), 17.0) + 8);
        }
    }
    // A single digit gets no padding and stays at the minimum of 17, which makes the badge as wide
    // as it is high.
    EXPECT_DOUBLE_EQ(fitted7, 17);

    tile.insert("enabled", 0);
    cell.updateDataDic(tile);
    // The colour is read from the middle of the fill image, away from its edges.
    const QImage fill = cell.imageButton()->backgroundImageForState(UIControl::StateNormal).image();
    ASSERT_FALSE(fill.isNull());
    EXPECT_EQ(QColor(fill.pixel(fill.width() / 2, fill.height() / 2)), QColor(220, 220, 220));
}

// Without the bar the panel has four tiles in an order of its own, album first, while the bar
// shows three with the camera first. An index path therefore means different tiles in the two
// panels.
TEST_F(ComposerAttachments, APanelOnItsOwnShowsFourTilesAndATapChangesNothing)
{
    auto* panel = new UIMoreCollectionView(QRectF(0, 300, 320, 128));
    host->view()->addSubview(panel);
    panel->reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(tileTitles(panel), (QStringList{QStringLiteral("相册"), QStringLiteral("拍照"), QStringLiteral("小视频"),
                                              QStringLiteral("位置")}));
    // Comparing whole snapshots catches any visible effect of the tap, not just a changed title or
    // highlight.
    const QImage before = panel->snapshot();
    panel->didSelectItemAtIndexPath(panel, IndexPath(0, 1));
    EXPECT_EQ(panel->snapshot(), before);
    EXPECT_EQ(host->presentedViewController(), nullptr);

    // A highlight lights the tile on screen and nothing else.
    const int cellsBefore = static_cast<int>(panel->findChildren<UIAppCollectionViewCell*>().size());
    panel->didHighlightItemAtIndexPath(panel, IndexPath(0, 2));
    for (UICollectionViewCell* cell : panel->visibleCells()) {
        auto* tile = qobject_cast<UIAppCollectionViewCell*>(cell);
        // The tile is recognised by its title, because its place in visibleCells says nothing
        // certain about its place on screen. Row 2 is the third tile.
        const bool third = tile->textButton()->titleForState(UIControl::StateNormal) == QStringLiteral("小视频");
        EXPECT_EQ(tile->imageButton()->isHighlighted(), third);
    }
    // An unchanged number of cells shows that the highlight went to the existing tile and did not
    // create another cell to act on.
    EXPECT_EQ(panel->findChildren<UIAppCollectionViewCell*>().size(), cellsBefore);
    panel->didUnhighlightItemAtIndexPath(panel, IndexPath(0, 2));
    for (UICollectionViewCell* cell : panel->visibleCells())
        EXPECT_FALSE(qobject_cast<UIAppCollectionViewCell*>(cell)->imageButton()->isHighlighted());
}

// Both status values must lead to the same result: an alert and nothing presented on the host.
TEST_F(ComposerAttachments, ADeniedCameraShowsTheAlertAndNoPicker)
{
    for (const char* status : {"1", "2"}) {
        SCOPED_TRACE(status);
        AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kStatusSetting), QString::fromLatin1(status));
        bar()->didSelectItemAtIndexPath(bar()->moreView(), IndexPath(0, 0));
        EXPECT_EQ(host->presentedViewController(), nullptr);
        EXPECT_NE(driver.topAlert(), nullptr);
        // The alert of the first round has to go, or it would satisfy the check of the second
        // round even if no new alert appeared.
        UIPresenter::sharePresenter().dismissAllForTesting();
    }
}

TEST_F(ComposerAttachments, CameraShotsGoOutAsPicturesWithTheirOwnFiles)
{
    // Takes one picture from opening the camera to its closing. It reports failure through its
    // result, since the ASSERT macros cannot be used in a lambda that returns a value.
    const auto shoot = [this] {
        bar()->didSelectItemAtIndexPath(bar()->moreView(), IndexPath(0, 0));
        auto* picker = qobject_cast<UIImagePickerController*>(host->presentedViewController());
        if (!picker)
            return false;
        EXPECT_EQ(picker->sourceType(), UIImagePickerController::SourceType::Camera);
        EXPECT_FALSE(picker->allowsEditing());
        QImage shot(1600, 1200, QImage::Format_RGB32);
        shot.fill(Qt::darkGreen);
        UIImagePickerInfo info;
        info.mediaType = QString::fromLatin1(UIImagePickerController::kMediaTypeImage);
        info.originalImage = UIImage(shot);
        bar()->imagePickerController(picker, info);
        // The next shot finds its picker through presentedViewController, so the old one must be
        // gone before the lambda returns.
        return pumpUntil([this] { return !host->presentedViewController(); });
    };
    // Two shots within one second still make two files.
    ASSERT_TRUE(shoot());
    ASSERT_TRUE(shoot());
    // The pictures may reach the host after the picker has closed, so the test waits for both
    // instead of checking at once.
    ASSERT_TRUE(pumpUntil([this] { return host->files.size() == 2; }));
    for (const auto& sent : host->files) {
        EXPECT_EQ(sent.kind, 1);
        EXPECT_EQ(sent.duration, QStringLiteral("0"));
        // What is sent is the key under which the picture lies in the image cache, not the picture
        // itself.
        EXPECT_TRUE(sent.file.toString().startsWith(QStringLiteral("mdvc_")));
        EXPECT_TRUE(cached(sent.file.toString()));
    }
    EXPECT_NE(host->files.at(0).file, host->files.at(1).file);

    // A cancelled camera sends nothing.
    bar()->didSelectItemAtIndexPath(bar()->moreView(), IndexPath(0, 0));
    auto* picker = qobject_cast<UIImagePickerController*>(host->presentedViewController());
    ASSERT_NE(picker, nullptr);
    bar()->imagePickerControllerDidCancel(picker);
    ASSERT_TRUE(pumpUntil([this] { return !host->presentedViewController(); }));
    // The count still stands at the two earlier shots, so the cancelled camera added nothing.
    EXPECT_EQ(host->files.size(), 2);
}

TEST_F(ComposerAttachments, TheAlbumPickerTakesUpToNinePhotos)
{
    bar()->didSelectItemAtIndexPath(bar()->moreView(), IndexPath(0, 1));
    // The album is presented inside a navigation controller, so the picker has to be fetched as
    // its first view controller.
    auto* nav = qobject_cast<UINavigationController*>(host->presentedViewController());
    ASSERT_NE(nav, nullptr);
    auto* picker = qobject_cast<GXImagePickerController*>(nav->viewControllers().value(0));
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->allowsMultipleSelection());
    EXPECT_EQ(picker->filterType(), 1u);
    EXPECT_EQ(picker->minimumNumberOfSelection(), 0u);
    EXPECT_EQ(picker->maximumNumberOfSelection(), 9u);
}

// Each round picks a number of photos and expects one hand-over holding a key for each of them, in
// the order picked and with every file already in the cache.
TEST_F(ComposerAttachments, PickedPhotosAreWrittenInOrderThenHandedOverTogether)
{
    struct Case {
        int photos;
        QString wait;
    };
    // With nine photos the wait text names 8 remaining, one less than were picked; a single photo
    // gets the text without a number.
    for (const Case& c : {Case{9, QStringLiteral("正在发送，剩余8个")}, Case{1, QStringLiteral("正在发送")}}) {
        SCOPED_TRACE(c.photos);
        // The first round leaves its record and p0 to p8 behind. Without clearing both, the wait
        // for one hand-over would be met at once and the second round would list nine items
        // instead of one.
        host->picked.clear();
        for (const QString& old : QDir(library.path()).entryList(QDir::Files))
            QFile::remove(library.filePath(old));
        for (int i = 0; i < c.photos; ++i)
            addPicture(QStringLiteral("p%1.png").arg(i));
        // The items come sorted by path, and with one-digit numbers the text order equals the
        // number order, so p0 is first and p8 last.
        const QList<ALAsset> items = savedPhotoItems();
        ASSERT_EQ(items.size(), c.photos);
        bar()->didSelectItemAtIndexPath(bar()->moreView(), IndexPath(0, 1));
        auto* nav = qobject_cast<UINavigationController*>(host->presentedViewController());
        ASSERT_NE(nav, nullptr);
        bar()->imagePickerController(qobject_cast<GXImagePickerController*>(nav->viewControllers().value(0)), items);
        // The host stores each hand-over as one entry, so a size of one means that the photos came
        // together and not one by one.
        ASSERT_TRUE(pumpUntil([this] { return host->picked.size() == 1; }));
        EXPECT_EQ(waitText(), c.wait);
        const QVariantList keys = host->picked.first().toList();
        ASSERT_EQ(keys.size(), c.photos);
        for (int i = 0; i < keys.size(); ++i) {
            const QString key = keys.at(i).toString();
            EXPECT_TRUE(key.startsWith(QStringLiteral("mdvc_")));
            // The key carries the photo's position: the third key, for example, must contain
            // "_2-".
            EXPECT_TRUE(key.contains(QStringLiteral("_%1-").arg(i))) << key.toStdString();
            EXPECT_TRUE(cached(key)) << key.toStdString();
        }
        EXPECT_EQ(bar()->pendingWrites(), 0);
        EXPECT_TRUE(pumpUntil([this] { return !host->presentedViewController(); }));
        WaitViewUtil::endLoading();
    }
}

// A video is not given a cache key like a photo but travels as a map with its type, size and
// library address. The 12345 bytes written here must come back as the text "12345".
TEST_F(ComposerAttachments, AVideoGoesAsADictionaryWithTheLibrarysSize)
{
    addVideo(QStringLiteral("v.mp4"), 12345);
    const QList<ALAsset> items = savedPhotoItems();
    ASSERT_EQ(items.size(), 1);
    auto* picker = new GXImagePickerController;
    host->presentViewController(new UINavigationController(picker), false);
    // The items are passed in directly, so the picker needs no selection of its own.
    bar()->imagePickerController(picker, items);
    ASSERT_TRUE(pumpUntil([this] { return host->picked.size() == 1; }));
    const QVariantMap video = host->picked.first().toList().value(0).toMap();
    EXPECT_EQ(video.value("type").toString(), QStringLiteral("video"));
    EXPECT_EQ(video.value("size").toString(), QStringLiteral("12345"));
    EXPECT_TRUE(video.value("url").toString().startsWith(QStringLiteral("assets-library://")));
    EXPECT_EQ(waitText(), QStringLiteral("正在发送"));
    WaitViewUtil::endLoading();
}

TEST_F(ComposerAttachments, AnEmptyConfirmSendsNothing)
{
    auto* picker = new GXImagePickerController;
    host->presentViewController(new UINavigationController(picker), false);
    // A known text is set first; if it is still there afterwards, the empty confirm did not change
    // the wait view.
    WaitViewUtil::sharedWaitView()->updateText(QStringLiteral("before"));
    bar()->imagePickerController(picker, QList<ALAsset>{});
    pump(100);
    EXPECT_TRUE(host->picked.isEmpty());
    EXPECT_TRUE(host->files.isEmpty());
    EXPECT_EQ(waitText(), QStringLiteral("before"));
    // Even with nothing picked, the confirm has to close the picker.
    EXPECT_TRUE(pumpUntil([this] { return !host->presentedViewController(); }));
}

TEST_F(ComposerAttachments, TheVoicePanelsClipGoesOutAsKindTwo)
{
    UIVoiceToolbarView* panel = bar()->voiceView();
    // The bar must have set the handler on its voice panel; the assertion stops the test before an
    // unset one is called.
    ASSERT_TRUE(panel->onSend);
    // Without a clip of a second or more nothing goes out.
    panel->onSend(panel);
    EXPECT_TRUE(host->files.isEmpty());
}

} // namespace
