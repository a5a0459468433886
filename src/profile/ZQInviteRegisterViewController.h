#pragma once

#include "shell/ZQListViewController.h"
#include "ui/UIImageView.h"
#include "ui/UIView.h"

#include <QPointer>
#include <functional>

class UIButton;
class UIImageView;

// The picker of the five chat targets: icons only, four to a row, on a
// half-transparent grey. A tap on an icon hands its tag (1 to 5) to the
// callback.
class ZQInviteShareView final : public UIView {
    Q_OBJECT
public:
    static constexpr double kHeight = 150;
    static constexpr double kIconSide = 42;
    static constexpr double kSideMargin = 25;
    static constexpr double kTopMargin = 23;
    static constexpr double kRowStep = 62;

    explicit ZQInviteShareView(const QRectF& frame, QWidget* parent = nullptr);

    void returnButtonTag(std::function<void(int tag)> buttonTag) { buttonTag_ = std::move(buttonTag); }
    void tapAction(int tag);

private:
    std::function<void(int tag)> buttonTag_;
};

// "邀请注册": the registration QR card the server draws for the user, and a
// bar button that slides up the picker to share the registration link.
// Made from its resource "ZQInviteRegisterViewController".
class ZQInviteRegisterViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQInviteRegisterViewController";
    static constexpr const char* kImagePath = "/rest/tarnInvitation/getRegisterImage";
    static constexpr double kBarsHeight = 64;
    static constexpr double kSlideSeconds = 0.2;

    explicit ZQInviteRegisterViewController(QObject* parent = nullptr);
    ~ZQInviteRegisterViewController() override;

    void viewDidLoad() override;

    void requestData();
    void popShareView(UIButton* sender);
    void hidenShareView();
    void shareTo(int tag);
    // The share type of a picker tag (0 for an unknown tag).
    static qint64 shareTypeOfTag(int tag);

    ZQInviteShareView* shareView() const { return shareView_; }
    UIImageView* QRCodeImage() const { return QRCodeImage_; }
    QString registerURL() const { return registerURL_; }
    UIButton* rightButton();

private:
    void loadQRCodeImage();

    QPointer<ZQInviteShareView> shareView_;
    QPointer<UIImageView> QRCodeImage_;
    QString registerURL_;
};
