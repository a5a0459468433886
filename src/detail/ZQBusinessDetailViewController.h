#pragma once

#include "records/ZQRecord.h"
#include "shell/ZQListViewController.h"

#include <memory>

class ZQCustomDataModel;

// The detail screen of one deal, opened with the deal's ID.
class ZQBusinessDetailViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQBusinessDetailViewController";

    explicit ZQBusinessDetailViewController(QObject* parent = nullptr);
    ~ZQBusinessDetailViewController() override;

    QString ID;

    // The user's privilege flags on the object and the object record, from
    // the last summary answered (none before the first).
    ListPtr privileges;
    std::shared_ptr<ZQCustomDataModel> obj;
    // The deal's contacts of the last summary.
    ListPtr contactSource;

    void viewDidLoad() override;
    // A pull-down asks for the records summary.
    void headerRefreshing() override;
    // Sends the records summary of `ID`; each answer fills the fields above
    // and stores the privileges for the other screens.
    void getBusinessRecordData();
};
