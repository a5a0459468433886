#pragma once

#include "foundation/NotificationCenter.h"
#include "shell/ZQListViewController.h"
#include "ui/UIGestureRecognizer.h"

#include <QPointer>

class UITextField;

// Founds a company: its full name and an optional invitation code go out in
// one request, which for a user not logged in yet also registers the typed
// account; then the user is signed in as after joining a company. Made
// from its resource "ZQCreateNewCompanyViewController".
class ZQCreateNewCompanyViewController final : public ZQListViewController,
                                               public UIGestureRecognizerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCreateNewCompanyViewController";
    static constexpr const char* kCellIdentifier = "CompanyFullNameCell";
    static constexpr const char* kFooterResourceName = "CreateCompanyFooterView";
    static constexpr int kTextFieldTag = 1907;
    // The full name's weighted length limit (ASCII 1, others 2).
    static constexpr int kFullNameLimit = 40;
    static constexpr double kRowHeight = 47;
    static constexpr double kSectionHeaderHeight = 10;

    explicit ZQCreateNewCompanyViewController(QObject* parent = nullptr);
    ~ZQCreateNewCompanyViewController() override;

    UITextField* companyFullName() const;
    UITextField* companyVerificationCode() const;

    void viewDidLoad() override;
    void initData();
    void initView();
    void tapAction();
    void textFiledEditChanged(const Notification& notification);
    void createAndRegister();
    void login();
    void fillWithVerifyCode();

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    QPointer<UITextField> companyFullName_;
    QPointer<UITextField> companyVerificationCode_;
    NotificationCenter::Token textObserver_ = 0;
};
