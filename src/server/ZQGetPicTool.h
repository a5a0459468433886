#pragma once

#include "ui/UIActionSheet.h"
#include "ui/UIImagePickerController.h"
#include "ui/WeakDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class UIImage;
class UIViewController;

// Receives the picture a ZQGetPicTool got.
class ZQGetPicToolDelegate {
public:
    virtual ~ZQGetPicToolDelegate() = default;
    // `picture` is the cropped picture; `suffix` the file type to store it
    // under: "jpg" for a camera shot, the library item's own extension
    // ("JPG", "PNG") for a library picture.
    virtual void selectedPicture(const UIImage& picture, const QString& withDataSuffix) = 0;
};

// Gets one picture from the user for a screen: from the camera or the photo
// library, cropped in the picker's editing step. A screen makes a tool per
// pick, becomes its delegate and keeps it until the next pick. Main thread.
class ZQGetPicTool final : public QObject, public UIActionSheetDelegate, public UIImagePickerControllerDelegate {
    Q_OBJECT
public:
    ZQGetPicTool();
    ~ZQGetPicTool() override;

    ZQGetPicToolDelegate* delegate() const;
    void setDelegate(ZQGetPicToolDelegate* delegate);
    UIViewController* presentViewController() const;
    bool isAllowSelectLib() const;
    void setIsAllowSelectLib(bool allow);
    // Whether the device had a camera when the sheet was last prepared.
    bool camera() const;

    // Asks in an action sheet where the picture should come from ("拍照",
    // "从相册选择", "取消"); shows nothing when no source is offered.
    void takePhotoAtCurrentView(UIViewController* presentViewController);
    // Opens the camera at once; nothing opens on a device without one.
    void getCameraPictureInView(UIViewController* presentViewController);
    // Opens the photo library at once.
    void selectExistingPictureInView(UIViewController* presentViewController);

    // The sheet's and the pickers' events.
    void actionSheet(UIActionSheet* actionSheet, int buttonIndex) override;
    void imagePickerController(UIImagePickerController* picker, const UIImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(UIImagePickerController* picker) override;

private:
    void openPicker(UIImagePickerController::SourceType sourceType);
    // Brings the status bar and the presenting screen's navigation bar back.
    void restoreBars();
    // restoreBars() as a presentation's completion, skipped once the tool is gone.
    std::function<void()> barsRestorer();

    WeakDelegate<ZQGetPicToolDelegate> delegate_;
    QPointer<UIViewController> presentViewController_;
    bool isAllowSelectLib_ = true;
    bool camera_ = false;
};
