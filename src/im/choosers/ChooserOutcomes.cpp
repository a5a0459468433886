/*
 * Turns a finished choice of people into its result: a one-to-one chat, a new discussion group,
 * the joined members shown in a chat, or a call to the delegate. startChat is the branching point:
 * one person leads to a chat, another count to createDiscussion, and both end in pushChat. Results
 * for a delegate pass through handOver, which turns the loose records into MemberRef values and
 * the mode number into a MemberChoice. No state is kept between calls, so steps that finish later
 * carry what they need: the group request a weak pointer to the screen, the dismissal a share of
 * the list.
 */
#include "im/choosers/ChooserOutcomes.h"

#include "foundation/NotificationCenter.h"
#include "im/client/AImService.h"
#include "im/client/MessengerEvents.h"
#include "im/store/BaseModel.h"
#include "im/store/ErrorModel.h"
#include "im/store/IMAccountContext.h"
#include "im/store/IMMessageRecords.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "im/store/UserModel.h"
#include "routes/ChatRoutes.h"
#include "routes/ChooserRoutes.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UIView.h"

#include <QPointer>
#include <QStringList>

namespace ChooserOutcomes {

MemberRef memberRef(const QVariantMap& member)
{
    // The values fill MemberRef by position, so their order (id, name, avatar, mobile) has to
    // follow that of its fields.
    return {NSMutableArrayAddMember::getMemberId(member), NSMutableArrayAddMember::getMemberName(member),
            NSMutableArrayAddMember::getMemberAvatar(member), NSMutableArrayAddMember::getMobile(member)};
}

MemberList memberRefs(const QVariantList& members)
{
    MemberList refs;
    refs.reserve(members.size());
    for (const QVariant& member : members)
        refs.append(memberRef(member.toMap()));
    return refs;
}

// Modes that do not report to a delegate, such as 0, 1, 5 and 6, give no value. A new mode that
// does report needs a case here, or handOver drops its result without a sign.
std::optional<MemberChoice> memberChoice(int editType)
{
    switch (editType) {
    case 3: return MemberChoice::MailReceivers;
    case 4: return MemberChoice::MailCopies;
    case 7: return MemberChoice::CallColleagues;
    case 8: return MemberChoice::CallPhoneBook;
    case 9: return MemberChoice::TeamMembers;
    default: return std::nullopt;
    }
}

void handOver(ChooseMemberDelegate* receiver, const QVariantList& chosen, int editType)
{
    if (const std::optional<MemberChoice> choice = memberChoice(editType); receiver && choice)
        receiver->chooseMemberAction(memberRefs(chosen), *choice);
}

bool receiverRefuses(ChooseMemberDelegate* receiver, const QVariantMap& candidate, const QVariantList& chosen)
{
    if (!receiver)
        return false;
    // Just an explicit false refuses. An empty answer differs from false, so a receiver that does
    // not ask the question lets the person in, as does true.
    return receiver->canSelect(memberRef(candidate), memberRefs(chosen)) == std::optional<bool>(false);
}

// Ids 12 and 7 give "12,7" in the order chosen; an empty list gives an empty string, which
// createDiscussion takes as nothing to do.
QString joinedIds(const QVariantList& members)
{
    QStringList ids;
    for (const QVariant& member : members)
        ids.append(NSMutableArrayAddMember::getMemberId(member.toMap()));
    return ids.join(QLatin1Char(','));
}

void postMessageUpdate()
{
    Events::post(Events::MessagesUpdated{.type = Events::MessagesUpdated::Kind::Message, .count = 0, .dialogId = QStringLiteral("0")});
}

// Empty when nobody is signed in, in which case startChat's test for the own id matches just a
// member without an id.
QString ownUserId()
{
    IMAccountContext* delegate = IMAccountContext::current();
    const auto user = delegate ? delegate->userModel() : nullptr;
    return user ? BaseModel::textValue(user->user_id()) : QString();
}

UIButton* makeOkButton(const QRectF& frame, QObject* owner, std::function<void()> action)
{
    auto* ok = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    ok->setFrame(frame);
    ok->setTitleColor(Style::colorFromHex(QStringLiteral("#1cbf9b")));
    ok->addTarget(owner, std::move(action), UIControl::TouchUpInside);
    return ok;
}

// Takes over `chat`, which must not be null: it is pushed, or deleted when there is no screen or
// navigation controller to show it. The caller must not use the pointer afterwards.
void pushChat(UIViewController* screen, UIViewController* chat)
{
    chat->setHidesBottomBarWhenPushed(true);
    if (UINavigationController* navigation = screen ? screen->navigationController() : nullptr)
        navigation->pushViewController(chat, true);
    else
        delete chat;
}

void startChat(UIViewController* screen, const QVariantList& members, const std::function<void()>& onSelf,
               const std::function<void()>& beforeChat)
{
    // Zero people also go this way: their joined ids are empty, so createDiscussion returns and
    // nothing happens.
    if (members.size() != 1) {
        createDiscussion(screen, joinedIds(members));
        return;
    }
    const QVariantMap member = members.first().toMap();
    const QString id = NSMutableArrayAddMember::getMemberId(member);
    // Compared before beforeChat runs, so choosing oneself sends no message update.
    if (id == ownUserId()) {
        if (onSelf)
            onSelf();
        return;
    }
    if (beforeChat)
        beforeChat();
    // Rows of the colleague list carry only "name"; the member name reads "uname" first, then "name".
    UIViewController* chat =
        ChatRoutes::makeChat(ChatRoutes::ChatKind::User, NSMutableArrayAddMember::getMemberName(member), id);
    pushChat(screen, chat);
}

void createDiscussion(UIViewController* screen, const QString& ids)
{
    if (ids.isEmpty())
        return;
    // The reply may come after the screen was closed; the weak pointer then reads null.
    QPointer<UIViewController> self(screen);
    AImService::setDiscussionGroup(
        0, ids, QStringLiteral(""),
        [self](const QVariant& value) {
            // A group made after the screen went opens no chat.
            if (!self || !self->navigationController() || value.toMap().isEmpty())
                return;
            // Name and id come from the server's reply, since the request was sent with an empty
            // name and the id exists just after the group is made.
            const auto group = BaseModel::withContent<IMDIscussionModel>(value);
            UIViewController* chat = ChatRoutes::makeChat(ChatRoutes::ChatKind::Discussion,
                                                          BaseModel::textValue(group->name()),
                                                          BaseModel::textValue(group->discuzid()));
            pushChat(self, chat);
        },
        [](const std::shared_ptr<ErrorModel>&) {});
}

void showJoinedMembers(UIViewController* screen, const QVariantList& members)
{
    UINavigationController* navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation)
        return;
    // When the chat route reports that it did not show the members, the user is taken back to the
    // first screen of the stack.
    if (!ChatRoutes::showJoinedMembers(navigation, memberRefs(members)))
        navigation->popToRootViewController(true);
}

// Closes the whole navigation controller if the screen sits in one, so the screens stacked with it
// go too. `screen` must not be null.
void handToDelegate(UIViewController* screen, ChooseMemberDelegate* receiver,
                    const std::shared_ptr<QVariantList>& chosen, int mode)
{
    // The screen is gone once dismissed; the receiver gets the list then.
    UIViewController* shown =
        screen->navigationController() ? static_cast<UIViewController*>(screen->navigationController()) : screen;
    // The closure shares ownership of the list, so the list outlives the chooser, and it is read
    // when the dismissal ends, not now. The receiver is a plain pointer and must live until then.
    shown->dismissViewController(true, [receiver, chosen, mode] { handOver(receiver, *chosen, mode); });
}

} // namespace ChooserOutcomes
