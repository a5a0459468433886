#pragma once

#include "im/centre/UIMainTableViewController.h"

// The user's follow groups, opened by the group chooser's row "管理我的分组".
// So far it shows its title; its list comes with the follow-group screens.
class UIMyGroupViewController final : public UIMainTableViewController {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "UIMyGroupViewController";
    static constexpr const char* kStoryboard = "IOS8";
    static constexpr const char* kTitle = "管理分组";

    explicit UIMyGroupViewController(QObject* parent = nullptr);
    ~UIMyGroupViewController() override;

    bool prevInit() override;
    bool needHeaderRefreshing() override { return false; }
    bool needFooterRefreshing() override { return false; }
};
