#pragma once

#include "detail/DetailFrame.h"

// The detail screen of one contact, opened with the contact's `ID` and, from
// a deal, the deal's `iBusinessID`; it loads everything else itself.
class ZQContactDetailViewController final : public DetailFrame {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQContactDetailViewController";

    explicit ZQContactDetailViewController(QObject* parent = nullptr);
    ~ZQContactDetailViewController() override;

    QString iBusinessID;

    void viewDidLoad() override;
    // A pull-down asks for the records summary.
    void headerRefreshing() override;
    // Sends the records summary of `ID`; each answer fills the screen's
    // fields and timeline and stores the privileges for the other screens.
    void getContactRecordData();
};
