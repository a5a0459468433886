#pragma once

#include "routes/Route.h"

#include <QString>

#include <memory>

class UINavigationController;
class ZQFrontPageParamSubModel;

// The home tab's screens that other features open.
namespace HomeRoutes {

// The deals behind a row of an analysis, pushed animated on `navigation`: the
// deals of `stage` and `status` in the period `timeType` within the scope `sub`.
struct OpenAnalysisDeals
    : Route<OpenAnalysisDeals, void(UINavigationController* navigation, const QString& timeType,
                                    std::shared_ptr<ZQFrontPageParamSubModel> sub, qint64 stage, const QString& status)> {
    static constexpr const char* kName = "HomeRoutes::openAnalysisDeals";
};
inline void openAnalysisDeals(UINavigationController* navigation, const QString& timeType,
                              std::shared_ptr<ZQFrontPageParamSubModel> sub, qint64 stage, const QString& status)
{
    OpenAnalysisDeals::call(navigation, timeType, std::move(sub), stage, status);
}

} // namespace HomeRoutes
