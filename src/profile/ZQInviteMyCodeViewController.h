#pragma once

#include "shell/ZQListViewController.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QPointer>

class UIImageView;
class UILabel;

// "我的二维码": the user's invitation card (the server's QR image, the
// name, company and department, the line inviting to join), saved to the
// album from the bar item. Made from its resource "ZQInviteMyCodeViewController".
class ZQInviteMyCodeViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQInviteMyCodeViewController";
    static constexpr const char* kImagePath = "/rest/tarnInvitation/getInviteImage";

    explicit ZQInviteMyCodeViewController(QObject* parent = nullptr);
    ~ZQInviteMyCodeViewController() override;

    void viewDidLoad() override;
    void requestData();
    void getQRCodeImage();
    void seveQRCode();
    QImage convertViewToImage() const;
    void saveImageToPhotos(const QImage& image);

    UIView* backView() const { return backView_; }
    UILabel* userName() const { return userName_; }
    UILabel* companyName() const { return companyName_; }
    UIImageView* QRCodeImage() const { return QRCodeImage_; }
    UILabel* companyNameStr() const { return companyNameStr_; }

private:
    QPointer<UIView> backView_;
    QPointer<UILabel> userName_;
    QPointer<UILabel> companyName_;
    QPointer<UIImageView> QRCodeImage_;
    QPointer<UILabel> companyNameStr_;
};
