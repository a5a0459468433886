#pragma once

#include "im/centre/UIMainTableViewController.h"

// The members of one follow group. So far it holds the list the member adder
// hands back after an addition (`dataArray`) and shows it by name; its tiles
// and removal come with the follow-group screens.
class UIMyGroupMembersViewController final : public UIMainTableViewController {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "UIMyGroupMembersViewController";
    static constexpr const char* kStoryboard = "IOS8";

    explicit UIMyGroupMembersViewController(QObject* parent = nullptr);
    ~UIMyGroupMembersViewController() override;

    bool needHeaderRefreshing() override { return false; }
    bool needFooterRefreshing() override { return false; }
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
};
