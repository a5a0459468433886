// The colleague chooser's OK actions by mode and its source bar.
#include "im/choosers/ChooseMemberController.h"

#include "foundation/AppConfig.h"
#include "foundation/NotificationCenter.h"
#include "im/choosers/ChooseGroupController.h"
#include "im/choosers/ChooserOutcomes.h"
#include "im/client/AImService.h"
#include "im/client/CommandProcessor.h"
#include "im/store/ErrorModel.h"
#include "im/store/IMMessageRecords.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "im/store/UserModel.h"
#include "routes/ChooserRoutes.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
    #include "ui/UIApplication.h"
#include "ui/UIGestureRecognizer.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

    namespace
{

    const QString kActionAlertTitle = QStringLiteral("操作提示");

    // Serves two cases: an empty list in the call modes, and, as the onSelf callback of startChat,
    // a single chosen person who is the user.
    void alertSelfChat()
    {
        Utils::showAlart(kActionAlertTitle, QStringLiteral("不能和自己聊！"));
    }

} // namespace

QString ChooseMemberController::joinedIds(const QVariantList& list) { return ChooserOutcomes::joinedIds(list); }

void ChooseMemberController::startButtonAction()
{
    // Cases 1 to 9 listed here return on their own. Mode 0 and values without a case, such as 2,
    // leave the switch and reach startChat below.
    switch (editType) {
    case 1: modifyDiscussionGroup(); return;
    case 3:
    case 4: addReceiverForMail(editType); return;
    case 5:
    case 6: transpondReceiverMembersForMail(); return;
    case 7:
    case 8: {
        if (members->isEmpty()) {
            alertSelfChat();
            return;
        }
        // With no delegate set, the press does nothing and the chooser stays open.
        if (chooseDelegate)
            ChooserOutcomes::handToDelegate(this, chooseDelegate, members, editType);
        return;
    }
    case 9: addMemberForTeam(9); return;
    default: break;
    }
    // The first callback runs instead of a chat when the one chosen person is the user; the second
    // runs just before a one-to-one chat is made. Neither runs for a discussion group.
    ChooserOutcomes::startChat(this, *members, alertSelfChat, ChooserOutcomes::postMessageUpdate);
}

// Makes a group whatever the count, so one chosen person gives a group here, where startChat would
// open a one-to-one chat.
void ChooseMemberController::setDiscussionGroup() { ChooserOutcomes::createDiscussion(this, joinedIds(*members)); }

void ChooseMemberController::modifyDiscussionGroup()
{
    if (members->isEmpty())
        return;
    QPointer<ChooseMemberController> self(this);
    // Shares the list rather than copying it, which keeps it alive until the reply. The ids sent
    // are fixed now, but a choice changed while waiting shows in what showJoinedMembers gets.
    const std::shared_ptr<QVariantList> chosen = members;
    AImService::addDiscussionGroupMember(
        gid.toLongLong(), joinedIds(*members),
        [self, chosen](const QVariant&) {
            if (self)
                ChooserOutcomes::showJoinedMembers(self, *chosen);
        },
        [](const std::shared_ptr<ErrorModel>&) {});
}

void ChooseMemberController::addReceiverForMail(int type)
{
    // The result is handed over before the pop, while the chooser is still on the navigation
    // stack.
    ChooserOutcomes::handOver(chooseDelegate, QVariantList(*members), type);
    if (navigationController())
        navigationController()->popViewController(false);
}

void ChooseMemberController::addMemberForTeam(int type) { addReceiverForMail(type); }

void ChooseMemberController::transpondReceiverMembersForMail()
{
    UIApplication::sharedApplication().endEditing();
    QStringList ids;
    // Entries that are not maps are skipped, whereas joinedIds would add an id for them from an
    // empty map.
    for (const QVariant& member : *members)
        if (member.typeId() == QMetaType::QVariantMap)
            ids.append(NSMutableArrayAddMember::getMemberId(member.toMap()));
    // Inserting replaces an earlier "memberIds" and leaves the other parameters alone, so a second
    // press sends the current choice and not a sum of both.
    parametersDictionary.insert(QStringLiteral("memberIds"), ids.join(QLatin1Char(',')));
    const QVariantMap request{{QStringLiteral("url"), AppConfig::shared().imRoot()},
                              {QStringLiteral("path"), QStringLiteral("message/addJoinUsers")},
                              {QStringLiteral("parameters"), parametersDictionary}};
    WaitViewUtil::startLoading();
    // The addition is the user's write: its notice goes out whether or not
    // the chooser is still open.
    CommandProcessor::postJSONRequestQueueWithToken(
        request,
        [](const QVariantMap& result, const QVariantMap&) {
            WaitViewUtil::endLoading();
            const auto error = recordCast<ErrorModel>(result.value(QStringLiteral("error")));
            // A server refusal can arrive through the success callback as an "error" record, so it
            // is checked here. A reply without such a record counts as success.
            if (error && !error->isSuccessed()) {
                Utils::showAlart(kActionAlertTitle, BaseModel::textValue(error->error_description()));
                return;
            }
            WaitViewUtil::showTip(QStringLiteral("添加成功"));
            NotificationCenter::defaultCenter().post(QString::fromLatin1(kMailUpdateNotification));
        },
        [](const Error& error, const QVariantMap&) {
            WaitViewUtil::endLoading();
            Utils::showAlart(kActionAlertTitle, error.localizedDescription());
        });
}

void ChooseMemberController::chooseBarSelectItem(UIGestureRecognizer* sender)
{
    if (!sender || !sender->view() || !navigationController())
        return;
    // The tag of the tapped entry is the index, so the order must match chooseBarEntries: tag 2
    // gives type 2 and "讨论组", the third entry there. The type is not the tag: tag 0 gives type 3.
    static const struct {
        int type;
        const char* title;
    } kSources[] = {{3, "部门"}, {1, "团队"}, {2, "讨论组"}, {4, "关注"}};
    const int tag = sender->view()->tag();
    // Keeps the index inside the four rows of kSources, so both change together.
    if (tag < 0 || tag >= 4)
        return;
    auto* groups = ResourceRegistry::shared().make<ChooseGroupController>(
        QString::fromLatin1(ChooseGroupController::kStoryboard), QString::fromLatin1(kGroupChooser));
    if (!groups)
        return;
    groups->members = members;
    groups->type = kSources[tag].type;
    groups->editType = editType;
    groups->fromType = fromType;
    groups->parametersDictionary = parametersDictionary;
    groups->chooseDelegate = chooseDelegate;
    groups->showTitle = QString::fromUtf8(kSources[tag].title);
    // The department source, tag 0, is opened without the discussion group id.
    if (tag != 0)
        groups->gid = gid;
    navigationController()->pushViewController(groups, true);
}
