#pragma once

#include "im/choosers/UIMyGroupDelegates.h"
#include "shell/messenger/UIMainTableViewController.h"

// The user's follow groups with their member counts, opened by the group
// chooser's row "管理我的分组": creates a group and opens one group's members.
// Reloads when a group changes anywhere in the messenger: at once while on
// screen, else when it shows again.
class UIMyGroupViewController final : public UIMainTableViewController,
                                      public UIMyGroupAddViewControllerDelegate,
                                      public UIMyGroupMembersViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "UIMyGroupViewController";
    static constexpr const char* kStoryboard = "IOS8";
    static constexpr const char* kTitle = "管理分组";
    static constexpr const char* kRowIdentifier = "BasicSimpleTableViewCell01";

    explicit UIMyGroupViewController(QObject* parent = nullptr);
    ~UIMyGroupViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool prevInit() override;
    void initNavBar() override;
    void loadData() override;
    bool needFooterRefreshing() override { return true; }

    void addGroup();
    void dataUpdate();
    void popUIMyGroupAddViewController(const std::optional<QVariantMap>& info) override;
    void popViewController(const std::optional<QVariantMap>& info) override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void reloadIfAsked();
};
