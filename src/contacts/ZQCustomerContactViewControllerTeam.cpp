// The object's contacts screen: creating and associating contacts, changing
// the owner and the participants, and the team's chat and phone meeting.
#include "contacts/ZQAssociatContactViewController.h"
#include "contacts/ZQCustomerContactViewController.h"
#include "contacts/ZQNewContactViewController.h"
#include "foundation/DebugLog.h"
#include "im/client/AImService.h"
#include "im/store/IMAccountContext.h"
#include "im/store/IMMessageRecords.h"
#include "im/store/ProfileModel.h"
#include "im/store/UserModel.h"
#include "kits/addressbook/ContactCallText.h"
#include "kits/addressbook/ContactCreationMenu.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "kits/objectforms/ObjectActions.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "routes/CallRoutes.h"
#include "routes/ChatRoutes.h"
#include "routes/PickerRoutes.h"
#include "server/TarnUserManager.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/waits/HudToast.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIAlertView.h"
#include "ui/UIImage.h"
#include "ui/UINavigationController.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarController.h"
#include "ui/UITableView.h"

#include <QTimer>

namespace {

// A row that holds no ZQPersonModel gives an empty string, so comparing its result with a
// non-empty user ID just fails and the callers need no null check of their own.
QString idOf(const QVariant& row)
{
    const auto person = recordCast<ZQPersonModel>(row);
    return person ? person->ID() : QString();
}

// Rows without a record are dropped, so the result can be shorter than the section it came from
// and its indexes can't serve as row numbers.
QList<RecordPtr> recordsOf(const QVariantList& rows)
{
    QList<RecordPtr> records;
    for (const QVariant& row : rows)
        if (RecordPtr record = variantRecord(row))
            records.append(record);
    return records;
}

// Null when no account context is current. The meeting methods stop on null, because the user's
// own party in the call is built from this profile.
std::shared_ptr<ProfileModel> userProfile()
{
    IMAccountContext* delegate = IMAccountContext::current();
    return delegate ? delegate->profileModel() : nullptr;
}

} // namespace

QVariantList ZQCustomerContactViewController::groupMembers() const
{
    // QHash keeps no order, so the walk follows iTitleArray_; a title without an entry adds
    // nothing. With two titles holding [A] and [B, C] the result is A, B, C. Nothing is merged: a
    // person listed under both titles comes out twice.
    QVariantList members;
    for (const QString& key : iTitleArray_)
        members.append(iDataDic_.value(key));
    return members;
}

// --- Creating and associating contacts --------------------------------------------

void ZQCustomerContactViewController::pushZQNewViewController(bool create)
{
    // Creating needs right 8 and associating right 9, so holding one doesn't open the other path.
    // The create path ends at showing the menu, and does nothing visible if the menu doesn't
    // exist.
    if (create) {
        if (!ObjectActions::granted(privileges_, 8)) {
            HudToast::showError(QStringLiteral("您没有创建联系人权限"));
            return;
        }
        if (creationMenu_)
            creationMenu_->show();
        return;
    }
    if (!ObjectActions::granted(privileges_, 9)) {
        HudToast::showError(QStringLiteral("您没有关联联系人权限"));
        return;
    }
    ZQAssociatContactViewController* chooser = newChooser();
    if (!chooser)
        return;
    chooser->iObjId = iObjId;
    chooser->iIdNameDic = customerOfNewContacts();
    // The callback may run after this screen is destroyed; the QPointer is null by then, where a
    // captured this would dangle.
    QPointer<ZQCustomerContactViewController> self(this);
    // The list handed to the callback is ignored. The contacts are requested again instead, so
    // what is shown comes from the service and not from the chooser's selection.
    chooser->setIsSingleSeleted(false, iAllArray_, [self](const std::optional<QVariantList>&) {
        if (self)
            self->tarnAccountGetContacts();
    });
    navigationController()->pushViewController(chooser, true);
}

// A non-null result implies that navigationController() is set, which is why both callers push the
// chooser without testing it again. Keep that guarantee if this changes.
ZQAssociatContactViewController* ZQCustomerContactViewController::newChooser()
{
    auto* chooser = ResourceRegistry::shared().make<ZQAssociatContactViewController>();
    if (!navigationController()) {
        // Without a stack nobody would take the chooser over, so it is deleted here.
        delete chooser;
        return nullptr;
    }
    return chooser;
}

