// The chat settings' membership changes: adding colleagues (to a discussion
// group, or a new group from a one-to-one chat), removing a member, leaving.
// Each change and its announcement go on when the screen has closed; only
// the screen's own views are skipped then.
#include "im/chat/MessageSettingViewController.h"
#include "im/client/MessengerEvents.h"

#include "foundation/NotificationCenter.h"
#include "im/chat/UIMessageDialogViewController.h"
#include "im/client/AImService.h"
#include "im/store/BaseModel.h"
#include "im/store/DBUtil.h"
#include "im/store/DialogIds.h"
#include "im/store/ErrorModel.h"
#include "im/store/IMAccountContext.h"
#include "im/store/IMMessageRecords.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "im/store/ProfileModel.h"
#include "records/ZQCustomerModel.h"
#include "routes/PickerRoutes.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/UIAlertView.h"
#include "ui/UICollectionView.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

namespace {

QString text(const QVariant& value) { return BaseModel::textValue(value); }

// Builds the dialog id that the window and system message calls take, from the bare group id that
// the membership calls take as a number.
QString discussionDialog(const QString& groupId)
{
    return QString::fromLatin1(DialogIds::kDiscussionPrefix) + groupId;
}

// Carries no particular conversation: the count is 0 and the dialog id is "0", so the kind is all
// a listener can act on.
void post(Events::MessagesUpdated::Kind type)
{
    Events::post(Events::MessagesUpdated{.type = type, .count = 0, .dialogId = QStringLiteral("0")});
}

// The group's window code first, then the exit message and its announcement.
void announceExit(const QString& groupId, const QString& memberId, const QString& memberName, const QString& title,
                  bool tipRefusal)
{
    const QString dialog = discussionDialog(groupId);
    AImService::initWinWithDialogId(
        dialog,
        [dialog, memberId, memberName, title, tipRefusal](const QVariant& window) {
            // The exit message needs this code, which is why sending is nested in the window
            // reply. If the window request fails, neither the message nor its push goes out.
            const QString vc = text(window.toMap().value(QStringLiteral("im_vc")));
            // The push waits for the message to be accepted, because it is built from the reply to
            // the send.
            AImService::sendmsg_system_exitGroup(
                dialog, vc, memberId.toLongLong(), memberName,
                [title](const QVariant& sent) { AImService::imPush(sent.toMap(), title, nullptr, nullptr); },
                [tipRefusal](const std::shared_ptr<ErrorModel>& error) {
                    // Leaving a group passes true and shows the refusal to the user; removing
                    // someone else passes false and stays quiet.
                    if (tipRefusal && error)
                        WaitViewUtil::showTip(text(error->error_description()));
                });
        },
        nullptr);
}

} // namespace

// Turns the current members into contacts and hands them to the picker as locked entries. The
// member helpers read the id, name and avatar, so the differently shaped maps that the loading
// calls store need no special handling here.
void MessageSettingViewController::addMembers()
{
    QList<RecordPtr> locked;
    for (const QVariant& value : std::as_const(membersArray)) {
        const QVariantMap member = value.toMap();
        auto contact = std::make_shared<ZQContactModel>();
        contact->setID(NSMutableArrayAddMember::getMemberId(member));
        contact->setName(NSMutableArrayAddMember::getMemberName(member));
        contact->setAvatar(NSMutableArrayAddMember::getMemberAvatar(member));
        locked.append(contact);
    }
    gotoCompanyContactSingleSelect(false, locked, {});
}

// Opens the colleague picker and passes the choice on to addChosen(). The screen is held through a
// QPointer because the picker's callback may run after it has been destroyed.
void MessageSettingViewController::gotoCompanyContactSingleSelect(bool single, const QList<RecordPtr>& locked,
                                                                  const QList<RecordPtr>& preselected)
{
    PickerRoutes::ColleagueOptions options;
    options.single = single;
    options.locked = locked;
    options.preselected = preselected;
    options.im = true;
    QPointer<MessageSettingViewController> self(this);
    UIViewController* picker = PickerRoutes::makeColleaguePicker(options, [self, single](const QList<RecordPtr>& users) {
        // A single choice is dropped here; addChosen() is reached from a multiple choice alone.
        if (!self || single)
            return;
        // The picker is popped without animation before the choice is handled, so this screen is
        // on top again when addChosen() pushes a new chat.
        if (UINavigationController* navigation = self->navigationController())
            navigation->popToViewController(self, false);
        // Plain maps with these three keys are what addChosen() reads, which keeps it independent
        // of the picker's record type.
        QVariantList chosen;
        for (const RecordPtr& user : users)
            chosen.append(QVariantMap{{QStringLiteral("ID"), user->property("ID").toString()},
                                      {QStringLiteral("Name"), user->property("Name").toString()},
                                      {QStringLiteral("Avatar"), user->property("Avatar").toString()}});
        self->addChosen(chosen);
    });
    // Pushing hands the picker to the navigation stack. Without a stack nothing would take it, so
    // it is deleted here.
    if (UINavigationController* navigation = navigationController())
        navigation->pushViewController(picker, true);
    else
        delete picker;
}

