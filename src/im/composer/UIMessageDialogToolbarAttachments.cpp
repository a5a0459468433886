// The chat bar's "more" panel and what it brings in: camera and album
// pictures, videos and a chosen position.
#include "im/composer/UIMessageDialogToolbar.h"

#include "device/CameraDevice.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/cells/UIMoreCollectionView.h"
#include "toolkit/look/UIImageCompress.h"
#include "toolkit/sheets/UIAlterUtil.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ImageCache.h"
#include "ui/UIApplication.h"
#include "ui/UINavigationController.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QThreadPool>
#include <atomic>

namespace {

// Shared by cameraKey and albumKey, so a camera key and an album key made in the same second still
// differ. It is atomic, so two threads never draw the same number. Both callers use pre-increment,
// so the first key carries 1.
std::atomic<unsigned> pictureSequence{0};

// The date as the phone describes it: "2026-12-14 12:00:00 +0000".
QString dateText()
{
    // UTC is read because the suffix is fixed text: local time under "+0000" would be wrong. The
    // text stops at whole seconds, which is why the keys need a counter as well.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

// `left` counts the entries after the first one: three picked files give 2 and "正在发送，剩余2个", a
// single file gives 0 and the text without a number.
QString sendingText(qsizetype left)
{
    return left > 0 ? QStringLiteral("正在发送，剩余%1个").arg(left) : QStringLiteral("正在发送");
}

} // namespace

QString UIMessageDialogToolbar::cameraKey()
{
    // The first key of a process looks like "mdvc_2026-12-14 12:00:00 +0000-1.jpg". Chaining arg()
    // works here because the date text holds no percent sign that a later arg() could fill.
    return QStringLiteral("mdvc_%1-%2.jpg").arg(dateText()).arg(++pictureSequence);
}

QString UIMessageDialogToolbar::albumKey(int index)
{
    // With index 2 and the counter at 5 the key ends in "_2-5.jpg". The index alone would repeat
    // with the next pick; the counter keeps the keys apart.
    return QStringLiteral("mdvc_%1_%2-%3.jpg").arg(dateText()).arg(index).arg(++pictureSequence);
}

// --- The panel: three tiles, drawn, sized and highlighted by the panel itself.

int UIMessageDialogToolbar::numberOfItemsInSection(UICollectionView*, int) { return 3; }

UICollectionViewCell* UIMessageDialogToolbar::cellForItemAtIndexPath(UICollectionView*, const IndexPath& indexPath)
{
    // The panel is passed as its own collection view and the caller's argument is ignored. This
    // and the four forwards below call through moreView(), so the panel must exist by then.
    return moreView()->cellForItemAtIndexPath(moreView(), indexPath);
}

void UIMessageDialogToolbar::didHighlightItemAtIndexPath(UICollectionView*, const IndexPath& indexPath)
{
    moreView()->didHighlightItemAtIndexPath(moreView(), indexPath);
}

void UIMessageDialogToolbar::didUnhighlightItemAtIndexPath(UICollectionView*, const IndexPath& indexPath)
{
    moreView()->didUnhighlightItemAtIndexPath(moreView(), indexPath);
}

QSizeF UIMessageDialogToolbar::sizeForItemAtIndexPath(UICollectionView*, UICollectionViewLayout* layout,
                                                      const IndexPath& indexPath)
{
    return moreView()->sizeForItemAtIndexPath(moreView(), layout, indexPath);
}

QMarginsF UIMessageDialogToolbar::insetForSectionAtIndex(UICollectionView*, UICollectionViewLayout* layout, int section)
{
    return moreView()->insetForSectionAtIndex(moreView(), layout, section);
}

void UIMessageDialogToolbar::didSelectItemAtIndexPath(UICollectionView*, const IndexPath& indexPath)
{
    // The rows follow the tile order of moreTiles() (拍照, 相册, 位置) and the 3 of
    // numberOfItemsInSection; a change to one needs the others changed too.
    switch (indexPath.row) {
    case 0: takePhoto(); break;
    case 1: selectPhoto(); break;
    case 2: showLocationAction(); break;
    default: break;
    }
}

// --- Camera.

void UIMessageDialogToolbar::takePhoto()
{
    // Only the two refusing states end here, with a hint to the user; any other state goes on to
    // the picker. The check comes before the one for a parent controller, so the hint does not
    // depend on having one.
    const auto status = CameraDevice::authorizationStatus();
    if (status == CameraDevice::Restricted || status == CameraDevice::Denied) {
        UIAlterUtil::sharedManager().showCamraAlterView();
        return;
    }
    if (!parentViewController)
        return;
    auto* picker = new UIImagePickerController;
    picker->setAllowsEditing(false);
    picker->setDelegate(this);
    picker->setSourceType(UIImagePickerController::SourceType::Camera);
    parentViewController->presentViewController(picker, true);
}

void UIMessageDialogToolbar::imagePickerController(UIImagePickerController* picker, const UIImagePickerInfo& info)
{
    if (info.mediaType != QLatin1String(UIImagePickerController::kMediaTypeImage) || info.originalImage.isNull())
        return;
    const QString key = cameraKey();
    // The data goes to the cache before the picker is dismissed, because the delegate receives
    // nothing but the key and has to find the picture under it.
    ImageCache::sharedImageCache().storeData(UIImageCompress::compressImage(info.originalImage), key);
    // The dismissal may finish after the bar is destroyed; the guarded pointer is then null and
    // nothing is sent. The delegate is read at that moment too, not when the picture was taken.
    QPointer<UIMessageDialogToolbar> self(this);
    picker->dismissViewController(true, [self, key] {
        if (self && self->delegate)
            self->delegate->sendMsgFile(key, 1, QStringLiteral("0"));
    });
}

void UIMessageDialogToolbar::imagePickerControllerDidCancel(UIImagePickerController* picker)
{
    picker->dismissViewController(true);
}

// --- Album.

void UIMessageDialogToolbar::selectPhoto()
{
    if (!parentViewController)
        return;
    const QPointer<UIMessageDialogToolbar> self(this);
    // The picker is told of kMaxPictures (9); the handler of its answer does not count the
    // pictures again. Both callbacks hold the bar weakly, as it may go while the album is open.
    UIViewController* picker = PhotoRoutes::makeAlbumListPicker(
        {1, 0, kMaxPictures},
        [self](UIViewController* shown, const QList<ALAsset>& assets) {
            if (self)
                self->imagePickerController(shown, assets);
        },
        [self](UIViewController* shown) {
            if (self)
                self->imagePickerControllerDidCancel(shown);
        });
    if (!picker)
        return;
    parentViewController->presentViewController(new UIPopNavigationViewController(picker), true, [] {
        UIApplication::sharedApplication().setStatusBarStyle(UIApplication::StatusBarStyle::Default);
    });
}

void UIMessageDialogToolbar::imagePickerControllerDidCancel(UIViewController* picker)
{
    // selectPhoto presents the picker inside a navigation controller, so that container is what
    // must be dismissed. A picker without one is dismissed itself. The path for picked files
    // closes the album through this method too.
    UIViewController* shown = picker->navigationController() ? static_cast<UIViewController*>(picker->navigationController())
                                                              : picker;
    shown->dismissViewController(true);
}

void UIMessageDialogToolbar::imagePickerController(UIViewController* picker, const QList<ALAsset>& assets)
{
    // Ties a picture to the key already promised in `entries`, so the worker stores it under
    // exactly that name.
    struct Photo {
        ALAssetRepresentation representation;
        QString key;
    };
    // Holds photos and videos together in pick order: photo, video, photo gives a key, a map, a
    // key. `photos` holds just the ones that need writing.
    QVariantList entries;
    QList<Photo> photos;
    for (int i = 0; i < assets.size(); ++i) {
        const ALAsset& asset = assets.at(i);
        const ALAssetRepresentation representation = asset.defaultRepresentation();
        if (asset.valueForProperty(QString::fromLatin1(ALAsset::kPropertyType)).toString()
            == QLatin1String(ALAsset::kTypePhoto)) {
            // The key is fixed before its file exists, so the list is complete at once and the
            // slow writing can follow. The index is the place in the whole pick, videos included.
            const QString key = albumKey(i);
            photos.append({representation, key});
            entries.append(key);
        } else {
            // A video is neither read nor compressed here: its address, the type and its size as
            // text stand in for it, which is how a receiver can tell it from a photo's plain key.
            entries.append(QVariantMap{{"url", representation.url().toString()},
                                       {"type", QStringLiteral("video")},
                                       {"size", QString::number(representation.size())}});
        }
    }
    // The album closes even when nothing was picked; the wait view below starts only when there is
    // something to send.
    imagePickerControllerDidCancel(picker);
    if (entries.isEmpty())
        return;
    WaitViewUtil::startLoading();
    WaitViewUtil::sharedWaitView()->updateText(sendingText(entries.size() - 1));
    // The receiver is taken now, so pictures written after the chat closed still go.
    const auto receiver = delegate ? delegate->pickedFilesReceiver() : std::function<void(const QVariantList&)>();
    // With videos alone there is no file to write, so the entries are handed over at once and
    // pendingWrites_ stays untouched. It counts picks, not pictures: five photos in one pick raise
    // it by 1.
    if (photos.isEmpty()) {
        handPicked(entries, receiver, this);
        return;
    }
    // Compressing is slow: it runs off the main thread, in pick order, and
    // the first picture goes out once every file is complete.
    ++pendingWrites_;
    // The worker merely carries this pointer along. It is read again on the main thread, where the
    // bar is destroyed, so the test and the use cannot be split by a deletion.
    QPointer<UIMessageDialogToolbar> self(this);
    QThreadPool::globalInstance()->start([self, photos, entries, receiver] {
        ImageCache& cache = ImageCache::sharedImageCache();
        for (const Photo& photo : photos)
            cache.storeData(UIImageCompress::compressImage(UIImage(photo.representation.fullScreenImage())), photo.key);
        // Posted to the application object and not to the bar: a call queued for a destroyed
        // object is dropped, and the pictures of a closed chat would be lost with it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, entries, receiver] {
                if (self)
                    --self->pendingWrites_;
                handPicked(entries, receiver, self);
            },
            Qt::QueuedConnection);
    });
}

