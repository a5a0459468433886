// The customer screen's tabs, check-in, customer forms and menu.
#include "detail/ZQCustomerDetailViewController.h"

#include "detail/DetailHeads.h"
#include "detail/WXTHModel.h"
#include "kits/location/ZQCheckTool.h"
#include "kits/objectforms/ObjectActions.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQRecordMapper.h"
#include "routes/ContactRoutes.h"
#include "routes/CustomerRoutes.h"
#include "routes/DealRoutes.h"
#include "routes/FieldworkRoutes.h"
#include "server/TarnUserManager.h"
#include "shell/ZQNavChooseView.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

namespace {

// Turns taps on a customer's tabs and menu into pushed screens, customer forms or a check-in. Most
// of it rests on headModel, the summary record, which the header shows and which saved forms write
// back to. The forms go through pushCustomerForm, which converts obj for the form and later hands
// the saved record to a callback that copies its fields into headModel and redraws the header. A
// check-in without coordinates turns aside to that form or to the team list, depending on who owns
// the customer.
enum CustomerTabTag { kContactsTab = 0, kTeamTab = 1, kCheckInTab = 2, kFullRecordTab = 3, kDealsTab = 4 };

} // namespace

// The button's tag picks the branch, so the enum values must match the tags given where the tabs
// are built; any other tag does nothing. checkIn reads headModel without a test of its own and
// relies on the guard here.
void ZQCustomerDetailViewController::clickCustomTab(UIButton* sender)
{
    // Nothing stands behind the tabs before the first summary.
    if (!sender || !headModel || !navigationController())
        return;
    switch (sender->tag()) {
    case kContactsTab:
        pushContacts(ContactRoutes::ObjectPeople::Contacts);
        return;
    case kTeamTab:
        pushContacts(ContactRoutes::ObjectPeople::Team);
        return;
    case kCheckInTab:
        checkIn();
        return;
    case kFullRecordTab:
        showFullRecord();
        return;
    case kDealsTab: {
        UIViewController* deals = DealRoutes::makeCustomerDeals(ObjectKind::Customer, headModel->customer_userID(), idNamePair());
        if (!deals)
            return;
        navigationController()->pushViewController(deals, true);
        return;
    }
    default:
        return;
    }
}

// One list route serves both tabs, and people decides whether it shows contacts or the team. The
// guard is repeated because checkIn also calls this from an alert's answer, which can come long
// after the tap.
void ZQCustomerDetailViewController::pushContacts(ContactRoutes::ObjectPeople people)
{
    UINavigationController* navigation = navigationController();
    if (!navigation || !headModel)
        return;
    ContactRoutes::ObjectContacts object;
    object.objectId = headModel->customer_userID();
    object.customer = idNamePair();
    object.objectName = headModel->customer_userName();
    object.objectKind = ObjectKind::Customer;
    object.people = people;
    if (UIViewController* contacts = ContactRoutes::makeObjectContacts(object))
        navigation->pushViewController(contacts, true);
}

void ZQCustomerDetailViewController::checkIn()
{
    // An empty latitude or the "no address" text means no coordinates; a
    // latitude the summary left out goes on to the check-in.
    const QString lat = headModel->customer_lat();
    // Null and empty differ here: a null latitude passes, an empty string stops the check-in, and
    // a text such as "31.2" passes. The address is compared letter by letter, and a match stops
    // the check-in even when a latitude is present.
    const bool noCoordinates =
        (!lat.isNull() && lat.isEmpty()) || headModel->customer_address() == QStringLiteral("未设置地址");
    // The alerts and the check tool answer later, when the screen may already be destroyed; the
    // QPointer is null by then, and the callbacks do nothing.
    QPointer<ZQCustomerDetailViewController> self(this);
    if (noCoordinates) {
        const auto user = TarnUserManager::shareUserManager().getLoginUser();
        const auto owner = obj ? obj->OwnerID() : nullptr;
        // The empty test keeps a user with a blank ID from matching an owner whose ID is blank
        // too.
        const bool own = user && owner && !user->ID().isEmpty() && user->ID() == owner->ID();
        if (own) {
            UIAlertView::showWithTitle(QString(), QStringLiteral("没有获取到该客户的地理坐标,马上去设置?"),
                                       QStringLiteral("算了"), {QStringLiteral("好吧")}, [self](int index) {
                                           // Index 1 is the 好吧 button; any other answer leaves the
                                           // screen as it is.
                                           if (self && index == 1)
                                               self->editCustomer();
                                       });
        } else {
            UIAlertView::showWithTitle(QString(), QStringLiteral("没有获取到该客户的地理坐标，请联系负责人修改。"),
                                       QStringLiteral("算了"), {QStringLiteral("好吧")}, [self](int index) {
                                           if (self && index == 1)
                                               self->pushContacts(ContactRoutes::ObjectPeople::Team);
                                       });
        }
        return;
    }
    // A tool left from an earlier tap gives way to the new one. deleteLater waits for the event
    // loop, so a tool that is still inside a call is not destroyed under it.
    if (checkTool)
        checkTool->deleteLater();
    auto* tool = new ZQCheckTool(this);
    checkTool = tool;
    // The tool works on its own record, so later changes to headModel do not reach a check-in
    // under way.
    auto customer = std::make_shared<ZQCustomerModel>();
    customer->setID(headModel->customer_userID());
    customer->setName(headModel->customer_userName());
    customer->setLat(headModel->customer_lat());
    customer->setLng(headModel->customer_lng());
    customer->setAddress(headModel->customer_address());
    tool->customerModel = customer;
    tool->checkCompleteSuccess([self] {
        if (self && self->navigationController())
            self->navigationController()->pushViewController(FieldworkRoutes::makeTraceList(), true);
    });
}

