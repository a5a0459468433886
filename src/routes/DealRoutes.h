#pragma once

#include "records/CrmObject.h"
#include "routes/Route.h"

#include <QString>

#include <functional>
#include <memory>

class UINavigationController;
class UIViewController;
class ZQAddPaymentResultOpportunityModel;
class ZQCustomerRequestModel;

// The deal screens that other features open: the deal lists, the deal form,
// a deal's and a user's payments, the deals of a customer or contact, and the
// two choosers that answer their opener (a fixed value, a customer). The
// make* routes hand back the screen for the opener to place; null only when
// the screen could not be made.
namespace DealRoutes {

// The deal list: the company's deals, mine, or those of `ownerId`
// (ListScope::OfUser).
struct MakeDealList : Route<MakeDealList, UIViewController*(ListScope scope, const QString& ownerId)> {
    static constexpr const char* kName = "DealRoutes::makeDealList";
};
inline UIViewController* makeDealList(ListScope scope, const QString& ownerId = QString())
{
    return MakeDealList::call(scope, ownerId);
}

// What the deal form opens on.
struct DealFormInputs {
    // A deal to show or edit; empty for a new deal.
    QString dealId{};
    // Shown read-only first, with an edit button.
    bool editor = false;
    // A new deal's customer.
    CustomerRef customer{};
    // 5 or 6: the form closes the deal as won or lost.
    qint64 closingStage = 0;
    // The time of the closing notice that opened the form.
    QString noticeTime{};
    // After the save back to the opener, not on to the deal's detail.
    bool backToOpener = false;
};
// The deal form; it cannot be swiped away.
struct MakeDealForm : Route<MakeDealForm, UIViewController*(const DealFormInputs& inputs)> {
    static constexpr const char* kName = "DealRoutes::makeDealForm";
};
inline UIViewController* makeDealForm(const DealFormInputs& inputs) { return MakeDealForm::call(inputs); }

// The payments of deal `dealId`; `deal` (owner, team, end date, amount) goes
// on to the payment form.
struct MakeDealPayments
    : Route<MakeDealPayments, UIViewController*(const QString& dealId,
                                                const std::shared_ptr<ZQAddPaymentResultOpportunityModel>& deal)> {
    static constexpr const char* kName = "DealRoutes::makeDealPayments";
};
inline UIViewController* makeDealPayments(const QString& dealId,
                                          const std::shared_ptr<ZQAddPaymentResultOpportunityModel>& deal)
{
    return MakeDealPayments::call(dealId, deal);
}

// The payments of the user (`own`, titled `title` on the bar) or of user
// `userId` (titled `title` by the screen).
struct MakeUserPayments
    : Route<MakeUserPayments, UIViewController*(bool own, const QString& userId, const QString& title)> {
    static constexpr const char* kName = "DealRoutes::makeUserPayments";
};
inline UIViewController* makeUserPayments(bool own, const QString& userId, const QString& title)
{
    return MakeUserPayments::call(own, userId, title);
}

// The deals of customer `id` (with an add button) or of contact `id` (`kind`
// says which); `customer` is the customer a new deal starts with.
struct MakeCustomerDeals
    : Route<MakeCustomerDeals, UIViewController*(ObjectKind kind, const QString& id, const CustomerRef& customer)> {
    static constexpr const char* kName = "DealRoutes::makeCustomerDeals";
};
inline UIViewController* makeCustomerDeals(ObjectKind kind, const QString& id, const CustomerRef& customer)
{
    return MakeCustomerDeals::call(kind, id, customer);
}

// The fixed values a picker offers: a deal's source, a contact's role, a
// contact's closeness, a customer's level.
enum class EntityType { DealSource, ContactRole, Closeness, CustomerLevel };
// Pushes the picker of one fixed value of `kind` with `shown` marked; the
// choice comes back as (text, row number from 1, code) just before the
// picker closes.
using EntityTypeChosen = std::function<void(const QString& text, int rowNumber, const QString& code)>;
struct ChooseEntityType
    : Route<ChooseEntityType, void(UINavigationController* navigation, EntityType kind, const QString& shown,
                                   EntityTypeChosen chosen)> {
    static constexpr const char* kName = "DealRoutes::chooseEntityType";
};
inline void chooseEntityType(UINavigationController* navigation, EntityType kind, const QString& shown,
                             EntityTypeChosen chosen)
{
    ChooseEntityType::call(navigation, kind, shown, std::move(chosen));
}

// Pushes the customer chooser of a new deal or contact (`kind`), searching
// `search` when it is not empty; the chosen customer comes back to `chosen`.
using CustomerChosen = std::function<void(const std::shared_ptr<ZQCustomerRequestModel>& customer)>;
struct ChooseCustomer
    : Route<ChooseCustomer, void(UINavigationController* navigation, ObjectKind kind, const QString& search,
                                 CustomerChosen chosen)> {
    static constexpr const char* kName = "DealRoutes::chooseCustomer";
};
inline void chooseCustomer(UINavigationController* navigation, ObjectKind kind, const QString& search,
                           CustomerChosen chosen)
{
    ChooseCustomer::call(navigation, kind, search, std::move(chosen));
}

// Takes the first customer chooser off `navigation`'s stack, unanimated: a
// customer's detail or a new customer reached from a chooser goes back past
// it. Returns the screen under the chooser (the deal or contact form that
// opened it); leaves the stack as it is and returns null when it holds none.
struct RemoveCustomerChooser : Route<RemoveCustomerChooser, UIViewController*(UINavigationController* navigation)> {
    static constexpr const char* kName = "DealRoutes::removeCustomerChooser";
};
inline UIViewController* removeCustomerChooser(UINavigationController* navigation)
{
    return RemoveCustomerChooser::call(navigation);
}

} // namespace DealRoutes
