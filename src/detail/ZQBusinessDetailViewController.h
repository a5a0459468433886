#pragma once

#include "detail/DetailFrame.h"

// The detail screen of one deal, opened with the deal's ID.
class ZQBusinessDetailViewController final : public DetailFrame {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQBusinessDetailViewController";

    explicit ZQBusinessDetailViewController(QObject* parent = nullptr);
    ~ZQBusinessDetailViewController() override;

    // The deal's contacts of the last summary.
    ListPtr contactSource;

    void viewDidLoad() override;
    // A pull-down asks for the records summary.
    void headerRefreshing() override;
    // Sends the records summary of `ID`; each answer fills the screen's
    // fields and timeline and stores the privileges for the other screens.
    void getBusinessRecordData();
};
