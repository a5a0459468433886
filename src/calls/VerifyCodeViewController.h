#pragma once

#include "calls/RegisterCommonViewController.h"

#include "toolkit/base/SecondTicker.h"

#include <QPointer>

class UILabel;

// The code step of a binding: the SMS code for `phoneNumber` is typed and
// checked; a successful check in a binding mode tells the first binding
// screen of the stack, returns to the stack's first screen, posts
// "_notice_user_info_update" once and marks the account's mobile as bound.
class VerifyCodeViewController final : public RegisterCommonViewController {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "VerifyCodeViewController";
    static constexpr const char* kUserInfoNotification = "_notice_user_info_update";
    static constexpr int kFieldTag = 2;
    static constexpr int kCountdownSeconds = 60;

    explicit VerifyCodeViewController(QObject* parent = nullptr);
    ~VerifyCodeViewController() override;

    bool hasRequestCode = false;
    QString countryCode;
    QPointer<UILabel> hintLabel;
    QPointer<UITextField> codeTextField;
    // The resend control, which also shows the countdown.
    QPointer<UIButton> resendButton;

    void viewDidLoad() override;
    void initNavBar() override;
    void viewWillAppear(bool animated) override;
    void back() override;
    // The resend control's action: asks for a new code and restarts the countdown at once.
    void getCodeAgain();
    int runLoopTimes() const { return countdown_.elapsed(); }
    bool isCountingDown() const { return countdown_.isRunning(); }
    void nextStepAction(UIButton* sender) override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    // What a successful check does; the screen may have gone by then.
    static void checked(QPointer<VerifyCodeViewController> self, qint64 mode);

    void startCountdown();
    void checkEnded();
    void showCountdown(int left);

    bool checking_ = false;
    // Runs on while the screen is covered; ends with the screen.
    SecondCountdown countdown_{this, kCountdownSeconds, [this](int left) { showCountdown(left); }};
};
