#pragma once

#include "shell/ZQListViewController.h"

<<<<<<< HEAD
// The detail screen of one contact, opened with the contact's ID.
=======
// The detail screen of one contact, opened with the contact's `ID` and, from
// a deal, the deal's `iBusinessID`; it loads everything else itself.
>>>>>>> 43b35fc2390b75947816e2ef2d81992783794ed7
class ZQContactDetailViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQContactDetailViewController";

    explicit ZQContactDetailViewController(QObject* parent = nullptr);
    ~ZQContactDetailViewController() override;

    QString ID;
<<<<<<< HEAD
=======
    QString iBusinessID;
>>>>>>> 43b35fc2390b75947816e2ef2d81992783794ed7

    void viewDidLoad() override;
};
