#pragma once

#include "shell/ZQListViewController.h"

// The detail screen of one deal, opened with the deal's ID.
class ZQBusinessDetailViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQBusinessDetailViewController";

    explicit ZQBusinessDetailViewController(QObject* parent = nullptr);
    ~ZQBusinessDetailViewController() override;

    QString ID;

    void viewDidLoad() override;
};
