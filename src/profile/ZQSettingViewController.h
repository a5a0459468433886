#pragma once

#include "shell/ZQBaseViewController.h"

// The settings screen ("设置"), made from its resource "ZQSettingViewController"; its rows come later.
class ZQSettingViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQSettingViewController";

    explicit ZQSettingViewController(QObject* parent = nullptr);
    ~ZQSettingViewController() override;

    void viewDidLoad() override;
};
