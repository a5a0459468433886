// The payments of a user in the whole client, against the fake back end:
// title and user, sections by deal across pages, paging, the empty list,
// headers that open the deal, rows, reloads and the sections' lifetime.
#include "PaymentAppTest.h"
#include "deals/ZQMyPaymentListSectionView.h"
#include "deals/ZQRefundListTableViewCell.h"
#include "detail/ZQBusinessDetailViewController.h"
#include "foundation/NotificationCenter.h"
#include "shell/ZQNothingView.h"
#include "ui/RefreshFooter.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"

#include <gtest/gtest.h>

namespace {

// Seeds the fake back end with payments in a chosen order of deals, opens the list and checks what
// its table shows once the answer is in. The seeding comes before the opening, because opening the
// list sends the first request; payments seeded later show only after a reload. The order of the
// deals decides the sections, so most tests describe the table by its section sizes. Requests and
// table updates run on the event loop, which is why results are waited for with pumpUntil before
// they are checked.
const QString kUserListPath = QString::fromLatin1(CrmModel::kUserPaymentListPath);

class UserPayments : public PaymentAppTest {
protected:
    // Payments of the deals named by `deals` ("b01", "b02", ...), in that
    // order, all the manager's.
    QList<CrmModel::Payment> paymentsOf(const QStringList& deals)
    {
        QList<CrmModel::Payment> payments;
        for (int i = 0; i < deals.size(); ++i) {
            CrmModel::Payment p = CrmModel::numberedPayments(1, deals.at(i), managerId(), managerName()).first();
            // Each turn numbers its payment afresh for its deal, so a deal named twice would give
            // the same id twice. Numbering by position keeps them apart: {"b01", "b01", "b02"}
            // becomes m1, m2 and m3 with stages 1, 2 and 3.
            p.id = QStringLiteral("m%1").arg(i + 1);
            p.stage = QString::number(i + 1);
            payments.append(p);
        }
        return payments;
    }
    static QList<int> sectionSizes(UITableView* table)
    {
        QList<int> sizes;
        for (int s = 0; s < table->numberOfSections(); ++s)
            sizes.append(table->numberOfRowsInSection(s));
        return sizes;
    }
    // A head as the table asks for it (the caller keeps it).
    static std::unique_ptr<ZQMyPaymentListSectionView> header(ZQMyPaymentListViewController* list, int section)
    {
        // A view of another class makes the cast, and so the result, null. The returned pointer
        // deletes the view when it goes, so this must not be used to reach a head that the table
        // itself is showing.
        return std::unique_ptr<ZQMyPaymentListSectionView>(
            qobject_cast<ZQMyPaymentListSectionView*>(list->viewForHeaderInSection(list->tableView(), section)));
    }
};

TEST_F(UserPayments, MyOwnPaymentsSendNoUserAndAColleaguesSendTheirs)
{
    crm.setPayments(paymentsOf({"b01"}));
    auto* mine = openUserPayments(0);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->navigationItem()->title(), QStringLiteral("我的回款"));
    // Requests count from 1. The whole object is compared, so an unexpected user key would fail
    // here as well as a wrong page.
    EXPECT_EQ(*nthParam(CrmModel::kUserPaymentListPath, 1),
              (QJsonObject{{"rowsPerPage", "25"}, {"page", "1"}}));
    ASSERT_TRUE(waitForRows(mine->tableView(), 1));

    auto* theirs = make<ZQMyPaymentListViewController>(ZQMyPaymentListViewController::kResourceName);
    // These fields have to be set before the push, since the title and the request checked below
    // are made from them.
    theirs->paymentList = 1;
    theirs->titleStr = QStringLiteral("赵销售的回款");
    theirs->user = salesId();
    ASSERT_EQ(push(theirs), theirs);
    EXPECT_EQ(theirs->navigationItem()->title(), QStringLiteral("赵销售的回款"));
    EXPECT_EQ(*nthParam(CrmModel::kUserPaymentListPath, 2),
              (QJsonObject{{"user", salesId()}, {"rowsPerPage", "25"}, {"page", "1"}}));
    // Another value than 1 lists the user's own, whatever `user` holds.
    auto* other = make<ZQMyPaymentListViewController>(ZQMyPaymentListViewController::kResourceName);
    other->paymentList = 2;
    other->titleStr = QStringLiteral("某人的回款");
    other->user = salesId();
    ASSERT_EQ(push(other), other);
    EXPECT_EQ(other->navigationItem()->title(), QStringLiteral("某人的回款"));
    EXPECT_FALSE(nthParam(CrmModel::kUserPaymentListPath, 3)->contains("user"));
}

