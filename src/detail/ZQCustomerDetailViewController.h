#pragma once

#include "detail/DetailFrame.h"
#include "kits/addressbook/ContactCreationMenu.h"
#include "records/CrmObject.h"
#include "routes/ContactRoutes.h"
#include "routes/CustomerRoutes.h"

#include <QPointer>

struct Notification;
namespace Events {
struct CustomerSaved;
}
class ZQNewContactGetResult;
class UIButton;
class ZQCheckTool;
class ZQCustomerRequestModel;
class ZQNavChooseView;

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
    void refreshCustomerData(const Events::CustomerSaved& event);
    // A deal was saved or changed its stage: the shown segment reloads.
    void refreshDataBusiness(const Notification& notification);
    // --- The header (329 high): the blurred picture with avatar, name and
    // address, five tabs, and the deal row with the amounts and, when the
    // customer has a deal, its stage badge.
    static constexpr int kAvatarTag = 300;
    static constexpr int kNameTag = 301;
    static constexpr int kAddressTag = 302;
    static constexpr int kAddressIconTag = 303;
    static constexpr int kDealAmountTag = 304;
    static constexpr int kPaymentAmountTag = 305;
    static constexpr int kStageBadgeTag = 306;
    static constexpr int kStageNameTag = 307;
    static constexpr int kDealsTabTitleTag = 308;
    static constexpr int kBackgroundTag = 309;
    static constexpr int kStageBadgeBackgroundTag = 310;

    // Builds a new header from `headModel` (empty before any summary).
    void configTableHeader() override;
    void configCustomTableHeader() { configTableHeader(); }
    // Fills the installed header; without a header record nothing changes.
    void setTabelViewHeaderDataWithDataModel(const std::shared_ptr<WXTHModel>& model) override;
    // The avatar: nothing.
    void clickCustomIcon() {}
    // The amount area: the customer's portrait.
    void showBusinessAccount();
    // The stage badge: the customer's deal.
    void showBusinessStage();
    // The tabs 0 to 4: contacts, owner and participants, check-in, the
    // full record, the deals. Before any summary nothing happens.
    void clickCustomTab(UIButton* sender);
    // The drop-down menu of "编辑客户", "创建生意" and "创建联系人" as
    // entries 1, 9 and 8 grant; without any the menu button goes.
    void showMenu();
    // The customer form in edit mode.
    void editCustomer();
    // Creating a contact of the customer: by hand, from the address
    // book or from a business card, each ending in the contact form.
    void addCustomer();
    // The form of a new contact of the customer, prefilled with `contact`.
    void pushNewContact(const std::shared_ptr<ZQNewContactGetResult>& contact, bool isAddressBook);
    // The creation sheet's ways (made on the first "创建联系人") and its card picture tool.
    ContactCreationMenu* creationMenu() const { return creationMenu_; }
    ZQGetPicTool* iPicTool() const;

    // The check-in running (replaced by the next check-in tap).
    QPointer<ZQCheckTool> checkTool;

protected:
    void observeChanges() override;

private:
    // The customer and deal tabs' own screens.
    void pushContacts(ContactRoutes::ObjectPeople people);
    void checkIn();
    void showFullRecord();
    void menuChosen(const QString& title);
    // The customer form of `mode` over `obj`; `saved` gets its saved record.
    void pushCustomerForm(CustomerRoutes::CustomerFormMode mode,
                          std::function<void(const ZQCustomerRequestModel& saved)> saved);
    // The id-name pair {"ID", "Name"} of the customer.
    CustomerRef idNamePair() const;

    QPointer<ZQNavChooseView> menu_;
    QPointer<ContactCreationMenu> creationMenu_;
};
