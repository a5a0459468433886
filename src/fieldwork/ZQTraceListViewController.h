#pragma once

#include "shell/ZQListViewController.h"

// One user's check-in history; without `userID` the signed-in user's own,
// titled "我的轨迹" (the opener titles another user's list).
class ZQTraceListViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQTraceListViewController";

    explicit ZQTraceListViewController(QObject* parent = nullptr);
    ~ZQTraceListViewController() override;

    QString userID;
    bool isLoginUser = false;

    void viewDidLoad() override;
};
