#pragma once

#include "ui/UIImage.h"
#include "ui/UINavigationController.h"
#include "ui/WeakDelegate.h"

#include <QRectF>
#include <QString>
#include <QUrl>

class UIImagePickerController;

// What a picker hands over with a picked picture.
struct UIImagePickerInfo {
    QString mediaType;        // "public.image"
    UIImage originalImage;
    UIImage editedImage;      // the cropped picture; null when editing is off
    QRectF cropRect;          // the crop, in pixels of the original picture
    QUrl referenceURL;        // the library item's reference address; empty for a camera shot
};

// Receives a picker's outcome. Closing the picker is the delegate's task
// after a pick; the default answer to a cancel closes it.
class UIImagePickerControllerDelegate {
public:
    virtual ~UIImagePickerControllerDelegate() = default;
    virtual void imagePickerController(UIImagePickerController* picker, const UIImagePickerInfo& info);
    virtual void imagePickerControllerDidCancel(UIImagePickerController* picker);
};

// The screen that gets a picture from the photo library or the camera
// (device/PhotoLibrary, device/CameraDevice), shown modally. The library
// shows its pictures as a grid; the camera a viewfinder with a shutter
// button. With editing allowed, a chosen picture or a shot first shows in
// an editing screen that crops it to the centred square; "选取" (library)
// or "使用照片" (camera) hands it over, "取消" or "重拍" goes back.
class UIImagePickerController final : public UINavigationController {
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

    explicit UIImagePickerController(QObject* parent = nullptr);
    ~UIImagePickerController() override;

    // The library (and the saved-photos album, the same pictures here) is
    // always there; the camera only when the device has one.
    static bool isSourceTypeAvailable(SourceType sourceType);

    SourceType sourceType() const;
    // Shows the source's first screen.
    void setSourceType(SourceType sourceType);
    bool allowsEditing() const;
    void setAllowsEditing(bool allows);
    UIImagePickerControllerDelegate* delegate() const;
    void setDelegate(UIImagePickerControllerDelegate* delegate);

    static constexpr const char* kMediaTypeImage = "public.image";
    // Tags of the library grid's pictures: kThumbnailTagBase + the item's index.
    static constexpr int kThumbnailTagBase = 1000;
    // The longest side of an edited picture, in pixels.
    static constexpr int kEditedImageSize = 640;

private:
    UIViewController* makeLibraryScreen();
    UIViewController* makeCameraScreen();
    UIViewController* makeEditingScreen(const QImage& picture, const QUrl& referenceURL);
    void choosePicture(const QImage& picture, const QUrl& referenceURL);
    void leaveEditing();
    void finish(const QImage& picture, const QUrl& referenceURL);
    void cancel();

    SourceType sourceType_ = SourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    WeakDelegate<UIImagePickerControllerDelegate> delegate_;
};
