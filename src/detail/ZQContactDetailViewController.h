#pragma once

#include "shell/ZQListViewController.h"

// The detail screen of one contact, opened with the contact's `ID` and, from
// a deal, the deal's `iBusinessID`; it loads everything else itself.
class ZQContactDetailViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQContactDetailViewController";

    explicit ZQContactDetailViewController(QObject* parent = nullptr);
    ~ZQContactDetailViewController() override;

    QString ID;
    QString iBusinessID;

    void viewDidLoad() override;
};
