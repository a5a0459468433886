#pragma once

#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIView.h"

#include <QPointer>
#include <functional>
#include <memory>

class UIButton;
class UIImageView;
class UILabel;
class ZQCRMUserDetailResult;

// The user part of the profile's header: the round avatar, the signature,
// the gender icon, the honour badge and, for another user, the call and chat
// buttons. Shows a summary reply; on the own profile it also stores the
// reply's user as the login user. Made from its resource "ZQUserInforView".
class ZQUserInforView final : public UIView {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQUserInforView";
    static constexpr double kHeight = 80;
    // The actions backSelectNum reports.
    static constexpr qint64 kCall = 1;
    static constexpr qint64 kChat = 2;
    static constexpr qint64 kTitles = 3;

    explicit ZQUserInforView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~ZQUserInforView() override;

    static ZQUserInforView* viewFromNib();

    UIView* iBgView() const { return iBgView_; }
    UIButton* iHeadBtn() const { return iHeadBtn_; }
    UIImageView* iGenderIV() const { return iGenderIV_; }
    UIButton* iSalesBtn() const { return iSalesBtn_; }
    UILabel* iInformationLabel() const { return iInformationLabel_; }
    UIButton* iMessageBtn() const { return iMessageBtn_; }
    UIButton* iPhoneBtn() const { return iPhoneBtn_; }
    UIView* iLineView() const { return iLineView_; }

    std::function<void(qint64)> backSelectNum;
    quint64 iLookType = 0;

    void viewChangeModel(const std::shared_ptr<ZQCRMUserDetailResult>& model);

    void phoneBtn(UIButton* sender);
    void messageBtn(UIButton* sender);
    void lookTitle(UIButton* sender);

    // The badge's image name for an honour of `timeType` and `honor` (texts
    // read as integers, 0 when absent): "label_img_<N>", "label_img_0" outside.
    static QString badgeImageName(const QString& timeType, const QString& honor);

    void layoutSubviews() override;

private:
    void report(qint64 action);
    void loadAvatar(const QString& address);

    QPointer<UIView> iBgView_;
    QPointer<UIButton> iHeadBtn_;
    QPointer<UIImageView> iGenderIV_;
    QPointer<UIButton> iSalesBtn_;
    QPointer<UILabel> iInformationLabel_;
    QPointer<UIView> actions_;
    QPointer<UIButton> iMessageBtn_;
    QPointer<UIButton> iPhoneBtn_;
    QPointer<UIView> iLineView_;
};
