#pragma once

#include "detail/DetailFrame.h"

struct Notification;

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
    // A pull-down asks for the first page of the selected segment.
    void headerRefreshing() override;
    // Sends the records summary of `ID`; each answer fills the screen's
    // fields and timeline and stores the privileges for the other screens.
    void getContactRecordData();
    // The same summary of the object's dynamics.
    void getContactDynamicData();
    void rightBarAction() override;

    // The contact form saved this contact: the header shows the new fields.
    void refreshData(const Notification& notification);
    // The customer form saved this contact's customer: its name and picture.
    void refreshDataCustomer(const Notification& notification);
    // The contact form, from the bar's right button (filled by the header's screens).
    void editContact() {}

protected:
    void observeChanges() override;
};
