#pragma once

#include "shell/ZQListViewController.h"
#include "toolkit/base/SecondTicker.h"

#include <QPointer>

class UIButton;
class UITextField;

// The new-device confirmation: an SMS code sent to the account's mobile
// number completes a login that the server held back. Until the code is
// verified the login waits in the session manager's memory; leaving this
// screen (or cancelling the prompt) drops it, so nothing is stored.
class ZQVerifyAndLoginViewController final : public ZQListViewController {
    Q_OBJECT
public:
    explicit ZQVerifyAndLoginViewController(QObject* parent = nullptr);
    ~ZQVerifyAndLoginViewController() override;

    // The confirmation prompt that the screens which log in show when the
    // login reply asks for the device check; it leads to this screen,
    // pushed on `screen`'s navigation stack.
    static void fillWithVerifyCode(ZQBaseViewController* screen);

    UITextField* textField() const;
    UIButton* resendButton() const;
    int runLoopTimes() const { return runLoopTimes_; }
    // Whether the resend countdown runs.
    bool isCountingDown() const;

    void getCodeAgain();
    void verifyUnicodeAndLogin();
    // One tick of the resend countdown.
    void runLoop();
    // The form: the mobile the code went to, the code field, resend and verify.
    UIView* headerViewForTable();

    void viewDidLoad() override;

private:
    // Starts the 1-second countdown (stopping one that runs).
    void startCountdown();
    void stopCountdown();

    QPointer<UITextField> textField_;
    QPointer<UIButton> resendButton_;
    QPointer<UITableView> formTable_;
    SecondTicker unregisteredTimer_{this, [this] { runLoop(); }};
    qint32 runLoopTimes_ = 0;
};
