#pragma once

#include "records/MemberRef.h"

#include <QRectF>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class ChooseMemberDelegate;
class UIButton;
class UIViewController;

// What the colleague chooser and the member adder do alike with the chosen
// list. Each takes the screen that acts; a reply that arrives after the
// screen has gone changes no screen. Main thread.
namespace ChooserOutcomes {

// A member dictionary of any shape as the messenger reads a member: its id,
// name, picture and the digits of its number.
MemberRef memberRef(const QVariantMap& member);
MemberList memberRefs(const QVariantList& members);

// What a chooser in mode `editType` hands its receiver the chosen for; none
// for a mode that hands nothing over.
std::optional<MemberChoice> memberChoice(int editType);

// Hands the chosen to the receiver with what a chooser in mode `editType`
// chose them for; nothing for a mode that hands nothing over.
void handOver(ChooseMemberDelegate* receiver, const QVariantList& chosen, int editType);

// Whether the receiver lets `candidate` join `chosen`; false refuses it.
bool receiverRefuses(ChooseMemberDelegate* receiver, const QVariantMap& candidate, const QVariantList& chosen);

// The member ids of the list joined by single commas.
QString joinedIds(const QVariantList& members);

// Tells the message centre that its list may have changed
// ("_notice_msg_update_" {"type": "msg", "count": 0, "dialogid": "0"}).
void postMessageUpdate();

// The signed-in user's IM user id as text ("" before sign-in).
QString ownUserId();

// The OK button of a chooser's bar: theme-coloured, sending `action`.
UIButton* makeOkButton(const QRectF& frame, QObject* owner, std::function<void()> action);

// Pushes the chat on the screen's navigation stack (none: the chat is dropped).
void pushChat(UIViewController* screen, UIViewController* chat);

// Starts a chat with the chosen: one person a one-to-one chat titled with
// the member name (`onSelf` runs instead when it is the user; `beforeChat`
// just before the chat opens), any other number a new discussion group.
void startChat(UIViewController* screen, const QVariantList& members, const std::function<void()>& onSelf,
               const std::function<void()>& beforeChat = {});

// Makes a new discussion group of `ids` (nothing when empty) and pushes its
// chat on the screen's navigation stack.
void createDiscussion(UIViewController* screen, const QString& ids);

// After people joined a discussion group: the settings screen on the stack
// shows `members` and is popped to, else the stack goes to its root.
void showJoinedMembers(UIViewController* screen, const QVariantList& members);

// Dismisses the flow the screen is presented in, then hands the list and the
// mode to the receiver.
void handToDelegate(UIViewController* screen, ChooseMemberDelegate* receiver,
                    const std::shared_ptr<QVariantList>& chosen, int mode);

} // namespace ChooserOutcomes
