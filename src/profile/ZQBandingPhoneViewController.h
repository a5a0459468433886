#pragma once

#include "shell/ZQListViewController.h"
#include "toolkit/base/SecondTicker.h"
#include "ui/UIButton.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UITextField.h"

#include <QPointer>

class UIButton;
class UITextField;

// The number row of the phone binding (resource "BandingPhoneCell").
class BandingPhoneCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "BandingPhoneCell";
    static constexpr int kPhoneTag = 2151;

    explicit BandingPhoneCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName),
                              QWidget* parent = nullptr);
    ~BandingPhoneCell() override;

    UITextField* phoneText() const { return phoneText_; }
    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    QPointer<UITextField> phoneText_;
};

// The code row with its send button (resource "BandingVerifyCodeCell").
class BandingVerifyCodeCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "BandingVerifyCodeCell";
    static constexpr int kCodeTag = 2152;

    explicit BandingVerifyCodeCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName),
                                   QWidget* parent = nullptr);
    ~BandingVerifyCodeCell() override;

    UITextField* verifyCodeText() const { return verifyCodeText_; }
    UIButton* sendVerifyCodeButton() const { return sendVerifyCodeButton_; }
    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    QPointer<UITextField> verifyCodeText_;
    QPointer<UIButton> sendVerifyCodeButton_;
};

// "绑定手机号": binds a mobile number to the account on the account platform
// with an SMS code. The send button is inert from the tap until the request
// fails or its 60-second countdown ends; "绑定" sends number and code as
// typed. A successful binding stores nothing on the client: the user
// switches protection on again on the screen below, and the binding is
// announced (kBoundNotification) so that the account overview asks for its
// record again when it shows.
class ZQBandingPhoneViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kBoundNotification = "_notice_account_mobile_bound";
    static constexpr double kRowHeight = 44;
    static constexpr double kHeaderHeight = 15;
    // Ticks of one countdown (one a second).
    static constexpr int kCountdownTicks = 60;

    explicit ZQBandingPhoneViewController(QObject* parent = nullptr);
    ~ZQBandingPhoneViewController() override;

    BandingPhoneCell* cellPhone() const { return cellPhone_; }
    BandingVerifyCodeCell* cellCode() const { return cellCode_; }
    UITableView* bandingTable() const { return table_; }
    int runLoopTimes() const { return countdown_.elapsed(); }
    bool hasRequestCode() const { return hasRequestCode_; }
    bool isCountingDown() const { return countdown_.isRunning(); }

    void sendVerifyCode();
    void banding();
    void cancel();

    void viewDidLoad() override;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;

private:
    void setSendEnabled(bool enabled);
    // The send button during the countdown: "N秒" while `left` runs, then
    // "重新发送" and tappable again.
    void showCountdown(int left);

    QPointer<UITableView> table_;
    QPointer<BandingPhoneCell> cellPhone_;
    QPointer<BandingVerifyCodeCell> cellCode_;
    SecondCountdown countdown_{this, kCountdownTicks, [this](int left) { showCountdown(left); }};
    bool hasRequestCode_ = false;
};
