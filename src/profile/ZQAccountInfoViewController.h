#pragma once

#include "shell/ZQListViewController.h"
#include "ui/UITableView.h"

#include <QPointer>
#include <memory>

class AccountInfoModel;
class UITableView;

// "账号与安全": the account's protection, e-mail, mobile and password. The
// record it loads becomes the session manager's, shared with the protection
// screen its first row opens; the details follow that record at every
// appearance. After a number was bound (the binding keeps nothing on the
// client) the record is asked for again when the overview shows. E-mail,
// mobile and password cannot be changed here.
class ZQAccountInfoViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kHeaderHeight = 15;
    static constexpr double kFooterHeight = 1;

    explicit ZQAccountInfoViewController(QObject* parent = nullptr);
    ~ZQAccountInfoViewController() override;

    std::shared_ptr<AccountInfoModel> accountInfo() const { return accountInfo_; }
    UITableView* accountTable() const { return table_; }
    // The title and the detail of a row, as shown.
    static QString titleOf(int section, int row);
    QString detailOf(int section, int row) const;

    void requestAccountProtectionInfo();
    void pushToProtectionSetting();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    double heightForFooterInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    QPointer<UITableView> table_;
    std::shared_ptr<AccountInfoModel> accountInfo_;
    bool recordStale_ = false;   // a number was bound since the record came
};
