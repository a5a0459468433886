#pragma once

#include "routes/Route.h"

#include <QString>

class UINavigationController;
class UIViewController;

// The detail screens of one customer, contact or deal. Each loads everything
// else itself from the id it is opened with.
namespace DetailRoutes {

// A customer's, a contact's or a deal's detail screen, for an opener that
// places it itself. A contact opened from a deal takes the deal's id (`dealId`,
// empty otherwise): its calls and texts are logged with that deal.
struct MakeCustomerDetail : Route<MakeCustomerDetail, UIViewController*(const QString& customerId)> {
    static constexpr const char* kName = "DetailRoutes::makeCustomerDetail";
};
inline UIViewController* makeCustomerDetail(const QString& customerId) { return MakeCustomerDetail::call(customerId); }

struct MakeContactDetail : Route<MakeContactDetail, UIViewController*(const QString& contactId, const QString& dealId)> {
    static constexpr const char* kName = "DetailRoutes::makeContactDetail";
};
inline UIViewController* makeContactDetail(const QString& contactId, const QString& dealId = QString())
{
    return MakeContactDetail::call(contactId, dealId);
}

struct MakeDealDetail : Route<MakeDealDetail, UIViewController*(const QString& dealId)> {
    static constexpr const char* kName = "DetailRoutes::makeDealDetail";
};
inline UIViewController* makeDealDetail(const QString& dealId) { return MakeDealDetail::call(dealId); }

// The same screens pushed, animated, on `navigation`.
struct OpenCustomerDetail : Route<OpenCustomerDetail, void(UINavigationController* navigation, const QString& customerId)> {
    static constexpr const char* kName = "DetailRoutes::openCustomerDetail";
};
inline void openCustomerDetail(UINavigationController* navigation, const QString& customerId)
{
    OpenCustomerDetail::call(navigation, customerId);
}

struct OpenContactDetail
    : Route<OpenContactDetail, void(UINavigationController* navigation, const QString& contactId, const QString& dealId)> {
    static constexpr const char* kName = "DetailRoutes::openContactDetail";
};
inline void openContactDetail(UINavigationController* navigation, const QString& contactId,
                              const QString& dealId = QString())
{
    OpenContactDetail::call(navigation, contactId, dealId);
}

struct OpenDealDetail : Route<OpenDealDetail, void(UINavigationController* navigation, const QString& dealId)> {
    static constexpr const char* kName = "DetailRoutes::openDealDetail";
};
inline void openDealDetail(UINavigationController* navigation, const QString& dealId)
{
    OpenDealDetail::call(navigation, dealId);
}

} // namespace DetailRoutes
