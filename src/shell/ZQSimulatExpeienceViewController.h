#pragma once

#include "shell/ZQBaseViewController.h"
#include "toolkit/base/SecondTicker.h"
#include "ui/UIScrollView.h"
#include "ui/UITextField.h"

#include <QPointer>
#include <optional>

class UIControl;

// The demo account: a visitor proves a mobile number with an SMS code and
// picks a role (sales manager or salesman); the CRM service hands out a demo
// session, which the session manager stores and announces with
// "loginOrLogout". Made from its resource "ZQSimulatExpeienceViewController".
class ZQSimulatExpeienceViewController final : public ZQBaseViewController, public UITextFieldDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQSimulatExpeienceViewController";
    // Tags of the form's controls.
    static constexpr int kContainerTag = 99;
    static constexpr int kMobileFieldTag = 100;
    static constexpr int kCodeFieldTag = 101;
    static constexpr int kSendCodeButtonTag = 98;
    static constexpr int kSalesManagerButtonTag = 654;
    static constexpr int kSalesmanButtonTag = 653;
    // The SMS code kind of the demo account.
    static constexpr uint kDemoCodeKind = 6;
    static constexpr qint64 kCountdownSeconds = 60;

    explicit ZQSimulatExpeienceViewController(QObject* parent = nullptr);
    // Stops a running countdown: no tick reaches a closed screen.
    ~ZQSimulatExpeienceViewController() override;

    UIScrollView* iScrollView() const { return iScrollView_.data(); }
    // Whether the countdown runs (one tick a second on the toolkit's clock).
    bool checkCodeTimer() const { return checkCodeTimer_.isRunning(); }
    qint64 checkCodeTimeInterval() const { return checkCodeTimeInterval_; }

    void initView();
    void changeKeyBoard();
    // Sends the demo SMS code to the typed number and starts the countdown.
    void verificationCode();
    // One countdown tick.
    void reduceTime();
    // Ends the countdown: the send button comes back.
    void rerestGetCheckCodeStatus();
    // Checks the code, then asks for the demo session of the sender's role.
    void experienceImmediately(UIControl* sender);
    void toObtainToken(const QString& mobile, const QString& userType);

    // Mobile field: at most 11 typed characters; code field: at most 4.
    bool textField(UITextField* textField, NSRange range, const QString& string) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // Schedules the next one-second tick of the countdown.
    UITextField* formField(int tag) const;

    QPointer<UIScrollView> iScrollView_;
    SecondTicker checkCodeTimer_{this, [this] { reduceTime(); }};
    qint64 checkCodeTimeInterval_ = kCountdownSeconds;
};
