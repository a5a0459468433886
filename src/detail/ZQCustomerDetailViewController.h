#pragma once

#include "records/ZQRecord.h"
#include "shell/ZQListViewController.h"

#include <memory>

class ZQCustomDataModel;

// The detail screen of one customer, opened with the customer's ID.
class ZQCustomerDetailViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomerDetailViewController";

    explicit ZQCustomerDetailViewController(QObject* parent = nullptr);
    ~ZQCustomerDetailViewController() override;

    QString ID;

    // The user's privilege flags on the object and the object record, from
    // the last summary answered (none before the first).
    ListPtr privileges;
    std::shared_ptr<ZQCustomDataModel> obj;

    void viewDidLoad() override;
    // A pull-down asks for the records summary.
    void headerRefreshing() override;
    // Sends the records summary of `ID`; each answer fills the fields above
    // and stores the privileges for the other screens.
    void getCustomRecordData();
};
