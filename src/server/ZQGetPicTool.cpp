/*
 * Lets the user pick one picture and hands it with a file suffix to the delegate. Each of the
 * three entry points remembers the presenting screen; takePhotoAtCurrentView asks through an
 * action sheet first, the two others go directly to openPicker. The picker reports back to this
 * object, which passes the picture on and then dismisses the picker. Presenting and dismissing
 * both end in restoreBars. The screen is held through a QPointer, so the tool does not keep it
 * alive.
 */
#include "server/ZQGetPicTool.h"

#include "ui/UIApplication.h"
#include "ui/UIImage.h"
#include "ui/UINavigationController.h"
#include "ui/UIViewController.h"

#include <QFileInfo>

namespace {

const QString kTakePhoto = QStringLiteral("拍照");
const QString kFromLibrary = QStringLiteral("从相册选择");
const QString kCancel = QStringLiteral("取消");
const QString kCameraSuffix = QStringLiteral("jpg");

} // namespace

ZQGetPicTool::ZQGetPicTool() = default;

ZQGetPicTool::~ZQGetPicTool() = default;

ZQGetPicToolDelegate* ZQGetPicTool::delegate() const
{
    return delegate_.get();
}

void ZQGetPicTool::setDelegate(ZQGetPicToolDelegate* delegate)
{
    delegate_.set(delegate);
}

UIViewController* ZQGetPicTool::presentViewController() const
{
    return presentViewController_;
}

bool ZQGetPicTool::isAllowSelectLib() const
{
    return isAllowSelectLib_;
}

void ZQGetPicTool::setIsAllowSelectLib(bool allow)
{
    isAllowSelectLib_ = allow;
}

bool ZQGetPicTool::camera() const
{
    return camera_;
}

void ZQGetPicTool::takePhotoAtCurrentView(UIViewController* presentViewController)
{
    presentViewController_ = presentViewController;
    // Kept in a field because actionSheet later reads the button indexes by it: with a camera and
    // the library allowed, the camera is 0 and the library 1; without a camera the library is 0.
    camera_ = UIImagePickerController::isSourceTypeAvailable(UIImagePickerController::SourceType::Camera);
    if (!camera_ && !isAllowSelectLib_)
        return;
    QStringList buttons;
    if (camera_)
        buttons.append(kTakePhoto);
    if (isAllowSelectLib_)
        buttons.append(kFromLibrary);
    auto* sheet = new UIActionSheet(QString(), this, kCancel, QString(), buttons);
    sheet->showInView(presentViewController ? presentViewController->view() : nullptr);
}

void ZQGetPicTool::getCameraPictureInView(UIViewController* presentViewController)
{
    presentViewController_ = presentViewController;
    if (UIImagePickerController::isSourceTypeAvailable(UIImagePickerController::SourceType::Camera))
        openPicker(UIImagePickerController::SourceType::Camera);
}

void ZQGetPicTool::selectExistingPictureInView(UIViewController* presentViewController)
{
    presentViewController_ = presentViewController;
    if (UIImagePickerController::isSourceTypeAvailable(UIImagePickerController::SourceType::PhotoLibrary))
        openPicker(UIImagePickerController::SourceType::PhotoLibrary);
}

void ZQGetPicTool::actionSheet(UIActionSheet*, int buttonIndex)
{
    if (camera_) {
        // The library sits at index 1 only when its button was added, so the flag is tested along
        // with the index.
        if (buttonIndex == 0)
            openPicker(UIImagePickerController::SourceType::Camera);
        else if (buttonIndex == 1 && isAllowSelectLib_)
            openPicker(UIImagePickerController::SourceType::PhotoLibrary);
    } else if (buttonIndex == 0) {
        openPicker(UIImagePickerController::SourceType::PhotoLibrary);
    }
}

void ZQGetPicTool::imagePickerController(UIImagePickerController* picker, const UIImagePickerInfo& info)
{
    if (ZQGetPicToolDelegate* delegate = delegate_.get()) {
        QString suffix = kCameraSuffix;
        if (picker->sourceType() != UIImagePickerController::SourceType::Camera && !info.referenceURL.isEmpty())
            suffix = QFileInfo(info.referenceURL.path()).suffix();
        // The cropped picture is preferred; the original goes out when the picker gave no edited
        // one.
        delegate->selectedPicture(info.editedImage.isNull() ? info.originalImage : info.editedImage, suffix);
    }
    picker->dismissViewController(true, barsRestorer());
}

void ZQGetPicTool::imagePickerControllerDidCancel(UIImagePickerController* picker)
{
    picker->dismissViewController(true, barsRestorer());
}

void ZQGetPicTool::openPicker(UIImagePickerController::SourceType sourceType)
{
    // The screen may have gone while the sheet was open; the QPointer then reads null and no
    // picker is made.
    UIViewController* presenting = presentViewController_;
    if (!presenting)
        return;
    auto* picker = new UIImagePickerController;
    picker->setDelegate(this);
    picker->setAllowsEditing(true);
    picker->setSourceType(sourceType);
    presenting->presentViewController(picker, true, barsRestorer());
}

std::function<void()> ZQGetPicTool::barsRestorer()
{
    return [self = QPointer<ZQGetPicTool>(this)] {
        if (self)
            self->restoreBars();
    };
}

void ZQGetPicTool::restoreBars()
{
    // The status bar belongs to the application, so it comes back even when the screen is gone or
    // has no navigation controller.
    UIApplication::sharedApplication().setStatusBarHidden(false, true);
    if (presentViewController_) {
        if (UINavigationController* navigation = presentViewController_->navigationController())
            navigation->setNavigationBarHidden(false, true);
    }
}