// The receiver captured at pick time wins. The bar's current delegate is asked only when there was
// none, and with neither the entries are dropped.
void UIMessageDialogToolbar::handPicked(const QVariantList& entries,
                                        const std::function<void(const QVariantList&)>& receiver,
                                        const QPointer<UIMessageDialogToolbar>& bar)
{
    if (receiver)
        receiver(entries);
    else if (bar && bar->delegate)
        bar->delegate->sendMsgFiles(entries);
}

// --- Position.

void UIMessageDialogToolbar::showLocationAction()
{
    // The map is pushed rather than presented, so it needs a navigation controller; without one
    // the tile does nothing.
    UINavigationController* navigation = parentViewController ? parentViewController->navigationController() : nullptr;
    if (!navigation)
        return;
    auto* picker = new MPKMapViewController;
    picker->delegate = this;
    navigation->pushViewController(picker, true);
}

void UIMessageDialogToolbar::didSelectionLocation(const MKLBSLocationModel& location)
{
    if (!delegate)
        return;
    // Address and name are filled in by a single arg() call, so a "%1" or "%2" inside the address
    // is not taken for a placeholder. They are joined by one blank.
    delegate->updateCurrentLocation({{"latitude", location.Lat},
                                     {"longitude", location.Lng},
                                     {"address", QStringLiteral("%1 %2").arg(location.Address, location.AddrName)},
                                     {"zoom", location.zoomLevel}});
}