void ZQCustomerContactViewController::pushNewContact(const std::shared_ptr<ZQNewContactGetResult>& record,
                                                     bool isAddressBook)
{
    ContactCreationMenu::FormSettings settings;
    // Only type 1 makes a deal's contact; types 0 and 2 both use the customer form. The deal's
    // iObjId travels in settings.ID, while for the other types ID keeps its default and the link
    // goes through settings.customer alone.
    settings.creatType =
        iTypeCusOrBus == 1 ? ContactRoutes::ContactFormKind::NewOfDeal : ContactRoutes::ContactFormKind::NewOfCustomer;
    if (iTypeCusOrBus == 1)
        settings.ID = iObjId;
    settings.isCustomerContact = true;
    settings.customer = CustomerRef::fromIdName(customerOfNewContacts());
    ContactCreationMenu::pushNewContact(this, record, isAddressBook, settings);
}

void ZQCustomerContactViewController::selectAbpeople()
{
    QPointer<ContactCreationMenu> menu(creationMenu_);
    // Passing this as the timer's context cancels the call if the screen is destroyed during the
    // delay. The menu is guarded separately because it can disappear while the screen stays.
    QTimer::singleShot(ContactCreationMenu::kAddressBookDelayMs, this, [menu] {
        if (menu)
            menu->createFromAddressBook();
    });
}

void ZQCustomerContactViewController::selectPicTool()
{
    if (creationMenu_)
        creationMenu_->createFromCard();
}

// --- Owner and participants ----------------------------------------------------------

void ZQCustomerContactViewController::pushZQCompanyContactDeptViewController(bool owner)
{
    // Right 7 covers changing the owner and right 6 adding participants; they are tested
    // separately, so a user may hold just one.
    if (!ObjectActions::granted(privileges_, owner ? 7 : 6)) {
        HudToast::showError(owner ? QStringLiteral("您没有修改负责人权限") : QStringLiteral("您没有添加参与人权限"));
        return;
    }
    // In the team, section 0 holds the owner and section 1 the participants. QStringList::value
    // gives an empty title for a missing index, so this also works before the sections are filled.
    const QList<RecordPtr> owners = recordsOf(iDataDic_.value(iTitleArray_.value(0)));
    PickerRoutes::ColleagueOptions options;
    options.single = owner;
    // The current owner is locked in both modes; only the preselection differs. With owner A and
    // participants B and C, the owner picker starts with A, the participants picker with B and C,
    // and A is locked in each.
    options.locked = owners;
    options.preselected = owner ? owners : recordsOf(iDataDic_.value(iTitleArray_.value(1)));
    // The picker is back on top showing the answer (a single one closing it) when this runs.
    QPointer<ZQCustomerContactViewController> self(this);
    PickerRoutes::chooseColleaguesStaying(this, options, [self, owner](const QList<RecordPtr>& users) {
        if (owner) {
            // An empty answer leaves the owner alone, whereas the participants' branch below sends
            // whatever list it gets, even an empty one.
            if (!users.isEmpty())
                self->tarnAccountModifyOwner(users.first());
            return;
        }
        self->tarnAccountAddRelUsers(users);
    });
}

void ZQCustomerContactViewController::tarnAccountModifyOwner(const RecordPtr& person)
{
    QPointer<ZQCustomerContactViewController> self(this);
    // Nothing is sent until the user confirms. Index 1 is the confirming button; any other index
    // ends here without a change.
    UIAlertView::showWithTitle(QString(), QStringLiteral("确认修改负责人？"), QStringLiteral("取消"),
                               {QStringLiteral("确定")}, [self, person](int index) {
                                   if (self && index == 1)
                                       self->changeOwner(person);
                               });
}

void ZQCustomerContactViewController::changeOwner(const RecordPtr& person)
{
    const auto chosen = std::dynamic_pointer_cast<ZQPersonModel>(person);
    auto param = std::make_shared<ZQContactDeleteParamer>();
    param->setID(iObjId);
    param->setUser(chosen ? chosen->ID() : QString());
    showOverlay(QStringLiteral("更改负责人"));
    QPointer<ZQCustomerContactViewController> self(this);
    ZQContactRequest::getTarnAccountModifyOwnerWithParam(
        param, unsigned(iTypeCusOrBus),
        [self](const QVariant&) {
            if (!self)
                return;
            self->hideOverlay();
            // The timer has no context object on purpose: the pop below can destroy this screen
            // within the delay, and the toast must still appear.
            QTimer::singleShot(kOwnerToastDelayMs, [] { HudToast::showSuccess(QStringLiteral("负责人更改成功")); });
            // Both controllers are fetched while the screen is still on its stack. After the pop,
            // self may be null or no longer have a navigation controller, so the steps below rely
            // on these local pointers.
            UITabBarController* tabs = self->tabBarController();
            UINavigationController* navigation = self->navigationController();
            if (tabs) {
                tabs->tabBar()->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bg_img_22_n")));
                tabs->setSelectedIndex(0);
            }
            // This screen goes with the stack; nothing of it is used after.
            if (navigation)
                navigation->popToRootViewController(false);
        },
        [self](const std::optional<Error>& error) {
            // The error is optional, so it is tested before its domain is read. Logging doesn't
            // need the screen; hiding the overlay does.
            ZQLog(error ? error->domain : QStringLiteral("(null)"));
            if (self)
                self->hideOverlay();
        });
}