TEST_F(UserPayments, RunsOfOneDealFormTheSectionsWithTheirHeads)
{
    crm.setPayments(paymentsOf({"b01", "b01", "b02", "b01"}));
    auto* list = openUserPayments(0);
    ASSERT_NE(list, nullptr);
    // Only neighbours are grouped: the fourth payment is of b01 again but follows b02, so it opens
    // a third section instead of joining the first.
    ASSERT_TRUE(pumpUntil([&] { return sectionSizes(list->tableView()) == QList<int>({2, 1, 1}); }));
    const auto first = header(list, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frame().height(), 35);
    EXPECT_EQ(list->tableView()->rectForHeaderInSection(0).height(), 35);
    EXPECT_EQ(first->nameLable()->text(), QStringLiteral("年度大单"));
    EXPECT_EQ(first->moneyLable()->text(), QStringLiteral("已回款3,000.00"));
    EXPECT_EQ(header(list, 1)->nameLable()->text(), QStringLiteral("设备采购"));
    EXPECT_EQ(header(list, 2)->nameLable()->text(), QStringLiteral("年度大单"));
    // Rows: no background picture, the line at (10, 64) (the half point
    // above 64.5, as views stand on whole points), 65 high.
    auto* row = qobject_cast<ZQRefundListTableViewCell*>(cell(list->tableView(), 1, 0));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->backGroundViewImg()->isHidden());
    EXPECT_EQ(row->h_contentLable()->text(), QStringLiteral("2期 | 支票"));
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath(IndexPath(0, 1)).height(), 65);
    // The line is found by its frame among the row's direct children. It starts at 10 and ends at
    // the right edge, hence the width less 10.
    bool line = false;
    for (QObject* child : row->children())
        if (auto* v = qobject_cast<UIView*>(child))
            line = line || v->frame() == QRectF(10, 64, UIScreen::mainScreen().bounds().width() - 10, 0.5);
    EXPECT_TRUE(line);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("my-payments.png")).isEmpty());
}

TEST_F(UserPayments, APageStartingWithTheLastSectionsDealJoinsIt)
{
    QStringList deals;
    for (int i = 0; i < 24; ++i)
        deals.append(QStringLiteral("b02"));
    // That makes 28 payments. The first page of 25 holds the 24 of b02 and one of b01; the second
    // holds b01, b01 and b02. Its first two join the open b01 section, giving {24, 3, 1}, and the
    // last b02 starts a section of its own instead of going back to the first.
    deals << "b01" << "b01" << "b01" << "b02";
    crm.setPayments(paymentsOf(deals));
    auto* list = openUserPayments(0);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return sectionSizes(list->tableView()) == QList<int>({24, 1}); }));
    EXPECT_FALSE(list->tableView()->refreshFooter()->isNoMoreData());
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, list->tableView()));
    // The first request carries no timestamp; a further page has to send one along.
    EXPECT_EQ(nthParam(CrmModel::kUserPaymentListPath, 2)->value("timestamp").toString(), QStringLiteral("pts1"));
    ASSERT_TRUE(pumpUntil([&] { return sectionSizes(list->tableView()) == QList<int>({24, 3, 1}); }));
    // opportunityCount 3 ends paging.
    EXPECT_TRUE(list->tableView()->refreshFooter()->isNoMoreData());
    EXPECT_EQ(list->page(), 2);
}

TEST_F(UserPayments, TwentyFourEndPagingTwentyFiveLetAFurtherPullAsk)
{
    // A page asks for 25 rows. With 24 the answer is short and the list knows it has ended; with
    // 25 the page is full, so the footer must stay ready although nothing more exists.
    for (int count : {24, 25}) {
        SCOPED_TRACE(count);
        QStringList deals;
        for (int i = 0; i < count; ++i)
            deals.append(QStringLiteral("b01"));
        crm.setPayments(paymentsOf(deals));
        auto* list = openUserPayments(0);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitForRows(list->tableView(), count));
        EXPECT_EQ(list->tableView()->refreshFooter()->isNoMoreData(), count == 24);
        // Going back to the root lets the second round open its list on the same stack as the
        // first.
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return crmNavigation()->viewControllers().size() == 1; }));
    }
}

