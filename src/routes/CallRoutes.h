#pragma once

#include "records/MemberRef.h"
#include "routes/Route.h"

#include <QList>
#include <QString>

#include <memory>

class TalkModel;
class UINavigationController;
class UIViewController;

// The multi-party call's screens that other features open. The call screen
// is presented without animation in its own navigation, over `from`.
namespace CallRoutes {

// A new call with `linker`, the caller first.
struct PresentNewCall
    : Route<PresentNewCall, void(UIViewController* from, const QList<std::shared_ptr<TalkModel>>& linker)> {
    static constexpr const char* kName = "CallRoutes::presentNewCall";
};
inline void presentNewCall(UIViewController* from, const QList<std::shared_ptr<TalkModel>>& linker)
{
    PresentNewCall::call(from, linker);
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