void ZQCustomerContactViewController::tarnAccountAddRelUsers(const QList<RecordPtr>& people)
{
    // People that aren't ZQPersonModel records are skipped, so the list sent can be shorter than
    // the one picked.
    auto ids = ZQRecord::newList();
    for (const RecordPtr& person : people)
        if (const auto p = std::dynamic_pointer_cast<ZQPersonModel>(person))
            ids->append(p->ID());
    auto param = std::make_shared<ZQContactDeleteParamer>();
    param->setID(iObjId);
    param->setUsers(ids);
    showOverlay(QStringLiteral("增加参与人"));
    QPointer<ZQCustomerContactViewController> self(this);
    ZQContactRequest::getTarnAccountModifyRelUsersWithParam(
        param, unsigned(iTypeCusOrBus),
        [self](const QVariant&) {
            if (!self)
                return;
            self->hideOverlay();
            // The picked people aren't added to the sections locally; the list is requested again,
            // so the table follows what the service stored.
            self->tarnAccountGetRelUsers();
        },
        [self](const std::optional<Error>& error) {
            ZQLog(error ? error->domain : QStringLiteral("(null)"));
            if (self)
                self->hideOverlay();
        });
}

// --- The team's chat ----------------------------------------------------------------

void ZQCustomerContactViewController::pushIMQunLiao()
{
    QVariantList members = groupMembers();
    const auto login = TarnUserManager::shareUserManager().getLoginUser();
    const QString loginId = login ? login->ID() : QString();
    // The user may be looking at a team they don't belong to, so they are appended when their ID
    // isn't found. The counts below therefore include the user: team [7] seen by user 5 becomes
    // [7, 5], a chat between two, and team [7, 9] becomes three, a group.
    bool present = false;
    for (const QVariant& member : members)
        present = present || idOf(member) == loginId;
    if (!present && login)
        members.append(recordVariant(login));
    // Fewer than two entries means there is no one besides the user, or no one at all.
    if (members.size() < 2) {
        WaitViewUtil::showTip(QStringLiteral("至少要选择一个人进行聊天。"));
        return;
    }
    UINavigationController* navigation = navigationController();
    // Two entries open a direct chat with whoever isn't the logged-in user. If user 7 is both
    // owner and participant, the list is [7, 7], removing 7 leaves others empty, and the tip is
    // shown. The chat account's own ID is compared as well, since it comes from a different object
    // than the login ID.
    if (members.size() == 2) {
        QVariantList others = members;
        others.removeIf([&loginId](const QVariant& m) { return idOf(m) == loginId; });
        IMAccountContext* delegate = IMAccountContext::current();
        const auto account = delegate ? delegate->userModel() : nullptr;
        const QString accountId = account ? BaseModel::textValue(account->user_id()) : QString();
        const auto other = others.isEmpty() ? nullptr : recordCast<ZQPersonModel>(others.first());
        // Both entries are the user: no one to talk to.
        if (!other || other->ID() == accountId) {
            WaitViewUtil::showTip(QStringLiteral("不能和自己聊哦！"));
            return;
        }
        if (!navigation)
            return;
        UIViewController* chat = ChatRoutes::makeChat(ChatRoutes::ChatKind::User, other->Name(), other->ID());
        chat->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(chat, true);
        return;
    }
    // With three or more entries the discussion has to be set up by the service first. The IDs go
    // as one comma-separated string, the user's own included, and objName is passed along with
    // them.
    QStringList ids;
    for (const QVariant& member : members)
        ids.append(idOf(member));
    QPointer<ZQCustomerContactViewController> self(this);
    AImService::setDiscussionGroup(
        0, ids.join(QLatin1Char(',')), objName,
        [self](const QVariant& value) {
            const QVariantMap data = value.toMap();
            // The screen may have closed or left its stack while the request ran, so the
            // navigation controller is fetched afresh here and not taken from the local read
            // before the request.
            if (!self || data.isEmpty())
                return;
            const auto group = BaseModel::withContent<IMDIscussionModel>(data);
            UINavigationController* nav = self->navigationController();
            if (!group || !nav)
                return;
            UIViewController* chat = ChatRoutes::makeChat(ChatRoutes::ChatKind::Discussion,
                                                          BaseModel::textValue(group->name()),
                                                          BaseModel::textValue(group->discuzid()));
            chat->setHidesBottomBarWhenPushed(true);
            nav->pushViewController(chat, true);
        },
        [](const auto&) {});
}

