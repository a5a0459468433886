#pragma once

#include "shell/ZQBaseViewController.h"

// The hub for inviting colleagues ("邀请同事"), made from its resource
// "ZQInviteColleagueViewController"; its ways to invite come later.
class ZQInviteColleagueViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQInviteColleagueViewController";

    explicit ZQInviteColleagueViewController(QObject* parent = nullptr);
    ~ZQInviteColleagueViewController() override;

    void viewDidLoad() override;
};
