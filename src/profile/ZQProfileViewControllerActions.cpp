// The profile's ways out: its menu rows, bar items and header actions (call,
// chat, honour titles).
#include "profile/ZQProfileViewController.h"

#include "foundation/Dispatch.h"
#include "im/store/BaseModel.h"
#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "kits/addressbook/ContactCallText.h"
#include "kits/cells/ZQContactListCell.h"
#include "profile/ZQBasicInformationViewController.h"
#include "profile/ZQMyNotificationViewController.h"
#include "profile/ZQPersonalDynamicRecordController.h"
#include "profile/ZQTitleMyViewController.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "routes/CallRoutes.h"
#include "routes/ChatRoutes.h"
#include "routes/ContactRoutes.h"
#include "routes/CrmRoutes.h"
#include "routes/CustomerRoutes.h"
#include "routes/DealRoutes.h"
#include "routes/FieldworkRoutes.h"
#include "routes/PickerRoutes.h"
#include "server/TarnUserManager.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/views/UIAvatarImageView.h" // before the container, whose accessor needs it
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIActionSheet.h"
#include "ui/UIApplication.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

// How long a tapped row stays highlighted, in milliseconds, while the next screen comes in.
constexpr int kDeselectDelayMs = 500;
const QString kCancel = QStringLiteral("取消");
const QString kDialerFormat = QStringLiteral("自带拨号拨打:%1");
// chooseCallEntry recognises this kind of entry by the text in front of the number, so the prefix
// here and the one tested there must change together.
const QString kCallServiceFormat = QStringLiteral("Tootle拨打:%1");

} // namespace

// Every way out that pushes a screen ends here, and the screen is handed over for good. A null
// screen is ignored, so callers may pass a factory's result straight in. Without a navigation
// controller nobody would own the new screen, so it is deleted once control is back in the event
// loop.
void ZQProfileViewController::push(UIViewController* screen)
{
    UINavigationController* navigation = navigationController();
    if (!screen)
        return;
    if (!navigation) {
        screen->deleteLater();
        return;
    }
    navigation->pushViewController(screen, true);
}

// Opens the row at once and clears its highlight half a second later. By then the table may be
// gone, so the delayed step holds it through a QPointer and checks it first.
void ZQProfileViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    QPointer<UITableView> table(tableView);
    Dispatch::after(kDeselectDelayMs, this, [table, indexPath] {
        if (table)
            table->deselectRowAtIndexPath(indexPath, false);
    });
    openRow(indexPath.section, indexPath.row);
}

// Maps a menu position to its screen. The positions must match the rows menuOfLook gives for the
// current look: moving a row there means moving its branch here. Only looks 1 and 2 have a menu,
// so a tap under any other look does nothing.
void ZQProfileViewController::openRow(int section, int row)
{
    if (iLookType_ != 1 && iLookType_ != 2)
        return;
    const bool own = iLookType_ == 1;
    const QString name = shownName();
    const QString id = shownId();
    // Builds the activity and record screens, which differ only in data type and title. For
    // another user the name goes into the title and the ID into the screen's user; for the own
    // profile that field keeps its default. The lambda captures locals by reference, so it may
    // only be called within openRow.
    const auto feed = [&](qint64 dataType, const char* ownTitle, const char* otherFormat) {
        auto* screen = ResourceRegistry::shared().make<ZQPersonalDynamicRecordController>();
        if (!screen)
            return;
        screen->dataType = dataType;
        if (own) {
            screen->showTitle = QString::fromUtf8(ownTitle);
        } else {
            screen->showTitle = QString::fromUtf8(otherFormat).arg(name);
            screen->user = id;
        }
        push(screen);
    };
    // The first section: activity is data type 1 and records are data type 0, so the type does not
    // follow the row number.
    if (section == 0 && row == 0) {
        feed(1, "我的动态", "%1的动态");
    } else if (section == 0 && row == 1) {
        feed(0, "我的记录", "%1的记录");
    } else if (section == 0 && row == 2) {
        own ? pushToMyTraceListViewController() : pushToHisTraceListViewController();
    } else if (section == 1 && row == 0) {
        // The list screens share one pattern: the own profile asks for scope Mine with an empty
        // ID, another user for OfUser with the shown ID. The result is checked here because the
        // title is set on it before push could catch a null.
        UIViewController* screen = CustomerRoutes::makeCustomerList(own ? ListScope::Mine : ListScope::OfUser, own ? QString() : id);
        if (!screen)
            return;
        screen->setTitle(own ? QStringLiteral("我的客户") : QStringLiteral("%1的客户").arg(name));
        push(screen);
    } else if (section == 1 && row == 1) {
        UIViewController* screen = DealRoutes::makeDealList(own ? ListScope::Mine : ListScope::OfUser, own ? QString() : id);
        if (!screen)
            return;
        screen->setTitle(own ? QStringLiteral("我的生意") : QStringLiteral("%1的生意").arg(name));
        push(screen);
    } else if (section == 1 && row == 2) {
        push(DealRoutes::makeUserPayments(own, id, own ? QStringLiteral("我的回款") : QStringLiteral("%1的回款").arg(name)));
    } else if (section == 1 && row == 3) {
        UIViewController* screen = ContactRoutes::makeContactList(own ? ListScope::Mine : ListScope::OfUser, own ? QString() : id);
        if (!screen)
            return;
        screen->setTitle(own ? QStringLiteral("我的联系人") : QStringLiteral("%1的联系人").arg(name));
        push(screen);
    } else if (section == 2 && row == 0) {
        // Until a summary has arrived there is no card address, and the page is made with an empty
        // one.
        push(CrmRoutes::makeWebPage(own ? QStringLiteral("我的微名片") : QStringLiteral("TA的微名片"),
                                    profileDetail_ ? profileDetail_->wmpUrl() : QString()));
    } else if (section == 2 && row == 1 && own) {
        // This row and the invitation row below act on the own profile only; at the same positions
        // under look 2 the tap falls through without effect.
        gotoCompanyContact();
    } else if (section == 3 && row == 0) {
        pushTitles();
    } else if (section == 3 && row == 1 && own) {
        push(ResourceRegistry::shared().instantiateScreen(QStringLiteral("ZQInviteMainViewController")));
    }
}

