// The deal screen's tabs, customer block and menu, with the stall, restart
// and void requests and what their answers change.
#include "detail/ZQBusinessDetailViewController.h"
#include "routes/Events.h"

#include "detail/DetailHeads.h"
#include "detail/DetailSummary.h"
#include "detail/WXTHModel.h"
#include "detail/ZQCustomerDetailViewController.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/objectforms/ObjectActions.h"
#include "records/ZQAddPaymentResultOpportunityModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQRecordMapper.h"
#include "routes/ContactRoutes.h"
#include "routes/DealRoutes.h"
#include "shell/ZQNavChooseView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/UIButton.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"

namespace {

// Tags that clickBusinessTab switches on. They have to match the tags given to the tab buttons; a
// tag outside 4300 to 4304 falls through to the default and opens nothing.
enum DealTabTag { kDealContacts = 4300, kDealTeam = 4301, kDealCustomer = 4302, kDealPayments = 4303, kDealForm = 4304 };
// Stage values that block editing and stalling in menuChosen. A deal without a readable stage
// counts as 0, so it matches neither and is let through.
constexpr int kDealWon = 5;
constexpr int kDealLost = 6;
constexpr quint64 kDealKind = 1;

void refuse(const QString& message)
{
    UIAlertView::showWithTitle(QString(), message, QStringLiteral("我知道了"), {}, {});
}

// Stores a status change's list for deal `id` unless another deal summary
// was asked for since the change was sent (its list is then the one to keep).
void storeIfLatest(quint64 sentAfter, const QString& id, const std::optional<QVariantList>& list)
{
    // Example: the change goes out at number 7, then a pull-down asks for a new deal summary and
    // the number becomes 8. When the change is answered, 8 != 7 and its list is dropped, so the
    // summary's fresher list is not overwritten.
    if (DetailSummary::latestRequest(DetailSummary::Kind::Deal) == sentAfter)
        ObjectActions::storePrivileges(kDealKind, id, list);
}

} // namespace

// Reads the stage from the object record's text: " 5 " gives 5, while no record, an empty text or
// a non-number gives 0. Callers therefore can't tell "unknown" from a stage that is really 0.
int ZQBusinessDetailViewController::objStage() const
{
    bool ok = false;
    const int stage = obj ? obj->Stage().trimmed().toInt(&ok) : 0;
    return ok ? stage : 0;
}

// The customer's ID and name as the header knows them, handed to the contact list and to the
// contact chooser. It is an empty pair before the first summary.
CustomerRef ZQBusinessDetailViewController::customerPair() const
{
    if (!headModel)
        return {};
    return {headModel->business_userID(), headModel->business_userName()};
}

void ZQBusinessDetailViewController::clickBusinessTab(UIButton* sender)
{
    UINavigationController* navigation = navigationController();
    // Nothing stands behind the tabs before the first summary.
    if (!sender || !headModel || !navigation)
        return;
    switch (sender->tag()) {
    case kDealContacts:
        pushContacts(ContactRoutes::ObjectPeople::Contacts);
        return;
    case kDealTeam:
        pushContacts(ContactRoutes::ObjectPeople::Team);
        return;
    case kDealCustomer:
        pushCustomer();
        return;
    case kDealPayments: {
        // The payments screen gets a new record built from this deal rather than `obj` itself.
        // Without an object record it still opens, knowing just the deal's ID.
        auto deal = std::make_shared<ZQAddPaymentResultOpportunityModel>();
        deal->setID(ID);
        if (obj) {
            // The owner is turned into key/values and filled in by name, while the fields below
            // are copied through their setters.
            ZQRecordMapper::fill(*deal, QVariantMap{{QStringLiteral("OwnerID"), ZQRecordMapper::keyValues(obj->OwnerID())}});
            deal->setRelUsers(obj->RelUsers());
            deal->setEndDate(obj->EndDate());
            deal->setAmount(obj->Amount());
        }
        UIViewController* payments = DealRoutes::makeDealPayments(ID, deal);
        if (!payments)
            return;
        navigation->pushViewController(payments, true);
        return;
    }
    case kDealForm:
        pushCreatBusiInputVC(true, 0);
        return;
    default:
        return;
    }
}

void ZQBusinessDetailViewController::clickClientInfoView()
{
    if (headModel)
        pushCustomer();
}