// obj is turned into key values and read back as the form's record kind; without obj the form
// starts on an empty record. saved runs only while this screen and its headModel exist, which is
// why the callers can capture a bare this and use headModel unchecked.
void ZQCustomerDetailViewController::pushCustomerForm(CustomerRoutes::CustomerFormMode mode,
                                                      std::function<void(const ZQCustomerRequestModel& saved)> saved)
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    // The form reads the customer as its own record kind.
    auto customer = obj ? ZQRecordMapper::recordFromKeyValues<ZQCustomerRequestModel>(ZQRecordMapper::keyValues(obj))
                        : std::make_shared<ZQCustomerRequestModel>();
    QPointer<ZQCustomerDetailViewController> self(this);
    UIViewController* form = CustomerRoutes::makeCustomerForm(
        mode, customer,
        [self, saved](const std::shared_ptr<ZQCustomerRequestModel>& record) {
            // Calling an empty std::function throws, hence the test of saved itself.
            if (self && self->headModel && record && saved)
                saved(*record);
        },
        true);
    if (form)
        navigation->pushViewController(form, true);
}

void ZQCustomerDetailViewController::showFullRecord()
{
    // Without privilege 1 the same form still opens, but read-only.
    const auto mode = DetailHeads::granted(privileges, 1) ? CustomerRoutes::CustomerFormMode::Details
                                                          : CustomerRoutes::CustomerFormMode::ReadOnly;
    pushCustomerForm(mode, [this](const ZQCustomerRequestModel& saved) {
        headModel->setCustomer_userName(saved.Name());
        headModel->setCustomer_address(saved.storedAddress());
        headModel->setCustomer_imagePath(saved.ImgPath());
        headModel->setCustomer_thumbPath(saved.ThumbPath());
        headModel->setCustomer_lat(saved.Lat());
        headModel->setCustomer_lng(saved.Lng());
        // pushCustomerForm builds the next form from obj, so without these lines it would open
        // with the old state, city and district.
        if (obj) {
            obj->setState(saved.State());
            obj->setCity(saved.City());
            obj->setDistrict(saved.District());
        }
        tableView()->reloadData();
        setTabelViewHeaderDataWithDataModel(headModel);
    });
}

// Reached from the check-in alert when the user owns the customer. The saved coordinates land in
// headModel, where the next check-in reads them; saving does not resume the check-in, so the user
// taps the tab again.
void ZQCustomerDetailViewController::editCustomer()
{
    if (!headModel)
        return;
    pushCustomerForm(CustomerRoutes::CustomerFormMode::Edit, [this](const ZQCustomerRequestModel& saved) {
        headModel->setCustomer_userID(saved.ID());
        headModel->setCustomer_userName(saved.Name());
        headModel->setCustomer_imagePath(saved.ImgPath());
        headModel->setCustomer_thumbPath(saved.ThumbPath());
        headModel->setCustomer_address(saved.storedAddress());
        headModel->setCustomer_lat(saved.Lat());
        headModel->setCustomer_lng(saved.Lng());
        setTabelViewHeaderDataWithDataModel(headModel);
    });
}

// Which entries appear depends on the privileges, so their positions shift: with 1 and 8 but not
// 9, the contact entry comes second instead of third. That is why the choice is passed on by title
// and not by position.
void ZQCustomerDetailViewController::showMenu()
{
    QStringList entries;
    if (DetailHeads::granted(privileges, 1))
        entries.append(QStringLiteral("编辑客户"));
    if (DetailHeads::granted(privileges, 9))
        entries.append(QStringLiteral("创建生意"));
    if (DetailHeads::granted(privileges, 8))
        entries.append(QStringLiteral("创建联系人"));
    // With nothing to offer, the bar button goes too, so an empty menu is not opened.
    if (entries.isEmpty()) {
        navigationItem()->setRightBarButtonItem(nullptr);
        return;
    }
    // A menu taken off by a tap into the screen or by leaving is closed.
    if (menu_ && !menu_->superview())
        menu_ = nullptr;
    QPointer<ZQCustomerDetailViewController> self(this);
    ObjectActions::toggleMenu(this, menu_, entries, [self](qint64, const QString& title) {
        if (self)
            self->menuChosen(title);
    });
}

void ZQCustomerDetailViewController::menuChosen(const QString& title)
{
    // Cleared before the guard, so even an early return leaves the next tap to open a fresh menu.
    // The titles compared below must stay identical to those in showMenu.
    menu_ = nullptr;
    UINavigationController* navigation = navigationController();
    if (!headModel || !navigation)
        return;
    if (title == QStringLiteral("编辑客户")) {
        // The privilege is read again at the moment of choice; if it has gone since the menu
        // opened, the form comes up read-only.
        const auto mode = DetailHeads::granted(privileges, 1) ? CustomerRoutes::CustomerFormMode::Edit
                                                              : CustomerRoutes::CustomerFormMode::ReadOnly;
        pushCustomerForm(mode, [this](const ZQCustomerRequestModel& saved) {
            headModel->setCustomer_userName(saved.Name());
            headModel->setCustomer_address(saved.storedAddress());
            headModel->setCustomer_imagePath(saved.ImgPath());
            headModel->setCustomer_thumbPath(saved.ThumbPath());
            setTabelViewHeaderDataWithDataModel(headModel);
        });
    } else if (title == QStringLiteral("创建生意")) {
        UIViewController* form = DealRoutes::makeDealForm({.customer = idNamePair()});
        if (!form)
            return;
        navigation->pushViewController(form, true);
    } else if (title == QStringLiteral("创建联系人")) {
        addCustomer();
    }
}
