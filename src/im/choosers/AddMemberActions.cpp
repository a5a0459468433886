// The member adder's OK actions by mode.
#include "im/choosers/AddMemberController.h"

#include "foundation/AppConfig.h"
#include "foundation/NotificationCenter.h"
#include "im/choosers/ChooserOutcomes.h"
#include "im/choosers/UIMyGroupMembersViewController.h"
#include "im/client/AImService.h"
#include "im/client/CommandProcessor.h"
#include "im/store/BaseModel.h"
#include "im/store/DialogIds.h"
#include "im/store/ErrorModel.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "im/store/UserModel.h"
#include "routes/ChooserRoutes.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UIView.h"

#include <QSet>

void AddMemberController::startButtonAction()
{
    // Every mode's handler below works on the chosen list, and several dereference it unchecked,
    // so a missing list ends the tap here.
    if (!members)
        return;
    // Mode 2 leaves before the message update is posted; it posts its own notification once the
    // server has accepted the change.
    if (editType == 2) {
        updateFollowGroupMembers();
        return;
    }
    ChooserOutcomes::postMessageUpdate();
    switch (editType) {
    case 1: modifyDiscussionGroup(); return;
    case 0:
        ChooserOutcomes::startChat(this, *members, [] { WaitViewUtil::showTip(QStringLiteral("不能和自己聊哦！")); });
        return;
    case 5:
    case 6: transpondReceiverMembersForMail(); return;
    case 7:
    case 8:
        // Without a delegate, modes 7 and 8 break out of the switch and end in the same tip as an
        // unknown mode.
        if (chooseDelegate) {
            ChooserOutcomes::handToDelegate(this, chooseDelegate, members, editType);
            return;
        }
        break;
    default: break;
    }
    WaitViewUtil::showTip(QStringLiteral("暂未处理操作"));
}

// Needs members to be set, as the list is dereferenced without a check.
void AddMemberController::setDiscussionGroup() { ChooserOutcomes::createDiscussion(this, ChooserOutcomes::joinedIds(*members)); }

void AddMemberController::modifyDiscussionGroup()
{
    const QString ids = ChooserOutcomes::joinedIds(*members);
    // Tested before members->first() below, which needs a list that is not empty.
    if (ids.isEmpty())
        return;
    // All chosen ids go to the server, but the announcement names the first chosen person.
    const QVariantMap first = members->first().toMap();
    const QString firstId = NSMutableArrayAddMember::getMemberId(first);
    const QString firstName = NSMutableArrayAddMember::getMemberName(first);
    // The group's conversation (a bare id would name a one-to-one chat).
    const QString dialog = QString::fromLatin1(DialogIds::kDiscussionPrefix) + gid;
    // The shared pointer keeps the list alive until the reply even if the controller is gone by
    // then. It is the same list, not a copy, so changes made while waiting are seen by the reply.
    const std::shared_ptr<QVariantList> chosen = members;
    QPointer<AddMemberController> self(this);
    // The steps are chained by their success callbacks: add the members, then send the join
    // message, then push. A failure in the first two ends the chain without a tip.
    AImService::addDiscussionGroupMember(
        gid.toLongLong(), ids,
        [self, chosen, dialog, firstId, firstName](const QVariant&) {
            // The newcomer is announced whatever becomes of the screen.
            AImService::sendmsg_system_joinGroup(
                dialog, QStringLiteral(""), firstId.toLongLong(), firstName,
                [firstName](const QVariant& sent) {
                    AImService::imPush(sent.toMap(), QStringLiteral("新人[%1]加入").arg(firstName), nullptr, nullptr);
                },
                [](const std::shared_ptr<ErrorModel>&) {});
            // The result screen needs the controller, so it is skipped when that was destroyed
            // during the request.
            if (self)
                ChooserOutcomes::showJoinedMembers(self, *chosen);
        },
        [](const std::shared_ptr<ErrorModel>&) {});
}

void AddMemberController::updateFollowGroupMembers()
{
    // Finds the additions alone: old ids 1, 2 and chosen 1, 2, 5 send "5". With no old list every
    // chosen member counts as new. Members taken out are not reported: old 1, 2 and chosen 1 leave
    // nothing fresh, and the method returns without a request or a tip.
    QSet<QString> old;
    if (membersOld)
        for (const QVariant& member : *membersOld)
            old.insert(NSMutableArrayAddMember::getMemberId(member.toMap()));
    QStringList fresh;
    for (const QVariant& member : *members) {
        const QString id = NSMutableArrayAddMember::getMemberId(member.toMap());
        if (!old.contains(id))
            fresh.append(id);
    }
    if (fresh.isEmpty())
        return;
    const QVariantMap request{
        {QStringLiteral("url"), AppConfig::shared().imRoot()},
        {QStringLiteral("path"), QStringLiteral("user/addFollowGroupMembers")},
        {QStringLiteral("parameters"),
         QVariantMap{{QStringLiteral("gid"), gid}, {QStringLiteral("mids"), fresh.join(QLatin1Char(','))}}}};
    // Started after the early return above, so each start is matched by the endLoading in the
    // success or the failure callback.
    WaitViewUtil::startLoading();
    const std::shared_ptr<QVariantList> chosen = members;
    QPointer<AddMemberController> self(this);
    CommandProcessor::postJSONRequestWithToken(
        request,
        [self, chosen](const QVariantMap& result, const QVariantMap&) {
            // Comes before any test of self, so the wait view goes away even when the screen has
            // closed.
            WaitViewUtil::endLoading();
            // A refusal comes as a dictionary that fails the success test.
            const auto error = recordCast<ErrorModel>(result.value(QStringLiteral("error")));
            // A result without an error record passes as success, as does a record that reports
            // success.
            if (error && !error->isSuccessed()) {
                // The general tip is the fallback for a result from which showTipDes shows
                // nothing.
                if (!CommandProcessor::showTipDes(result))
                    WaitViewUtil::showTip(QStringLiteral("操作失败"));
                return;
            }
            WaitViewUtil::showTip(QStringLiteral("修改成功！"));
            // Posted before self is tested, so observers learn of the change even if this screen
            // no longer exists.
            NotificationCenter::defaultCenter().post(QString::fromLatin1(kFollowGroupUpdateNotification));
            if (!self || !self->navigationController())
                return;
            UINavigationController* navigation = self->navigationController();
            if (auto* groupMembers = navigation->findViewController<UIMyGroupMembersViewController>()) {
                // The members screen gets its own copy, so later edits to the chosen list do not
                // alter its rows. It is filled before the pop, so it is already up to date when it
                // appears.
                groupMembers->dataArray = std::make_shared<QVariantList>(*chosen);
                if (groupMembers->tableView())
                    groupMembers->tableView()->reloadData();
                // The view is touched only if it is already loaded; a screen not yet loaded still
                // has the new dataArray to read.
                if (groupMembers->isViewLoaded())
                    groupMembers->view()->setNeedsLayout();
                navigation->popToViewController(groupMembers, true);
            } else {
                // With no members screen on the stack there is nothing to refresh, so the chooser
                // goes back to the root.
                navigation->popToRootViewController(true);
            }
        },
        [](const Error&, const QVariantMap&) {
            WaitViewUtil::endLoading();
            WaitViewUtil::showTip(QStringLiteral("操作失败"));
        });
}
