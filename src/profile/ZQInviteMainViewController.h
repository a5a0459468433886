#pragma once

#include "shell/ZQBaseViewController.h"

// The invitation entry ("邀请"), made from its resource "ZQInviteMainViewController"; its ways to invite come later.
class ZQInviteMainViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQInviteMainViewController";

    explicit ZQInviteMainViewController(QObject* parent = nullptr);
    ~ZQInviteMainViewController() override;

    void viewDidLoad() override;
};
