/*
 * Connects the detail screens to the route slots, so that other code can build or open them by
 * their ids alone. Each builder makes a screen and sets its ids before handing it out, and the
 * open routes push what the same builders return.
 */
#include "routes/DetailRoutes.h"

#include "detail/ZQBusinessDetailViewController.h"
#include "detail/ZQContactDetailViewController.h"
#include "detail/ZQCustomerDetailViewController.h"
#include "ui/UINavigationController.h"

namespace {

UIViewController* customerDetail(const QString& customerId)
{
    auto* detail = new ZQCustomerDetailViewController;
    detail->ID = customerId;
    return detail;
}

UIViewController* contactDetail(const QString& contactId, const QString& dealId)
{
    auto* detail = new ZQContactDetailViewController;
    detail->ID = contactId;
    detail->iBusinessID = dealId;
    return detail;
}

UIViewController* dealDetail(const QString& dealId)
{
    auto* detail = new ZQBusinessDetailViewController;
    detail->ID = dealId;
    return detail;
}

// The constant exists for its initialiser, which fills the six slots during static initialisation;
// a route called from another file's static initialiser could run before that.
const bool kDetailRoutesSet = [] {
    DetailRoutes::MakeCustomerDetail::set(&customerDetail);
    DetailRoutes::MakeContactDetail::set(&contactDetail);
    DetailRoutes::MakeDealDetail::set(&dealDetail);
    DetailRoutes::OpenCustomerDetail::set([](UINavigationController* navigation, const QString& customerId) {
        // Checked before the screen is built, so that without a navigation controller no ownerless
        // screen is left behind.
        if (navigation)
            navigation->pushViewController(customerDetail(customerId), true);
    });
    DetailRoutes::OpenContactDetail::set(
        [](UINavigationController* navigation, const QString& contactId, const QString& dealId) {
            if (navigation)
                navigation->pushViewController(contactDetail(contactId, dealId), true);
        });
    DetailRoutes::OpenDealDetail::set([](UINavigationController* navigation, const QString& dealId) {
        if (navigation)
            navigation->pushViewController(dealDetail(dealId), true);
    });
    return true;
}();

} // namespace
