#pragma once

#include "detail/DetailFrame.h"

struct Notification;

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
    // A pull-down asks for the first page of the selected segment.
    void headerRefreshing() override;
    // Sends the records summary of `ID`; each answer fills the screen's
    // fields and timeline and stores the privileges for the other screens.
    void getBusinessRecordData();
    // The same summary of the object's dynamics.
    void getBusinessDynamicData();
    void rightBarAction() override;

    // The deal form saved this deal: the header shows it and the segment reloads.
    void refreshData(const Notification& notification);
    // The customer form saved this deal's customer: its name and picture.
    void refreshDataCustomer(const Notification& notification);
    // The menu of the bar's right button (filled by the header's screens).
    void showBusinessMenu() {}

protected:
    void observeChanges() override;
};