// The contacts tab and the team tab both end here and differ only in `people`. The object is the
// deal; its customer goes along as extra context.
void ZQBusinessDetailViewController::pushContacts(ContactRoutes::ObjectPeople people)
{
    UINavigationController* navigation = navigationController();
    if (!navigation || !headModel)
        return;
    ContactRoutes::ObjectContacts object;
    object.objectId = headModel->business_ID();
    object.customer = customerPair();
    object.objectName = headModel->business_name();
    object.objectKind = ObjectKind::Deal;
    object.people = people;
    if (UIViewController* contacts = ContactRoutes::makeObjectContacts(object))
        navigation->pushViewController(contacts, true);
}

void ZQBusinessDetailViewController::pushCustomer()
{
    UINavigationController* navigation = navigationController();
    if (!navigation || !headModel)
        return;
    auto* customer = new ZQCustomerDetailViewController;
    customer->ID = headModel->business_userID();
    navigation->pushViewController(customer, true);
}

// Builds the entries from the privilege flags, in the order they are shown, and toggles the menu.
// menuChosen recognises an entry by its title, so a text changed here has to be changed there too.
void ZQBusinessDetailViewController::showBusinessMenu()
{
    QStringList entries;
    if (DetailHeads::granted(privileges, 1))
        entries.append(QStringLiteral("编辑生意"));
    // One flag, 11, covers both directions. The deal's status picks the title: "2" (stalled)
    // offers the restart, anything else the stall.
    if (DetailHeads::granted(privileges, 11))
        entries.append(headModel && headModel->business_status() == QStringLiteral("2") ? QStringLiteral("重启生意")
                                                                                        : QStringLiteral("停滞生意"));
    if (DetailHeads::granted(privileges, 12))
        entries.append(QStringLiteral("作废"));
    if (DetailHeads::granted(privileges, 8))
        entries.append(QStringLiteral("创建联系人"));
    if (DetailHeads::granted(privileges, 9))
        entries.append(QStringLiteral("关联联系人"));
    // With no right left there is nothing to open, so the bar button itself goes.
    if (entries.isEmpty()) {
        navigationItem()->setRightBarButtonItem(nullptr);
        return;
    }
    // A menu taken off by a tap into the screen or by leaving is closed.
    if (menu_ && !menu_->superview())
        menu_ = nullptr;
    // The menu lies on the navigation view, not on this screen, so the callback checks that the
    // screen still exists before it passes the choice on.
    QPointer<ZQBusinessDetailViewController> self(this);
    ObjectActions::toggleMenu(this, menu_, entries, [self](qint64, const QString& title) {
        if (self)
            self->menuChosen(title);
    });
}

// Brings the button and menu in line with changed rights. showBusinessMenu is run for its effect
// on the bar button, which it removes when no entry remains; a menu it opened on the way is closed
// at once, and leftovers with the menu tag are swept from the navigation view. The next tap then
// builds its entries from the new privileges.
void ZQBusinessDetailViewController::rebuildMenu()
{
    showBusinessMenu();
    ObjectActions::closeMenu(menu_);
    if (UINavigationController* navigation = navigationController())
        for (UIView* menu : navigation->view()->subviews())
            if (menu->tag() == ObjectActions::kMenuTag)
                menu->removeFromSuperview();
}

void ZQBusinessDetailViewController::menuChosen(const QString& title)
{
    // Forgotten before anything else, so that the next tap on the bar button starts from no open
    // menu, also when the choice below is refused.
    menu_ = nullptr;
    UINavigationController* navigation = navigationController();
    if (!headModel || !navigation)
        return;
    const int stage = objStage();
    if (title == QStringLiteral("编辑生意")) {
        if (stage == kDealWon) {
            refuse(QStringLiteral("赢单状态不能进行编辑操作"));
        } else if (stage == kDealLost) {
            refuse(QStringLiteral("输单状态不能进行编辑操作"));
        } else if (UIViewController* form =
                       DealRoutes::makeDealForm({.dealId = headModel->business_ID(), .backToOpener = true})) {
            navigation->pushViewController(form, true);
        }
    } else if (title == QStringLiteral("停滞生意")) {
        if (stage == kDealWon)
            refuse(QStringLiteral("赢单状态不能进行停滞操作"));
        else if (stage == kDealLost)
            refuse(QStringLiteral("输单状态不能进行停滞操作"));
        else
            changeStatus(StatusChange::Stall);
    } else if (title == QStringLiteral("重启生意")) {
        // Restarting has no stage check, unlike stalling.
        changeStatus(StatusChange::Restart);
    } else if (title == QStringLiteral("作废")) {
        auto* alert = new UIAlertView(QStringLiteral("作废后将不能更改，确定要作废这笔生意么?"), QString(), this,
                                      QStringLiteral("取消"), {QStringLiteral("作废")});
        // alertView reads this tag to know the void question; the request is sent from there, once
        // the user has confirmed.
        alert->setTag(kVoidAlertTag);
        alert->show();
    } else if (title == QStringLiteral("创建联系人")) {
        addCustomer();
    } else if (title == QStringLiteral("关联联系人")) {
        ContactRoutes::ContactChooser chooser;
        chooser.objectId = headModel->business_ID();
        chooser.customer = customerPair();
        chooser.preselected = contactSource ? recordList(*contactSource) : RecordList();
        UIViewController* picker = ContactRoutes::makeContactChooser(chooser, [](const std::optional<RecordList>&) {});
        if (!picker)
            return;
        navigation->pushViewController(picker, true);
    }
}

