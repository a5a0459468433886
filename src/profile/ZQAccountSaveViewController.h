#pragma once

#include "shell/ZQListViewController.h"
#include "ui/UISwitch.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <QPointer>
#include <memory>
#include <optional>

class AccountInfoModel;
class UISwitch;
class UITableView;

// The row of the protection switch (resource "ZQAccountSaveSwitchCell");
// never shows a selected state.
class ZQAccountSaveSwitchCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQAccountSaveSwitchCell";

    explicit ZQAccountSaveSwitchCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName),
                                     QWidget* parent = nullptr);
    ~ZQAccountSaveSwitchCell() override;

    UISwitch* switchSave() const { return switchSave_; }
    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    QPointer<UILabel> title_;
    QPointer<UISwitch> switchSave_;
};

// "账号与安全" with the device-protection switch. Switching on asks the
// account platform; when the platform refuses (no bound mobile number), it
// offers the phone binding. Switching off asks first. After any failure
// the switch shows the shared record's state.
class ZQAccountSaveViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 66;
    static constexpr double kHeaderHeight = 15;
    static constexpr double kFooterHeight = 40;
    static constexpr const char* kFooterText =
        "开启账号保护后，在不常用的手机上登录Corvane营销，需要通过短信验证您的手机号码";
    static constexpr const char* kNotBoundMessage = "您尚未绑定手机号，无法开启账号保护功能";

    explicit ZQAccountSaveViewController(QObject* parent = nullptr);
    ~ZQAccountSaveViewController() override;

    std::shared_ptr<AccountInfoModel> accountInfo;
    UITableView* protectionTable() const { return table_; }
    UISwitch* protectionSwitch() const;

    // The switch's action, after the user flipped it.
    void openOrClose(UISwitch* sender);

    void viewDidLoad() override;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    double heightForFooterInSection(UITableView* tableView, int section) override;
    UIView* viewForFooterInSection(UITableView* tableView, int section) override;

private:
    void open();
    void close();
    // The switch set to the shared record's state.
    void showRecordedState();
    void offerBinding();

    QPointer<UITableView> table_;
    QPointer<ZQAccountSaveSwitchCell> cell_;
};
