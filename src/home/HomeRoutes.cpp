/*
 * Fills in the OpenAnalysisDeals route while the program's static objects are initialised, so
 * callers reach the deal list through the route rather than through its controller class.
 */
#include "routes/HomeRoutes.h"

#include "home/ZQHomeBusiDetailViewController.h"
#include "records/ZQCustomerParamer.h"
#include "ui/UINavigationController.h"

namespace {

const bool kHomeRoutesSet = [] {
    HomeRoutes::OpenAnalysisDeals::set([](UINavigationController* navigation, const QString& timeType,
                                          std::shared_ptr<ZQFrontPageParamSubModel> sub, qint64 stage,
                                          const QString& status) {
        if (!navigation)
            return;
        auto* deals = new ZQHomeBusiDetailViewController;
        // The list kind and filters go in before the push, because viewDidLoad and the first
        // request read them.
        deals->setTimeType(timeType);
        deals->setTopTen(ZQHomeBusiDetailViewController::kAnalysisList);
        deals->setSub(std::move(sub));
        deals->setStage(stage);
        deals->setStatus(status);
        navigation->pushViewController(deals, true);
    });
    return true;
}();

} // namespace