// Sends the void when the tagged question is answered with a button other than cancel. Other
// alerts that report to this screen are ignored.
void ZQBusinessDetailViewController::alertView(UIAlertView* alertView, int buttonIndex)
{
    if (!alertView || alertView->tag() != kVoidAlertTag || buttonIndex == alertView->cancelButtonIndex())
        return;
    changeStatus(StatusChange::Void);
}

// Needs no screen: changeStatus calls it from the answer even when the screen is gone, so it works
// from the ID passed in.
void ZQBusinessDetailViewController::disableBusiness(const QString& ID)
{
    Events::post(Events::DealVoided{ID});
}

// A status change is the user's: its answer is applied once received, also
// when the screen has closed meanwhile (then only to what outlives it: the
// stored list, while no other deal summary was asked for since, and the
// void's announcement).
void ZQBusinessDetailViewController::changeStatus(StatusChange change)
{
    if (!headModel)
        return;
    auto param = std::make_shared<ZQModifyStageParamer>();
    param->setID(headModel->business_ID());
    // A copy of the rights at sending time, for an answer that finds the screen closed and has no
    // list to start from.
    const QVariantList sent = privileges ? *privileges : QVariantList();
    // Has to be read before the request goes out; storeIfLatest compares it with the number at
    // answer time.
    const quint64 latest = DetailSummary::latestRequest(DetailSummary::Kind::Deal);
    HudToast::showMessage(QStringLiteral("加载中…"));
    QPointer<ZQBusinessDetailViewController> self(this);
    // The order matters: status and privileges are set first, because rebuildMenu and the header
    // reset read them.
    auto success = [self, change, param, sent, latest](const QVariant& result) {
        ListPtr list;
        // A restart brings its new list from the server. An answer without a readable record
        // leaves no list, and that absence is both kept on the screen and passed to the store.
        if (change == StatusChange::Restart) {
            const auto reply = recordCast<ZQDRInfoResult>(result);
            list = reply ? ZQRecord::copyList(reply->privileges()) : nullptr;
        } else {
            // Stall and void derive the list locally. The screen's present rights are preferred
            // over the copy, as a summary may have replaced them while the request was under way.
            const QVariantList current = self && self->privileges ? *self->privileges : sent;
            list = std::make_shared<QVariantList>(change == StatusChange::Stall ? DetailHeads::stalledPrivileges(current)
                                                                              : DetailHeads::voidedPrivileges(current));
        }
        // The same codes are read elsewhere: "2" turns the menu entry into a restart, and "2" and
        // "3" make DetailFrame::writeRecord refuse.
        const QString status = change == StatusChange::Stall ? QStringLiteral("2")
                               : change == StatusChange::Void ? QStringLiteral("3")
                                                               : QStringLiteral("1");
        if (self) {
            if (self->headModel)
                self->headModel->setBusiness_status(status);
            self->privileges = list;
        }
        storeIfLatest(latest, param->ID(), list ? std::optional<QVariantList>(*list) : std::nullopt);
        if (self) {
            self->rebuildMenu();
            self->resetHeadInfo();
        }
        HudToast::hideHUD();
        if (self)
            self->resetBusinessImage(self->objStage());
        // Announced last, after the open screen has updated itself, and not at all when the
        // request failed.
        if (change == StatusChange::Void)
            disableBusiness(param->ID());
    };
    // Nothing was changed before the answer, so a failure has nothing to undo and just takes the
    // waiting message away.
    auto failure = [](const std::optional<Error>&) { HudToast::hideHUD(); };
    switch (change) {
    case StatusChange::Stall:
        ZQCRMTool::suspendBuinessWithParam(param, std::move(success), std::move(failure));
        return;
    case StatusChange::Restart:
        ZQCRMTool::resumeBuinessWithParam(param, std::move(success), std::move(failure));
        return;
    case StatusChange::Void:
        ZQCRMTool::disableBuinessWithParam(param, std::move(success), std::move(failure));
        return;
    }
}