// Adds the chosen colleagues to the existing group, or, when the type is 0, starts a new group
// with them and the chat partner. An empty choice sends no request.
void MessageSettingViewController::addChosen(const QVariantList& chosen)
{
    if (chosen.isEmpty())
        return;
    // One pass builds two forms of the choice: the ids for the request, and member maps for the
    // screen's own list. Colleagues 12 and 15 give the request text "12,15" and two maps keyed by
    // member_id, avatar and name.
    QStringList ids;
    QVariantList added;
    for (const QVariant& value : chosen) {
        const QVariantMap colleague = value.toMap();
        ids.append(text(colleague.value(QStringLiteral("ID"))));
        added.append(QVariantMap{{QStringLiteral("member_id"), colleague.value(QStringLiteral("ID"))},
                                 {QStringLiteral("avatar"), colleague.value(QStringLiteral("Avatar"))},
                                 {QStringLiteral("name"), colleague.value(QStringLiteral("Name"))}});
    }
    const QVariantMap first = chosen.first().toMap();
    QPointer<MessageSettingViewController> self(this);
    if (type != 0) {
        const QString dialog = discussionDialog(Id);
        AImService::addDiscussionGroupMember(
            Id.toLongLong(), ids.join(u','),
            [self, dialog, first, added](const QVariant&) {
                // The first chosen colleague supplies both the id and the name for the join
                // message, so the two must come from the same map.
                const QString name = text(first.value(QStringLiteral("Name")));
                AImService::sendmsg_system_joinGroup(
                    dialog, QStringLiteral(""), text(first.value(QStringLiteral("ID"))).toLongLong(), name,
                    [name](const QVariant& sent) {
                        AImService::imPush(sent.toMap(), QStringLiteral("新人[%1]加入").arg(name), nullptr, nullptr);
                    },
                    nullptr);
                if (!self)
                    return;
                // The new maps already have a member's shape, so the grid can draw them without
                // fetching the group again.
                self->membersArray.append(added);
                self->changeHeight();
            },
            nullptr);
        return;
    }
    // A new group from a one-to-one chat: the partner, shown locked in the
    // picker, goes first.
    QStringList members{Id};
    // Keeps each id once and the partner in front: with partner 7 and choices 7, 9 and 9, the
    // request carries "7,9".
    for (const QString& id : std::as_const(ids))
        if (!members.contains(id))
            members.append(id);
    AImService::setDiscussionGroup(
        0, members.join(u','), QStringLiteral(""),
        [self](const QVariant& data) {
            const auto group = BaseModel::withContent<IMDIscussionModel>(data);
            // An empty reply opens no chat even though the request succeeded, and a closed screen
            // has no navigation stack to push onto.
            if (!self || !group || data.toMap().isEmpty())
                return;
            // The chat is opened under the name and id from the reply, since the group did not
            // exist before the request. If the stack has gone, the unpushed chat is deleted below.
            auto* chat = new UIMessageDialogViewController;
            chat->initDiscussionDialog(text(group->name()), text(group->discuzid()));
            chat->setHidesBottomBarWhenPushed(true);
            if (UINavigationController* navigation = self->navigationController())
                navigation->pushViewController(chat, true);
            else
                delete chat;
        },
        nullptr);
}

// Removes the member at a grid position. With fewer than two members nothing is removed: a single
// remaining member also ends removal mode, and the redraw takes the remove marks away.
void MessageSettingViewController::buttonAction(int memberIndex)
{
    if (membersArray.size() < 2) {
        if (membersArray.size() == 1)
            isDeleteing = false;
        if (collectionView)
            collectionView->reloadData();
        changeHeight();
        return;
    }
    // The position comes from a drawn tile, and the list may have been replaced since, so it is
    // checked before use.
    if (memberIndex < 0 || memberIndex >= membersArray.size())
        return;
    const QVariantMap member = membersArray.at(memberIndex).toMap();
    deleteDiscussMember(Id, NSMutableArrayAddMember::getMemberId(member), NSMutableArrayAddMember::getMemberName(member));
}

