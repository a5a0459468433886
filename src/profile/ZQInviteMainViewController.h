#pragma once

#include "shell/ZQListViewController.h"

// The invitation entry ("邀请"): inviting someone to register ("邀请注册")
// and inviting colleagues ("邀请同事"); each tap pushes a new screen, set up
// with nothing. Made from its resource "ZQInviteMainViewController".
class ZQInviteMainViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQInviteMainViewController";
    static constexpr double kRowHeight = 60;

    explicit ZQInviteMainViewController(QObject* parent = nullptr);
    ~ZQInviteMainViewController() override;

    void viewDidLoad() override;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
};