TEST_F(UserPayments, WithoutPaymentsTheEmptyPictureShowsAndTheFooterHides)
{
    auto* list = openUserPayments(0);
    ASSERT_NE(list, nullptr);
    // Nothing is seeded in this test. The background view changes once the empty answer has been
    // handled, so the footer and the section count can be checked without a further wait.
    ASSERT_TRUE(pumpUntil([&] { return list->tableView()->backgroundView() == list->nothingView(); }));
    EXPECT_TRUE(list->tableView()->refreshFooter()->isHidden());
    EXPECT_EQ(list->tableView()->numberOfSections(), 0);
}

TEST_F(UserPayments, AHeadOpensItsDeal)
{
    crm.setPayments(paymentsOf({"b01", "b02"}));
    auto* list = openUserPayments(0);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return sectionSizes(list->tableView()) == QList<int>({1, 1}); }));
    // The head is taken from the table and not from header(), because the tap needs the view that
    // is on screen.
    UIView* shownHeader = list->tableView()->headerViewForSection(1);
    ASSERT_NE(shownHeader, nullptr);
    auto* button = qobject_cast<UIButton*>(shownHeader->viewWithTag(1));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(driver.tap(button));
    auto* deal = crmTopIs<ZQBusinessDetailViewController>();
    ASSERT_NE(deal, nullptr);
    EXPECT_EQ(deal->ID, kOtherDeal);
}

TEST_F(UserPayments, TheNoticeReloadsAndTheOldSectionsAreFreed)
{
    crm.setPayments(paymentsOf({"b01", "b02"}));
    auto* list = openUserPayments(0);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return list->tableView()->numberOfSections() == 2; }));
    // Weak pointers watch the records without keeping them alive; a shared pointer held here would
    // itself make the expiry checks at the end fail.
    std::weak_ptr<ZQAddPaymentResultOpportunityModel> old =
        recordCast<ZQAddPaymentResultOpportunityModel>(list->dataArray()->value(0));
    std::weak_ptr<ZQAddPaymentResultDataModel> oldPayment =
        recordCast<ZQAddPaymentResultDataModel>(old.lock()->data()->value(0));
    ASSERT_FALSE(old.expired());
    // The section is the screen's own copy: the payment's deal holds no payments.
    EXPECT_NE(oldPayment.lock()->OpportunityID().get(), old.lock().get());
    // If the payment's deal were the section itself, the two would hold each other through shared
    // pointers and neither could ever be freed.
    EXPECT_FALSE(oldPayment.lock()->OpportunityID()->data());

    crm.setPayments(paymentsOf({"b02"}));
    NotificationCenter::defaultCenter().post(QStringLiteral("refreshMyPaymentList"));
    ASSERT_TRUE(pumpUntil([&] { return list->tableView()->numberOfSections() == 1; }));
    // The expiry is checked only after the requests have settled, the table has reloaded once more
    // and the event loop has run. A strong reference still held anywhere by then fails the test.
    ASSERT_TRUE(settled());
    list->tableView()->reloadData();
    pump(50);
    EXPECT_TRUE(old.expired());
    EXPECT_TRUE(oldPayment.expired());
}

TEST_F(UserPayments, ADeletionInADetailOpenedHereReloadsTheList)
{
    crm.setPayments(paymentsOf({"b01", "b02"}));
    auto* list = openUserPayments(0);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return list->tableView()->numberOfSections() == 2; }));
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, list->tableView(), IndexPath(1, 0)));
    auto* detail = crmTopIs<ZQPaymentInfoViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->paymentId(), QStringLiteral("m2"));
    EXPECT_EQ(detail->opportunityID(), kOtherDeal);
    ASSERT_TRUE(pumpUntil([&] { return driver.findByTag(ZQPaymentInfoViewController::kMenuButtonTag) != nullptr; }));
    // The opening of the list already counts as a request, so the number is kept here and the wait
    // below asks for one more than that.
    const int before = sent(CrmModel::kUserPaymentListPath);
    ASSERT_TRUE(driver.tapTag(ZQPaymentInfoViewController::kMenuButtonTag));
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("删除回款")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("删除回款")));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == list; }));
    ASSERT_TRUE(backend.waitForRequest(kUserListPath, EventPump::kBoundMs, before + 1).has_value());
    // With m2 gone only the payment of b01 is left, and its section with it.
    ASSERT_TRUE(pumpUntil([&] { return list->tableView()->numberOfSections() == 1; }));
    // The toast comes half a second later; it is this test's own.
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("删除成功"); }));
}

} // namespace
