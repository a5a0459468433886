#pragma once

#include "detail/DetailFrame.h"

struct Notification;

// The detail screen of one customer, opened with the customer's ID.
class ZQCustomerDetailViewController final : public DetailFrame {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomerDetailViewController";

    explicit ZQCustomerDetailViewController(QObject* parent = nullptr);
    ~ZQCustomerDetailViewController() override;

    void viewDidLoad() override;
    // A pull-down asks for the first page of the selected segment.
    void headerRefreshing() override;
    // Sends the records summary of `ID`; each answer fills the screen's
    // fields and timeline and stores the privileges for the other screens.
    void getCustomRecordData();
    // The same summary of the object's dynamics.
    void getCustomDynamicData();
    void rightBarAction() override;

    // The customer form saved this customer: its header shows the new fields.
    void refreshCustomerData(const Notification& notification);
    // A deal was saved or changed its stage: the shown segment reloads.
    void refreshDataBusiness(const Notification& notification);
    // The menu of the bar's right button (filled by the header's screens).
    void showMenu() {}

protected:
    void observeChanges() override;
};
