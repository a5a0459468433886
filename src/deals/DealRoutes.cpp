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

const bool kDealRoutesSet = [] {
    DealRoutes::MakeDealList::set([](quint64 kind, const QString& ownerId) -> UIViewController* {
        auto* list = new ZQBusinessListViewController;
        list->iBusinessType = kind;
        list->ID = ownerId;
        return list;
    });
    DealRoutes::MakeDealForm::set([](const DealRoutes::DealFormInputs& inputs) -> UIViewController* {
        auto* form = ResourceRegistry::shared().make<ZQCreatBusiInputViewController>();
        if (!form)
            return nullptr;
        form->setCanNotSlideToPop(true);
        form->ID = inputs.dealId;
        form->isEditor = inputs.editor;
        form->iCustomerDic = inputs.customer;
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
        [](quint64 kind, const QString& id, const QVariantMap& customer) -> UIViewController* {
            auto* deals = ResourceRegistry::shared().make<ZQCustomerBusinesViewController>();
            if (!deals)
                return nullptr;
            deals->iBusinesType = kind;
            deals->ID = id;
            deals->iIdNameDic = customer;
            return deals;
        });
    DealRoutes::ChooseEntityType::set([](UINavigationController* navigation, quint64 kind, const QString& shown,
                                         DealRoutes::EntityTypeChosen chosen) {
        ZQChoiseEntyTypeViewController::pushOn(navigation, kind, shown, std::move(chosen));
    });
    DealRoutes::ChooseCustomer::set([](UINavigationController* navigation, quint64 kind, const QString& search,
                                       DealRoutes::CustomerChosen chosen) {
        ZQCreatBusinessViewController::pushOn(navigation, kind, search, std::move(chosen));
    });
    DealRoutes::RemoveCustomerChooser::set([](UINavigationController* navigation) -> UIViewController* {
        if (!navigation)
            return nullptr;
        QList<UIViewController*> stack = navigation->viewControllers();
        for (qsizetype i = 0; i < stack.size(); ++i) {
            if (qobject_cast<ZQCreatBusinessViewController*>(stack.at(i))) {
                stack.removeAt(i);
                navigation->setViewControllers(stack, false);
                return i > 0 ? stack.at(i - 1) : nullptr;
            }
        }
        return nullptr;
    });
    return true;
}();

} // namespace
