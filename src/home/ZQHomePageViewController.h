#pragma once

#include "shell/ZQListViewController.h"

// The home tab's screen. It reloads its first page whenever the user
// switches company ("switchQzId").
class ZQHomePageViewController final : public ZQListViewController {
    Q_OBJECT
public:
    explicit ZQHomePageViewController(QObject* parent = nullptr);
    ~ZQHomePageViewController() override;

    void viewDidLoad() override;
    void headerRefreshing() override;

    // How many times the first page was asked for.
    int firstPageLoads() const { return firstPageLoads_; }

private:
    int firstPageLoads_ = 0;
};
