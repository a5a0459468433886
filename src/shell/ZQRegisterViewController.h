#pragma once

#include "shell/RegisterFormViewController.h"
#include "ui/UILabel.h"

#include <QPointer>
#include <functional>

// Registration by mobile number: checks the number's form, has the account
// platform send a registration SMS code to it and opens the code screen.
// Below the number a notice says that registering means agreeing to the
// licence and service agreement, which a tap opens. Made from its resource
// "ZQRegisterViewController".
class ZQRegisterViewController final : public RegisterFormViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQRegisterViewController";
    static constexpr int kMobileTag = 2043;
    // The agreement's title, shown in the notice and as the page's title.
    static constexpr const char* kAgreementTitle = "Corvane营销软件许可及服务协议";

    explicit ZQRegisterViewController(QObject* parent = nullptr);
    ~ZQRegisterViewController() override;

    // The agreement page: the setting "CRM_AGREEMENT_URL" when set, else the
    // agreement on the maker's web site.
    static QString agreementAddress();

    UITextField* mobile() const { return mobile_.data(); }
    UILabel* protocolLabel() const { return protocolLabel_.data(); }

    void showProtocol();
    void pushtoUnicodeViewControllerWithPhoneNum(const QString& phone);

    void viewDidLoad() override;

public Q_SLOTS:
    void nextStep();
    void sendVerifyCode();

protected:
    void cellDidLoad(UITableViewCell* cell, int row) override;

private:
    UILabel* makeProtocolLabel();

    QPointer<UITextField> mobile_;
    QPointer<UILabel> protocolLabel_;
};