// --- The team's phone meeting --------------------------------------------------------

void ZQCustomerContactViewController::pushTootleMeeting()
{
    const auto profile = userProfile();
    // The user takes part in the call as its first party, so a missing profile or an empty mobile
    // number stops it before anyone is chosen.
    if (!profile || BaseModel::textValue(profile->mobile()).isEmpty()) {
        HudToast::showError(QStringLiteral("您未绑定手机"));
        return;
    }
    const QString muid = BaseModel::textValue(profile->muid());
    QVariantList people = groupMembers();
    // The user is removed here because callerParty adds them later. From owner 7 and participants
    // 8 and 9, user 7 is left with [8, 9] and goes to the chooser; with only 8 left the call
    // starts directly.
    people.removeIf([&muid](const QVariant& m) { return idOf(m) == muid; });
    if (people.isEmpty())
        HudToast::showError(QStringLiteral("不能和自己开启会议"));
    else if (people.size() == 1)
        pushTootleMeetingWithOne(people);
    else
        pushTootleselectedControllerWithContacts(people);
}

void ZQCustomerContactViewController::pushTootleselectedControllerWithContacts(const QVariantList& people)
{
    ZQAssociatContactViewController* chooser = newChooser();
    if (!chooser)
        return;
    chooser->isIM = true;
    chooser->isMetingCall = true;
    QPointer<ZQCustomerContactViewController> self(this);
    // The callback is stored with the chooser itself, so it holds a guarded pointer and checks it
    // before use.
    QPointer<ZQAssociatContactViewController> guarded(chooser);
    chooser->setIsSingleSeleted(false, people, [self, guarded](const std::optional<QVariantList>& chosen) {
        if (!self || !guarded || !chosen)
            return;
        // Popping back to the chooser comes first, because chooseMemberAction presents over the
        // controller then on top of the stack.
        if (UINavigationController* nav = guarded->navigationController())
            nav->popToViewController(guarded, true);
        self->chooseMemberAction(*chosen, 7);
    });
    navigationController()->pushViewController(chooser, true);
}

void ZQCustomerContactViewController::chooseMemberAction(const QVariantList& chosen, int)
{
    const auto profile = userProfile();
    if (!profile)
        return;
    // The caller has to be the first party; the chosen colleagues follow in the order given, and
    // rows that aren't persons are left out.
    QList<CallRoutes::CallParty> parties{ContactCallText::callerParty(*profile)};
    for (const QVariant& row : chosen) {
        const auto person = recordCast<ZQPersonModel>(row);
        if (person)
            parties.append({CallRoutes::CallPartyKind::Colleague,
                            {person->ID(), person->Name(), person->Avatar(), person->Mobile()}});
    }
    // Presented over whatever is on top (the chooser, when it was used).
    UIViewController* presenter = navigationController() ? navigationController()->topViewController() : this;
    CallRoutes::presentNewCall(presenter, parties);
}

void ZQCustomerContactViewController::pushTootleMeetingWithOne(const QVariantList& people)
{
    const auto profile = userProfile();
    const auto person = people.isEmpty() ? nullptr : recordCast<ZQPersonModel>(people.first());
    if (!profile || !person)
        return;
    // The one other person goes in as a PhoneBook party with an empty ID, so the call knows them
    // by name, avatar and mobile, unlike the Colleague parties of chooseMemberAction, which carry
    // their ID.
    CallRoutes::presentNewCall(this, {ContactCallText::callerParty(*profile),
                                      {CallRoutes::CallPartyKind::PhoneBook,
                                       {QString(), person->Name(), person->Avatar(), person->Mobile()}}});
}
