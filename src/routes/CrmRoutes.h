#pragma once

#include "records/CrmObject.h"
#include "routes/Route.h"

#include <QString>

#include <functional>
#include <memory>

class UIViewController;
class ZQFrontPageParamSubModel;

// The CRM's screens that other features open: the lists' scope drop-down, the
// in-app web page and the customer life cycle.
namespace CrmRoutes {

// A tapped row of the scope drop-down, after its table slid up: the row and
// its full text (its count included when it shows one).
using TypeChosen = std::function<void(qint64 row, const QString& title)>;

// Shows a new scope drop-down of `kind` as the child screen of `host`, its view
// covering the host's view; `currentType` is the title shown now. The
// drop-down never removes itself: the host removes the returned screen's view
// to close it and the screen to discard it.
struct ShowTypeChooser : Route<ShowTypeChooser, UIViewController*(UIViewController* host, ScopeMenuKind kind,
                                                                  const QString& currentType, TypeChosen chosen)> {
    static constexpr const char* kName = "CrmRoutes::showTypeChooser";
};
inline UIViewController* showTypeChooser(UIViewController* host, ScopeMenuKind kind, const QString& currentType,
                                         TypeChosen chosen)
{
    return ShowTypeChooser::call(host, kind, currentType, std::move(chosen));
}

// The in-app web page showing `title` and loading `address`, for the opener
// to push; `isMe` loads the address unchanged and lets it go to the browser.
// Null when the page cannot be made.
struct MakeWebPage
    : Route<MakeWebPage, UIViewController*(const QString& title, const QString& address, bool isMe)> {
    static constexpr const char* kName = "CrmRoutes::makeWebPage";
};
inline UIViewController* makeWebPage(const QString& title, const QString& address, bool isMe = false)
{
    return MakeWebPage::call(title, address, isMe);
}

// The customer life-cycle analysis within `scope` (a department or person),
// for the opener to push. Null when the screen cannot be made.
struct MakeLifecycleList
    : Route<MakeLifecycleList, UIViewController*(const std::shared_ptr<ZQFrontPageParamSubModel>& scope)> {
    static constexpr const char* kName = "CrmRoutes::makeLifecycleList";
};
inline UIViewController* makeLifecycleList(const std::shared_ptr<ZQFrontPageParamSubModel>& scope)
{
    return MakeLifecycleList::call(scope);
}

} // namespace CrmRoutes
