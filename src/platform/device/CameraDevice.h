#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// The device's camera. A desktop has no camera the client takes pictures
// with, so the camera is present only when the setting CRM_CAMERA_FOLDER
// (tests set it too) names a folder holding pictures; each shot then gives
// the next of those pictures, by file name, starting over after the last.
// Main thread.
class CameraDevice final {
public:
    CameraDevice() = delete;

    // True when a shot would give a picture.
    static bool isAvailable();
    // The next picture; a null image when there is no camera.
    static QImage takePicture();
    // The pictures a shot can give, as paths, in the order they are given.
    static QStringList picturePaths();

    static constexpr const char* kFolderSetting = "CRM_CAMERA_FOLDER";
};
