#pragma once

#include "records/MemberRef.h"
#include "routes/Route.h"

#include <QList>
#include <QString>

class UINavigationController;
class UIViewController;

// The multi-party call's screens that other features open. The call screen
// is presented without animation in its own navigation, over `from`.
namespace CallRoutes {

// How a person takes part in a new call.
enum class CallPartyKind {
    // The user, who places the call: called as a member, on the digits of
    // the number.
    Caller,
    // A colleague or CRM contact chosen for the call: the member id is kept,
    // the number reduced to its digits.
    Colleague,
    // A number only (a phone-book entry, a number picked from a sheet):
    // called as it is, "0" when there is none.
    PhoneBook,
};
// One person of a new call; `member.picture` is the address of the
// picture, or for a phone-book entry the letter shown in its place.
struct CallParty {
    CallPartyKind kind = CallPartyKind::PhoneBook;
    MemberRef member;
};

// A new call with `parties`, the caller first.
struct PresentNewCall : Route<PresentNewCall, void(UIViewController* from, const QList<CallParty>& parties)> {
    static constexpr const char* kName = "CallRoutes::presentNewCall";
};
inline void presentNewCall(UIViewController* from, const QList<CallParty>& parties)
{
    PresentNewCall::call(from, parties);
}

// The people of the past call `talkId` called again.
struct PresentCallAgain : Route<PresentCallAgain, void(UIViewController* from, qint64 talkId)> {
    static constexpr const char* kName = "CallRoutes::presentCallAgain";
};
inline void presentCallAgain(UIViewController* from, qint64 talkId) { PresentCallAgain::call(from, talkId); }

// Back to the running call of `sessionId`.
struct PresentRunningCall : Route<PresentRunningCall, void(UIViewController* from, const QString& sessionId)> {
    static constexpr const char* kName = "CallRoutes::presentRunningCall";
};
inline void presentRunningCall(UIViewController* from, const QString& sessionId)
{
    PresentRunningCall::call(from, sessionId);
}

// The chooser of a new call's participants, pushed without the tab bar;
// nothing opens without a navigation.
struct PushCallChooser : Route<PushCallChooser, void(UINavigationController* navigation)> {
    static constexpr const char* kName = "CallRoutes::pushCallChooser";
};
inline void pushCallChooser(UINavigationController* navigation) { PushCallChooser::call(navigation); }

// The calls with the people of one call record of the message centre's
// list, pushed; nothing opens without a navigation.
struct PushCallRecord : Route<PushCallRecord, void(UINavigationController* navigation, const CallRecordRef& record)> {
    static constexpr const char* kName = "CallRoutes::pushCallRecord";
};
inline void pushCallRecord(UINavigationController* navigation, const CallRecordRef& record)
{
    PushCallRecord::call(navigation, record);
}

} // namespace CallRoutes