// Works with the member's id and not the grid position, because the list may change while the
// request is under way and a position could then point at someone else.
void MessageSettingViewController::deleteDiscussMember(const QString& groupId, const QString& memberId,
                                                       const QString& memberName)
{
    WaitViewUtil::startLoading();
    WaitViewUtil::sharedWaitView()->updateText(QStringLiteral("正在移除讨论组成员[%1]。。。").arg(memberName));
    QPointer<MessageSettingViewController> self(this);
    AImService::delDiscussionGroupMember(
        groupId.toLongLong(), memberId.toLongLong(),
        [self, groupId, memberId, memberName](const QVariant&) {
            WaitViewUtil::endLoading();
            post(Events::MessagesUpdated::Kind::Message);
            announceExit(groupId, memberId, memberName, QStringLiteral("将[%1]移除讨论组").arg(memberName), false);
            if (!self)
                return;
            // The member is taken out of a copy, which then replaces the list. Members added or
            // reloaded during the request are kept, as the copy is made when the reply arrives.
            QVariantList rest = self->membersArray;
            NSMutableArrayAddMember::deleteMemberById(rest, memberId);
            self->membersArray = rest;
            // With members left, the table is redrawn so the grid's row can shrink. An emptied
            // list announces the change once more and leaves for the root screen.
            if (!rest.isEmpty()) {
                self->changeHeight();
                return;
            }
            post(Events::MessagesUpdated::Kind::Message);
            if (UINavigationController* navigation = self->navigationController())
                navigation->popToRootViewController(true);
        },
        [](const std::shared_ptr<ErrorModel>&) { WaitViewUtil::endLoading(); });
}

// Asks before leaving. The button order matters: "确定" is passed ahead of the list holding "取消",
// and alertView() takes index 0 as consent, so swapping the titles would turn a cancel into an
// exit.
void MessageSettingViewController::exitDiscuss(UIButton*)
{
    auto* alert = new UIAlertView(QStringLiteral("操作确认"), QStringLiteral("确定退出讨论组么？"), this,
                                  QStringLiteral("确定"), {QStringLiteral("取消")});
    alert->setTag(kExitAlertTag);
    alert->show();
}

// The tag check keeps other alerts that use this screen as delegate from being taken for the exit
// question.
void MessageSettingViewController::alertView(UIAlertView* alertView, int buttonIndex)
{
    if (alertView && alertView->tag() == kExitAlertTag && buttonIndex == 0)
        exitDiscuss();
}

// Leaves the group at once, without asking; the overload taking a button asks first. It uses the
// same service call as removing a member, with the user's own id, and a refusal leaves the stored
// row and the screen as they are.
void MessageSettingViewController::exitDiscuss()
{
    WaitViewUtil::startLoading();
    IMAccountContext* delegate = IMAccountContext::current();
    const std::shared_ptr<ProfileModel> profile = delegate ? delegate->profileModel() : nullptr;
    const QString ownId = profile ? text(profile->muid()) : QString();
    const QString ownName = profile ? text(profile->uname()) : QString();
    // Copied so that the reply can delete the row and announce the exit without reading a screen
    // that may be gone.
    const QString groupId = Id;
    QPointer<MessageSettingViewController> self(this);
    AImService::delDiscussionGroupMember(
        groupId.toLongLong(), ownId.toLongLong(),
        [self, groupId, ownId, ownName](const QVariant&) {
            WaitViewUtil::endLoading();
            WaitViewUtil::showTip(QStringLiteral("退出成功"));
            // Only the group's row: a colleague may have the same id.
            if (const std::shared_ptr<DBUtil> db = DBUtil::sharedDB())
                db->deleteData(DBUtil::getTableName(QStringLiteral("table_recently_message")),
                               {QVariantMap{{QStringLiteral("id"), groupId}, {QStringLiteral("obj_type"), 2}}},
                               QStringList{QStringLiteral("id"), QStringLiteral("obj_type")});
            // Posted after the row is deleted, so a listener that rereads the table no longer
            // finds the group.
            post(Events::MessagesUpdated::Kind::Reload);
            announceExit(groupId, ownId, ownName, QStringLiteral("[%1]退出讨论组").arg(ownName), true);
            // Goes back to the root and not one step, which also closes whatever lies between the
            // root and this screen.
            if (self && self->navigationController())
                self->navigationController()->popToRootViewController(true);
        },
        [](const std::shared_ptr<ErrorModel>&) { WaitViewUtil::endLoading(); });
}
