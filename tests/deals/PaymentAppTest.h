/*
 * Puts payment screens on the CRM tab of a signed-in client and gives tests the means to watch
 * their requests. The open helpers share one path: reach the tab, make the screen from its
 * resource, set its inputs, then push it and wait until it is on top. Inputs go in before the
 * push, so the screen has them when it appears. A null result means that one of these steps
 * failed, so tests check it before using the screen. The deals are set up afresh for each test.
 */
#pragma once

// The whole client signed in on the CRM tab, with the payment screens pushed
// onto it as their openers push them, against the fake back end's payments.
#include "CrmAppTest.h"
#include "NotificationSpy.h"
#include "ScreenDriverTables.h"
#include "deals/ZQCreateRefundViewController.h"
#include "deals/ZQMyPaymentListViewController.h"
#include "deals/ZQPaymentInfoViewController.h"
#include "deals/ZQPaymentListViewController.h"
#include "records/ZQPaymentModel.h"
#include "server/HttpExchange.h"
#include "ui/ResourceRegistry.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

#include <QJsonObject>

// Adds two deals at stage 5 to the CRM fixture, one owned by the manager and one by the
// salesperson, so payments can be opened from either side.
class PaymentAppTest : public CrmAppTest {
protected:
    static inline const QString kWonDeal = QStringLiteral("b01");
    static inline const QString kOtherDeal = QStringLiteral("b02");

    void SetUp() override
    {
        // Has to come first: the lines below use the fixture's users and its fake CRM data.
        CrmAppTest::SetUp();
        auto deals = CrmModel::numberedDeals(3);
        deals[0].name = QStringLiteral("年度大单");
        deals[0].stage = QStringLiteral("5");
        deals[0].amount = QStringLiteral("90,000.00");
        deals[0].endDate = QStringLiteral("2026-10-01");
        deals[0].ownerId = managerId();
        // The salesperson takes part in the manager's deal without owning it.
        deals[0].relUserIds = {salesId()};
        deals[1].name = QStringLiteral("设备采购");
        deals[1].stage = QStringLiteral("5");
        deals[1].amount = QStringLiteral("30,000.00");
        deals[1].ownerId = salesId();
        crm.setDeals(deals);
    }

    QString managerId() { return platform.user(kManager).muid; }
    QString salesId() { return platform.user(kSalesperson).muid; }
    QString managerName() { return platform.user(kManager).name; }

    // Signs `phone` in and opens the CRM tab when nobody is signed in yet;
    // later screens go over what the tab shows.
    bool onCrmTab(const QString& phone)
    {
        // With someone signed in already, `phone` is ignored; a test that needs another user must
        // start with that user.
        if (mainScreen())
            return crmNavigation() != nullptr;
        signIn(phone);
        return mainScreen() && openCrmTab() != nullptr;
    }
    // Pushes without animation and returns the screen once it is on top, or null if that doesn't
    // happen in time. crmNavigation() is used unchecked, so onCrmTab must have succeeded before.
    template <typename Screen>
    Screen* push(Screen* screen)
    {
        crmNavigation()->pushViewController(screen, false);
        return pumpUntil([this, screen] { return crmTop() == screen; }) ? screen : nullptr;
    }
    template <typename Screen>
    static Screen* make(const char* name)
    {
        return ResourceRegistry::shared().make<Screen>(QString::fromLatin1(name));
    }
    // The deal detail's way in: `opportunityID` and a deal record it builds.
    ZQPaymentListViewController* openDealPayments(const QString& dealId, const QString& phone = kManager)
    {
        if (!onCrmTab(phone))
            return nullptr;
        auto* list = make<ZQPaymentListViewController>(ZQPaymentListViewController::kResourceName);
        if (!list)
            return nullptr;
        list->setOpportunityID(dealId);
        // The same amount and end date are handed over whatever `dealId` is; they match the first
        // deal, whose 90,000.00 is written here as plain 90000.
        auto deal = std::make_shared<ZQAddPaymentResultOpportunityModel>();
        deal->setID(dealId);
        deal->setAmount(QStringLiteral("90000"));
        deal->setEndDate(QStringLiteral("2026-10-01"));
        list->setOpportunityModel(deal);
        return push(list);
    }
    ZQMyPaymentListViewController* openUserPayments(quint64 paymentList, const QString& title = {},
                                                    const QString& user = {}, const QString& phone = kManager)
    {
        if (!onCrmTab(phone))
            return nullptr;
        auto* list = make<ZQMyPaymentListViewController>(ZQMyPaymentListViewController::kResourceName);
        if (!list)
            return nullptr;
        list->paymentList = paymentList;
        list->titleStr = title;
        list->user = user;
        return push(list);
    }
    // The detail is tied to kWonDeal whichever payment is asked for. `removed` is moved into the
    // screen as its removal callback; by default it is empty.
    ZQPaymentInfoViewController* openDetail(const QString& paymentId, const QString& phone = kManager,
                                            PaymentScreens::RemovePayment removed = {})
    {
        if (!onCrmTab(phone))
            return nullptr;
        auto* detail = make<ZQPaymentInfoViewController>(ZQPaymentInfoViewController::kResourceName);
        if (!detail)
            return nullptr;
        detail->setPaymentId(paymentId);
        detail->setOpportunityID(kWonDeal);
        detail->setTitleStr(QStringLiteral("2026-11-02"));
        detail->removePayment(std::move(removed));
        return push(detail);
    }

    static bool waitForRows(UITableView* table, int rows, int section = 0)
    {
        return pumpUntil([&] {
            // The section count is tested first, so the table isn't asked for the rows of a
            // section it doesn't have yet.
            return table->numberOfSections() > section && table->numberOfRowsInSection(section) == rows;
        });
    }
    // Parameters of the nth request to `path`, counted from 1 over the whole test; nullopt when it
    // doesn't come within the time limit.
    std::optional<QJsonObject> nthParam(const char* path, int n)
    {
        const std::optional<RecordedRequest> request = backend.waitForRequest(QString::fromLatin1(path), EventPump::kBoundMs, n);
        return request ? std::optional<QJsonObject>(CrmModel::paramOf(*request)) : std::nullopt;
    }
    // Counts what has been sent up to now without waiting. To show that nothing more was sent, let
    // the requests settle first.
    int sent(const char* path) const { return int(backend.requestsTo(QString::fromLatin1(path)).size()); }
    // Waits until every request has been answered.
    static bool settled() { return pumpUntil([] { return HttpExchange::inFlight() == 0; }); }
};
