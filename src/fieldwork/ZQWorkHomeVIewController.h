#pragma once

#include "shell/ZQListViewController.h"

// The work tab's screen. It reloads its first page whenever the user
// switches company ("switchQzId").
class ZQWorkHomeVIewController final : public ZQListViewController {
    Q_OBJECT
public:
    explicit ZQWorkHomeVIewController(QObject* parent = nullptr);
    ~ZQWorkHomeVIewController() override;

    void viewDidLoad() override;
    void headerRefreshing() override;

    // How many times the first page was asked for.
    int firstPageLoads() const { return firstPageLoads_; }

private:
    int firstPageLoads_ = 0;
};
