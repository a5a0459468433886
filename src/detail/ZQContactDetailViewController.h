#pragma once

#include "shell/ZQListViewController.h"

// The detail screen of one contact, opened with the contact's ID.
class ZQContactDetailViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQContactDetailViewController";

    explicit ZQContactDetailViewController(QObject* parent = nullptr);
    ~ZQContactDetailViewController() override;

    QString ID;

    void viewDidLoad() override;
};
