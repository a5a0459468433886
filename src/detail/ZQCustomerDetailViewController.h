#pragma once

#include "shell/ZQListViewController.h"

// The detail screen of one customer, opened with the customer's ID.
class ZQCustomerDetailViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomerDetailViewController";

    explicit ZQCustomerDetailViewController(QObject* parent = nullptr);
    ~ZQCustomerDetailViewController() override;

    QString ID;

    void viewDidLoad() override;
};
