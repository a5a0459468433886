#pragma once

#include "routes/Route.h"

#include <QString>

class UIViewController;

// The briefing screens that other features open; each returns the screen it
// made and the opener places it.
namespace BriefingRoutes {

// The briefing list (the work tab's third page).
struct MakeBriefingList : Route<MakeBriefingList, UIViewController*()> {
    static constexpr const char* kName = "BriefingRoutes::makeBriefingList";
};
inline UIViewController* makeBriefingList() { return MakeBriefingList::call(); }

// The period a briefing sums up.
enum class BriefingPeriod { Day, Week, Month, Year };
// The briefing editor of one period `kind` at its summary step.
struct MakeCreateBriefing : Route<MakeCreateBriefing, UIViewController*(BriefingPeriod kind)> {
    static constexpr const char* kName = "BriefingRoutes::makeCreateBriefing";
};
inline UIViewController* makeCreateBriefing(BriefingPeriod kind) { return MakeCreateBriefing::call(kind); }

// One briefing, loaded by its id.
struct MakeBriefingDetail : Route<MakeBriefingDetail, UIViewController*(const QString& briefingId)> {
    static constexpr const char* kName = "BriefingRoutes::makeBriefingDetail";
};
inline UIViewController* makeBriefingDetail(const QString& briefingId) { return MakeBriefingDetail::call(briefingId); }

} // namespace BriefingRoutes
