#pragma once

#include "device/CaptureSession.h"
#include "kits/chatentry/JoinQuery.h"
#include "ui/UIAlertView.h"
#include "ui/UIImagePickerController.h"
#include "ui/UIImageView.h"
#include "ui/UIViewController.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

class CapturePreviewView;
class CaptureSession;
class QTimer;
class UIImageView;
class UIView;

// A camera screen that reads a QR code. A company-join code asks the user to
// confirm and then asks the IM service to add the user to that company; any
// other web address opens in the in-app web page, titled by its host; a text
// that is no web address is refused on the scanner, which reads on. Without the camera permission it
// shows the camera alert and does not scan; the album item decodes a photo
// from the library instead.
class UIQRViewController final : public UIViewController,
                                 public UIAlertViewDelegate,
                                 public UIImagePickerControllerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIQRViewController";
    static constexpr const char* kTitle = "二维码";
    static constexpr const char* kHint = "将二维码放到框内，即可自动扫描";
    static constexpr const char* kNoCodeTip = "未识别到二维码";
    static constexpr const char* kJoinPath = "User/qcJoinQz";
    static constexpr double kWindowSide = 220;
    static constexpr double kWindowTop = 124;
    static constexpr double kSweepSeconds = 3.0;

    explicit UIQRViewController(QObject* parent = nullptr);
    ~UIQRViewController() override;

    // A new scanner on every call.
    static UIQRViewController* sharedController();
    // Handles a scanned text on the navigation stack of `screen`; always true.
    static bool processResultQRString(const QString& text, UIViewController* screen);
    // The pairs of a join code's query ("key=value" joined by "&"; a pair
    // without "=" is skipped; the value ends at a second "=").
    static QVariantMap joinQuery(const QString& text) { return JoinQuery::pairs(text); }

    // The scan window in view coordinates.
    static QRectF scanWindow();
    CaptureSession* session() const { return session_; }
    CapturePreviewView* preview() const { return preview_; }
    UIImageView* maskView() const { return mask_; }
    UIView* scanLine() const { return line_; }

    void viewDidLoad() override;

    // The camera alert's buttons, the album item, the picked photo.
    void alertView(UIAlertView* alertView, int buttonIndex) override;
    void barItem();
    void imagePickerController(UIImagePickerController* picker, const UIImagePickerInfo& info) override;

private:
    void setup();
    void refuse();
    void startCapture();
    void addMaskView();
    void loopDrawLine();
    void run();
    void captureOutput(const QStringList& texts);
    static void openInWebPage(const QString& text, UIViewController* screen);
    static void confirmJoin(const QVariantMap& query, UIViewController* screen);

    CaptureSession* session_ = nullptr;
    QPointer<CapturePreviewView> preview_;
    QPointer<UIImageView> mask_;
    QPointer<UIView> line_;
    QTimer* sweep_ = nullptr;
};
