#pragma once

#include "shell/ZQBaseViewController.h"
#include "ui/UIAlertView.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class UILabel;
class UITableView;

// The settings screen ("设置") of the "我" tab, made from its resource
// "ZQSettingViewController": the guide pages again, the contact page, the
// account and its protection and, for a user with two or more companies or
// applications, the company switch; the running version at the foot and
// the logout in the table's footer ("SettingTableFooterView").
//
// The first section stands at once; the company row follows a successful
// refresh of the company list, so a failed refresh still leaves the screen usable.
class ZQSettingViewController final : public ZQBaseViewController,
                                      public UITableViewDataSource,
                                      public UITableViewDelegate,
                                      public UIAlertViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQSettingViewController";
    static constexpr const char* kFooterResourceName = "SettingTableFooterView";
    static constexpr double kRowHeight = 47;
    static constexpr double kHeaderHeight = 10;
    static constexpr double kFooterHeight = 0.1;
    static constexpr double kVersionWidth = 200;
    static constexpr double kVersionHeight = 40;

    explicit ZQSettingViewController(QObject* parent = nullptr);
    ~ZQSettingViewController() override;

    // The companies followed by the pending applications, once refreshed;
    // the company screen gets this same list.
    std::shared_ptr<QVariantList> h_array() const { return h_array_; }
    UITableView* h_tableView() const { return h_tableView_; }
    UILabel* versionLabel() const { return versionLabel_; }
    // The row titles, section by section.
    QList<QStringList> sections() const;

    // Refreshes the company list, then builds the table.
    void requestData();
    // Builds the sections from h_array and reloads the table.
    void initArray();
    void pushToWelcomePage();
    void pushToContactUs();
    void pushToAccountantSave();
    void pushToVersions();
    void pushToChangeCompany();
    // The footer's logout control: asks first.
    void logout();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    double heightForFooterInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    void alertView(UIAlertView* alertView, int buttonIndex) override;

private:
    void push(UIViewController* screen);

    QPointer<UITableView> h_tableView_;
    QPointer<UILabel> versionLabel_;
    std::shared_ptr<QVariantList> h_array_ = std::make_shared<QVariantList>();
};
