#pragma once

#include "detail/DetailFrame.h"

// The detail screen of one customer, opened with the customer's ID.
class ZQCustomerDetailViewController final : public DetailFrame {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomerDetailViewController";

    explicit ZQCustomerDetailViewController(QObject* parent = nullptr);
    ~ZQCustomerDetailViewController() override;

    void viewDidLoad() override;
    // A pull-down asks for the records summary.
    void headerRefreshing() override;
    // Sends the records summary of `ID`; each answer fills the screen's
    // fields and timeline and stores the privileges for the other screens.
    void getCustomRecordData();
};
