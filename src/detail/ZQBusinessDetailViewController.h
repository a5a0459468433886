#pragma once

#include "detail/DetailFrame.h"
#include "kits/addressbook/ContactCreationMenu.h"
#include "records/CrmObject.h"
#include "routes/ContactRoutes.h"
#include "ui/UIAlertView.h"

#include <QPointer>

struct Notification;
namespace Events {
struct CustomerSaved;
struct DealSaved;
}
class ZQNewContactGetResult;
class UIButton;
class ZQNavChooseView;

// The detail screen of one deal, opened with the deal's ID.
class ZQBusinessDetailViewController final : public DetailFrame, public UIAlertViewDelegate {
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
    void refreshData(const Events::DealSaved& event);
    // The customer form saved this deal's customer: its name and picture.
    void refreshDataCustomer(const Events::CustomerSaved& event);
    // --- The header (446 high): the name, amount and stage strip on the
    // status's picture, five tabs, and the customer with two dates.
    static constexpr int kImportantTag = 399;
    static constexpr int kNameTag = 400;
    static constexpr int kAmountTag = 401;
    static constexpr int kCustomerPictureTag = 402;
    static constexpr int kCustomerNameTag = 403;
    static constexpr int kFirstDateTag = 404;
    static constexpr int kSecondDateTag = 405;
    static constexpr int kBackgroundTag = 406;
    static constexpr int kStageIconTag = 3000; // + column - 1
    static constexpr int kStageDotTag = 4000;  // + column - 1
    static constexpr int kTabTag = 4300;       // + tab index
    static constexpr int kPaymentsTabTag = 4303;
    static constexpr int kVoidAlertTag = 200;

    // Builds a new, empty header (a voided deal loses its menu button).
    void configTableHeader() override;
    void configBusinessTableHeader() { configTableHeader(); }
    // Fills the installed header; without a header record nothing changes.
    void setTabelViewHeaderDataWithDataModel(const std::shared_ptr<WXTHModel>& model) override;
    // The background, the name with its status and the important mark again.
    void resetHeadInfo();
    // The strip drawn for `stage` with the current right to change it.
    void resetBusinessImage(int stage);
    // A tap on a strip column: refusals, then the confirmation.
    void clickBusinessStatusTab(UIButton* sender);
    // Moves the deal to the tapped column's stage (1 to 4).
    void modifyStage(UIButton* sender);
    // The deal form: read-only (`isEdit`) or closing the deal at `stage`.
    void pushCreatBusiInputVC(bool isEdit, qint64 stage);

    // The tabs 4300 to 4304 and the customer block.
    void clickBusinessTab(UIButton* sender);
    void clickClientInfoView();
    // The drop-down menu: "编辑生意", "停滞生意" / "重启生意", "作废",
    // "创建联系人", "关联联系人" as entries 1, 11, 12, 8 and 9 grant;
    // without any the menu button goes.
    void showBusinessMenu();
    // The void confirmation (tag 200): "作废" voids the deal.
    void alertView(UIAlertView* alertView, int buttonIndex) override;
    // Announces the voided deal `ID` ("changeBusinessDisable").
    static void disableBusiness(const QString& ID);
    // Creating a contact of the deal and its customer: by hand, from the address
    // book or from a business card, each ending in the contact form.
    void addCustomer();
    // The form of a new contact of the deal and its customer, prefilled with `contact`.
    void pushNewContact(const std::shared_ptr<ZQNewContactGetResult>& contact, bool isAddressBook);
    // The creation sheet's ways (made on the first "创建联系人") and its card picture tool.
    ContactCreationMenu* creationMenu() const { return creationMenu_; }
    ZQGetPicTool* iPicTool() const;

protected:
    void observeChanges() override;

private:
    void modifyStageOfTag(int tag);
    void pushContacts(ContactRoutes::ObjectPeople people);
    void pushCustomer();
    void menuChosen(const QString& title);
    // The menu's stall, restart and void requests and what their answers change.
    enum class StatusChange { Stall, Restart, Void };
    void changeStatus(StatusChange change);
    // The menu rebuilt after a status change: no chooser stays open.
    void rebuildMenu();
    // The deal's stage as the menu reads it (obj's `Stage`).
    int objStage() const;
    CustomerRef customerPair() const;

    QPointer<ZQNavChooseView> menu_;
    QPointer<ContactCreationMenu> creationMenu_;
};
