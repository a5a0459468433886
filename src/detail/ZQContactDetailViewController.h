#pragma once

#include "detail/DetailFrame.h"
#include "kits/addressbook/ContactCallText.h"

#include <QPointer>

namespace Events {
struct ContactSaved;
struct CustomerSaved;
}
class UIButton;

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
    void refreshData(const Events::ContactSaved& event);
    // The customer form saved this contact's customer: its name and picture.
    void refreshDataCustomer(const Events::CustomerSaved& event);
    // --- The header (318 high): the contact's picture, name, message and
    // call buttons and relation level, four tabs and the customer strip.
    static constexpr int kAvatarTag = 500;
    static constexpr int kNameTag = 501;
    static constexpr int kMessageButtonTag = 502;
    static constexpr int kCallButtonTag = 503;
    static constexpr int kRelationPictureTag = 504;
    static constexpr int kRelationWordTag = 505;
    static constexpr int kCustomerPictureTag = 506;
    static constexpr int kCustomerNameTag = 507;
    static constexpr int kDealsTabTitleTag = 508;

    // Builds a new header and, with entry 1 of the privileges "1", the edit button.
    void configTableHeader() override;
    void configContactTableHeader() { configTableHeader(); }
    // Fills the installed header; without a header record nothing changes.
    void setTabelViewHeaderDataWithDataModel(const std::shared_ptr<WXTHModel>& model) override;
    // The tabs 0 to 3: owner and participants, the customer, the full
    // record, the deals. Before any summary nothing happens.
    void clickContactTab(UIButton* sender);
    // The customer strip: the contact's customer.
    void clickClientInfoView();
    // The avatar: nothing.
    void clickContactIcon() {}
    // The contact form in edit mode.
    void editContact();

    // --- Calls and texts to the contact's numbers, logged with the deal it
    // was opened from.
    void clickPhone();
    void clickMessage();
    static QString proccessPhone(const QString& text) { return ContactCallText::proccessPhone(text); }
    ContactCallText* callText() const { return callText_; }

protected:
    void observeChanges() override;

private:
    // The contact form of `contact_id`: read-only (`isEditor`) or editable.
    void pushContactForm(bool isEditor);
    void pushCustomer();
    ContactCallText::Person callPerson() const;

    QPointer<ContactCallText> callText_;
};
