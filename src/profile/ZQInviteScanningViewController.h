#pragma once

#include "shell/ZQListViewController.h"
#include "ui/UIAlertView.h"
#include "ui/UIImagePickerController.h"
#include "ui/UIImageView.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariantMap>

class CapturePreviewView;
class CaptureSession;
class QTimer;
class UIImageView;

// "扫描": reads a QR code with the camera or from an album photo. A
// registration card opens the registration page, an invitation card offers
// to join the inviter's company, any other web address opens as a web page
// titled by its host; a text that is no web address is refused here.
// A new scanner on every shareInstance(); the camera is set up at once.
class ZQInviteScanningViewController final : public ZQListViewController,
                                             public UIAlertViewDelegate,
                                             public UIImagePickerControllerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQInviteScanningViewController";
    static constexpr const char* kRegisterMarker = "&tarnQRCodeType=register";
    static constexpr const char* kInviteMarker = "&tarnQRCodeType=invite";
    static constexpr const char* kHint = "将二维码放到框内，即可自动扫描";
    static constexpr int kJoinAlertTag = 1000;
    static constexpr double kSquareSide = 220;
    static constexpr double kSquareTop = 100;
    static constexpr double kHintTop = 330;
    static constexpr double kLineSeconds = 3.0;
    static constexpr int kJoinToastDelayMs = 500;

    explicit ZQInviteScanningViewController(QObject* parent = nullptr);
    ~ZQInviteScanningViewController() override;

    static ZQInviteScanningViewController* shareInstance();
    // The scan square in view coordinates.
    static QRectF scanSquare();

    void viewDidLoad() override;

    void handleResultString(const QString& text, UIViewController* controller);
    static QVariantMap getInfoDic(const QString& text);
    static void intoWebview(const QString& title, const QString& urlStr, UIViewController* controller);
    void joinCompany();
    void lookForPhotoAlbum();

    void alertView(UIAlertView* alertView, int buttonIndex) override;
    void imagePickerController(UIImagePickerController* picker, const UIImagePickerInfo& info) override;

    CaptureSession* session() const { return session_; }
    QString invitorToken() const { return invitorToken_; }
    QString QzName() const { return QzName_; }
    UIImageView* overlay() const { return overlay_; }
    UIView* scanLine() const { return line_; }

private:
    void setUp();
    void startSession();
    void addImage();
    void addDrawLine();
    void runDrawLine();
    void captureOutput(const QStringList& texts);
    void refuseText();

    CaptureSession* session_ = nullptr;
    QPointer<CapturePreviewView> previewLayer_;
    QPointer<UIImageView> overlay_;
    QPointer<UIView> line_;
    QTimer* lineTimer_ = nullptr;
    QString invitorToken_;
    QString QzName_;
    bool viewReady_ = false;
    bool sessionWanted_ = false;
};
