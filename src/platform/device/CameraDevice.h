#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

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

    // --- Permission. The setting CRM_CAMERA_STATUS holds it (0 not
    // determined, 1 restricted, 2 denied, 3 authorised; 3 when unset).
    enum AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
    static constexpr const char* kStatusSetting = "CRM_CAMERA_STATUS";
    static AuthorizationStatus authorizationStatus();
    // Answers on the main thread, never before the call returns, and not
    // once `context` is gone: at once from a known status, else after the
    // user answered the question (which makes the status 3 or 2). Nothing
    // blocks while the question is open.
    static void requestAccess(QObject* context, std::function<void(bool granted)> completion);
    // Tests: answers the question; the handler gets a completion to call
    // with the user's answer. Null: the desktop's answer (granted, next turn).
    using QuestionHandler = std::function<void(std::function<void(bool granted)> answer)>;
    static void setQuestionHandler(QuestionHandler handler);
};