// Reached from the menu and from the header's honour action. For the own profile the ID and title
// are left as the titles screen sets them; for others the title is built from the text now in the
// navigation bar.
void ZQProfileViewController::pushTitles()
{
    auto* titles = new ZQTitleMyViewController;
    if (iLookType_ != 1) {
        titles->ID = userID();
        titles->setTitle(QStringLiteral("%1的称号").arg(navigationItem()->title()));
    }
    push(titles);
}

void ZQProfileViewController::pushToMyTraceListViewController()
{
    push(FieldworkRoutes::makeTraceList({}, QStringLiteral("我的轨迹")));
}

void ZQProfileViewController::pushToHisTraceListViewController()
{
    push(FieldworkRoutes::makeTraceList(userID(), QStringLiteral("%1的轨迹").arg(shownName())));
}

void ZQProfileViewController::gotoCompanyContact()
{
    PickerRoutes::ColleagueOptions options;
    options.forSelect = false;
    options.hidesBottomBar = true;
    push(PickerRoutes::makeColleaguePicker(options, nullptr));
}

// One bar action with two meanings: settings on the own profile, back on any other look. That
// includes look 0, which holds until a look has been set.
void ZQProfileViewController::setUp()
{
    if (iLookType_ == 1) {
        pushToSettingView();
        return;
    }
    if (UINavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

void ZQProfileViewController::pushToSettingView()
{
    push(ResourceRegistry::shared().instantiateScreen(QStringLiteral("ZQSettingViewController")));
}

void ZQProfileViewController::notificationList()
{
    auto* screen = ResourceRegistry::shared().make<ZQMyNotificationViewController>();
    if (!screen)
        return;
    screen->notiType = 3;
    push(screen);
}

void ZQProfileViewController::pushToBasicInformation()
{
    auto* screen = ResourceRegistry::shared().make<ZQBasicInformationViewController>();
    if (!screen)
        return;
    // The ID from the summary wins; the ID of the given user stands in while the summary has none.
    screen->ID = shownId().isEmpty() ? userID() : shownId();
    screen->setTitle(isLoginUser() ? QStringLiteral("我的基本信息")
                                   : QStringLiteral("%1的基本信息").arg(navigationItem()->title()));
    push(screen);
}

void ZQProfileViewController::showBigAvatar() {}

// --- Header actions -------------------------------------------------------------

void ZQProfileViewController::makeBackSelectNum(qint64 action)
{
    // The header's action codes: 1 calls, 2 chats, 3 opens the titles. Other values are ignored.
    if (action == 1)
        callUser();
    else if (action == 2)
        chatWithUser();
    else if (action == 3)
        pushTitles();
}

QString ZQProfileViewController::proccessPhone(const QString& text)
{
    return ZQContactListCell::proccessPhone(text);
}

// Offers up to three entries: mobile and phone through the device's dialer, then the mobile again
// through the call service. Both lists grow in step, so an index picks a title and its number
// together. With mobile "138" and no phone, the titles are dialer and service, the numbers are
// "138" twice, and index 1 starts the service call.
void ZQProfileViewController::callUser()
{
    const std::shared_ptr<ZQCRMUserModel> person = profileDetail_ ? profileDetail_->obj() : nullptr;
    QStringList numbers;
    QStringList titles;
    if (person && !person->Mobile().isEmpty()) {
        numbers.append(person->Mobile());
        titles.append(kDialerFormat.arg(person->Mobile()));
    }
    if (person && !person->Phone().isEmpty()) {
        numbers.append(person->Phone());
        titles.append(kDialerFormat.arg(person->Phone()));
    }
    if (person && !person->Mobile().isEmpty()) {
        numbers.append(person->Mobile());
        titles.append(kCallServiceFormat.arg(person->Mobile()));
    }
    if (titles.isEmpty()) {
        HudToast::showError(QStringLiteral("没有可拨打的电话"));
        return;
    }
    // The sheet can outlast this screen, hence the guarded pointer. The lists are captured by
    // value, so the choice matches what was offered even if a newer summary replaces the details
    // meanwhile. The range check drops indexes that belong to no number entry.
    QPointer<ZQProfileViewController> self(this);
    UIActionSheet::showInView(view(), QString(), kCancel, QString(), titles, [self, titles, numbers](int index) {
        if (!self || index < 0 || index >= titles.size())
            return;
        self->chooseCallEntry(titles.at(index), numbers.at(index));
    });
}

void ZQProfileViewController::chooseCallEntry(const QString& title, const QString& number)
{
    if (title == kCancel)
        return;
    // The title alone tells the two kinds of call apart, since the mobile's number is the same in
    // both.
    if (title.startsWith(QLatin1String("Tootle"))) {
        startConferenceCall(number);
        return;
    }
    // Only digits, "+", "*", "#" and ","; nothing dials when none is left.
    const QUrl address = ContactCallText::dialerAddress(number);
    if (address.isValid())
        UIApplication::sharedApplication().openURL(address, UIApplication::URLKind::Phone);
}

// Needs the signed-in user's own mobile as the calling side. A missing account or profile leaves
// that text empty too, so one message covers all three cases, and past the check the profile is
// known to be non-null. The callee is taken from the summary's person, whose mobile is the field
// the service entry was built from.
void ZQProfileViewController::startConferenceCall(const QString&)
{
    IMAccountContext* delegate = IMAccountContext::current();
    const std::shared_ptr<ProfileModel> profile = delegate ? delegate->profileModel() : nullptr;
    const QString ownMobile = profile ? BaseModel::textValue(profile->mobile()) : QString();
    if (ownMobile.isEmpty()) {
        HudToast::showError(QStringLiteral("您未绑定手机"));
        return;
    }
    const std::shared_ptr<ZQCRMUserModel> person = profileDetail_ ? profileDetail_->obj() : nullptr;
    const MemberRef callee{QString(), person ? person->Name() : QString(), person ? person->Avatar() : QString(),
                           person ? person->Mobile() : QString()};
    const CallRoutes::CallParty caller = ContactCallText::callerParty(*profile);
    CallRoutes::presentNewCall(this, {caller, {CallRoutes::CallPartyKind::PhoneBook, callee}});
}

// Opens a chat with the shown user, refusing one with oneself. The IDs are compared as numbers, so
// "012" equals "12", and text that is not a number counts as 0. Without a summary the chat gets an
// empty name and the ID of the given user.
void ZQProfileViewController::chatWithUser()
{
    const QString loginId = TarnUserManager::shareUserManager().getLoginUser()->ID();
    if (userID().toLongLong() == loginId.toLongLong()) {
        HudToast::showError(QStringLiteral("不能和自己对话"));
        return;
    }
    const std::shared_ptr<ZQCRMUserModel> person = profileDetail_ ? profileDetail_->obj() : nullptr;
    UIViewController* chat = ChatRoutes::makeChat(ChatRoutes::ChatKind::User, person ? person->Name() : QString(),
                                                  person ? person->ID() : userID());
    chat->setHidesBottomBarWhenPushed(true);
    push(chat);
}
