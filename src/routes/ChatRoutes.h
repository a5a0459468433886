#pragma once

#include "records/MemberRef.h"
#include "routes/Route.h"

#include <QString>

class UINavigationController;
class UIViewController;

// The conversation screen and its settings, for the message centre, the
// choosers, the contact lists and the profile.
namespace ChatRoutes {

// One-to-one (the colleague's IM user id), team group or discussion group.
enum class ChatKind { User, Group, Discussion };

// What the opener knew of the conversation's last message: the message
// centre's row has news and its send time (seconds since 1970).
struct ChatNews {
    bool hasNewMessage = false;
    QString sendtime;
};

// Makes the chat of a conversation titled `title`; the opener places it.
struct MakeChat : Route<MakeChat, UIViewController*(ChatKind kind, const QString& title,
                                                    const QString& id, const ChatNews& news)> {
    static constexpr const char* kName = "ChatRoutes::makeChat";
};
inline UIViewController* makeChat(ChatKind kind, const QString& title, const QString& id,
                                  const ChatNews& news = {})
{
    return MakeChat::call(kind, title, id, news);
}

// After people joined a discussion group: the conversation settings on the
// stack show `members` and the stack is popped to them. False when no
// settings screen is on the stack (nothing changes then).
struct ShowJoinedMembers : Route<ShowJoinedMembers, bool(UINavigationController* navigation,
                                                         const MemberList& members)> {
    static constexpr const char* kName = "ChatRoutes::showJoinedMembers";
};
inline bool showJoinedMembers(UINavigationController* navigation, const MemberList& members)
{
    return ShowJoinedMembers::call(navigation, members);
}

} // namespace ChatRoutes
