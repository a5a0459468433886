// The deal screens as other features open them: the one place that makes
// them for another feature and sets their inputs.
#include "routes/DealRoutes.h"

#include "deals/ZQBusinessListViewController.h"
#include "deals/ZQChoiseEntyTypeViewController.h"
#include "deals/ZQCreatBusiInputViewController.h"
#include "deals/ZQCreatBusinessViewController.h"
#include "deals/ZQCustomerBusinesViewController.h"
#include "deals/ZQMyPaymentListViewController.h"
#include "deals/ZQPaymentListViewController.h"
#include "records/ZQPaymentModel.h"
#include "ui/ResourceRegistry.h"
#include "ui/UINavigationController.h"

namespace {

// The fixed-value picker's own codes.
quint64 entityTypeCode(DealRoutes::EntityType kind)
{
    // The codes are spelled out instead of casting the enum, so reordering EntityType cannot
    // change what the picker receives. Leaving out a default lets compilers warn when a new kind
    // has no case.
    switch (kind) {
    case DealRoutes::EntityType::DealSource:
        return 0;
    case DealRoutes::EntityType::ContactRole:
        return 1;
    case DealRoutes::EntityType::Closeness:
        return 2;
    case DealRoutes::EntityType::CustomerLevel:
        return 3;
    }
    // Reached only by a value outside the four named kinds, which is then treated like DealSource.
    return 0;
}

// The constant exists for its initializer, which sets the routes during static initialization. The
// order between source files is not fixed, so a route should not be called from another file's
// static initializer.
const bool kDealRoutesSet = [] {
    DealRoutes::MakeDealList::set([](ListScope scope, const QString& ownerId) -> UIViewController* {
        auto* list = new ZQBusinessListViewController;
        // The list's own codes: 0 all, 1 mine, 2 a colleague's.
        list->iBusinessType = scope == ListScope::Mine ? 1 : scope == ListScope::OfUser ? 2 : 0;
        // The id is passed on for every scope, not just for a colleague's list.
        list->ID = ownerId;
        return list;
    });
    DealRoutes::MakeDealForm::set([](const DealRoutes::DealFormInputs& inputs) -> UIViewController* {
        auto* form = ResourceRegistry::shared().make<ZQCreatBusiInputViewController>();
        // The registry may fail to make the screen, so openers have to expect null from this
        // route. The deal list above is made with new and has no such case.
        if (!form)
            return nullptr;
        form->setCanNotSlideToPop(true);
        form->ID = inputs.dealId;
        form->isEditor = inputs.editor;
        form->iCustomerDic = inputs.customer.toIdName();
        form->iBusinessStage = inputs.closingStage;
        form->iNotificationTime = inputs.noticeTime;
        form->isNotJumpNext = inputs.backToOpener;
        return form;
    });
    DealRoutes::MakeDealPayments::set(
        [](const QString& dealId, const std::shared_ptr<ZQAddPaymentResultOpportunityModel>& deal) -> UIViewController* {
            auto* payments = ResourceRegistry::shared().make<ZQPaymentListViewController>();
            if (!payments)
                return nullptr;
            payments->setOpportunityID(dealId);
            payments->setOpportunityModel(deal);
            return payments;
        });
    DealRoutes::MakeUserPayments::set([](bool own, const QString& userId, const QString& title) -> UIViewController* {
        auto* payments = ResourceRegistry::shared().make<ZQMyPaymentListViewController>();
        if (!payments)
            return nullptr;
        // The two cases use different fields: for the user's own payments the title goes through
        // setTitle and userId is ignored, while for another user the title goes into titleStr and
        // the id into user.
        if (own) {
            payments->setTitle(title);
            payments->paymentList = 0;
        } else {
            payments->titleStr = title;
            payments->paymentList = 1;
            payments->user = userId;
        }
        return payments;
    });
    DealRoutes::MakeCustomerDeals::set(
        [](ObjectKind kind, const QString& id, const CustomerRef& customer) -> UIViewController* {
            auto* deals = ResourceRegistry::shared().make<ZQCustomerBusinesViewController>();
            if (!deals)
                return nullptr;
            // The screen's own codes: 0 a customer's deals, 2 a contact's.
            deals->iBusinesType = kind == ObjectKind::Contact ? 2 : 0;
            deals->ID = id;
            deals->iIdNameDic = customer.toIdName();
            return deals;
        });
    DealRoutes::ChooseEntityType::set([](UINavigationController* navigation, DealRoutes::EntityType kind,
                                         const QString& shown, DealRoutes::EntityTypeChosen chosen) {
        // The callback is moved on to the screen, so chosen must not be used here afterwards.
        ZQChoiseEntyTypeViewController::pushOn(navigation, entityTypeCode(kind), shown, std::move(chosen));
    });
    DealRoutes::ChooseCustomer::set([](UINavigationController* navigation, ObjectKind kind, const QString& search,
                                       DealRoutes::CustomerChosen chosen) {
        // The chooser's own codes: 0 for a new deal, 1 for a new contact.
        ZQCreatBusinessViewController::pushOn(navigation, kind == ObjectKind::Contact ? 1 : 0, search,
                                              std::move(chosen));
    });
    // Takes the customer chooser out of the stack and returns the screen that lay beneath it. From
    // list, chooser, form it leaves list, form and returns the list.
    DealRoutes::RemoveCustomerChooser::set([](UINavigationController* navigation) -> UIViewController* {
        if (!navigation)
            return nullptr;
        // This is a copy, so the removal shows only once setViewControllers hands the changed list
        // back, here without animation.
        QList<UIViewController*> stack = navigation->viewControllers();
        // Searches from the bottom and stops at the first match, so with two choosers in the stack
        // only the lower one is removed.
        for (qsizetype i = 0; i < stack.size(); ++i) {
            if (qobject_cast<ZQCreatBusinessViewController*>(stack.at(i))) {
                stack.removeAt(i);
                navigation->setViewControllers(stack, false);
                // Removing entry i does not move the entries below it, so i - 1 is still the
                // screen beneath. A chooser at the root gives null, which the caller cannot tell
                // from finding no chooser.
                return i > 0 ? stack.at(i - 1) : nullptr;
            }
        }
        return nullptr;
    });
    return true;
}();

} // namespace
