#pragma once

#include "shell/RegisterFormViewController.h"
#include "toolkit/base/SecondTicker.h"
#include "ui/UIButton.h"

#include <QPointer>
#include <QString>

class UIViewController;

// The SMS code screen of registration (sendType 1) and of the password
// reset (sendType 3): shows where the code went, counts 60 seconds down
// before it can be sent again, checks the code and opens the next screen of
// its mode. Made from its resource "ZQUnicodeViewController"; the opening
// screen sets the mode before pushing it.
class ZQUnicodeViewController final : public RegisterFormViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQUnicodeViewController";
    static constexpr int kUnicodeTag = 1448;
    static constexpr int kResendButtonTag = 1611;
    // Ticks of one countdown (one a second).
    static constexpr int kCountdownTicks = 60;

    explicit ZQUnicodeViewController(QObject* parent = nullptr);
    ~ZQUnicodeViewController() override;

    // Makes the screen from its resource, sets the mode and pushes it on
    // `from`'s navigation stack (nothing when `from` has none).
    static void pushFrom(UIViewController* from, bool isRegister, uint sendType);

    void setIsRegister(bool isRegister, uint sendType);
    bool isRegister() const { return isRegister_; }
    uint sendType() const { return sendType_; }
    QString telephoneNum() const { return telephoneNum_; }
    UITextField* unicode() const { return unicode_.data(); }
    UIButton* resendButton() const { return resendButton_.data(); }
    int runLoopTimes() const { return runLoopTimes_; }
    // Whether the countdown runs.
    bool isCountingDown() const;

    // The left bar button's action: the leaving alert.
    void back();
    void pushToNextView();
    // One countdown tick.
    void runLoop();

    void viewDidLoad() override;

    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;

public Q_SLOTS:
    void getCodeAgain();
    void nextStep();

protected:
    void cellDidLoad(UITableViewCell* cell, int row) override;

private:
    void startCountdown();
    void stopCountdown();

    bool isRegister_ = true;
    uint sendType_ = 1;
    QString telephoneNum_;
    QPointer<UITextField> unicode_;
    QPointer<UIButton> resendButton_;
    // The pending tick of the countdown and the clock it runs on.
    SecondTicker unregisteredTimer_{this, [this] { runLoop(); }};
    int runLoopTimes_ = 0;
};
