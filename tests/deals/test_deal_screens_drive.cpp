// The deal list and form on the CRM tab of the whole client, driven by the
// scripts of tests/deals/drive against the fake back end; each test checks
// what the client sent.
#include "CrmAnalysesModel.h"
#include "CrmDriveTest.h"
#include "CrmModel.h"
#include "DriveRunner.h"
#include "ScopeOrgChart.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The constructor hands the name "deals" to CrmDriveTest, and the tests then name a script each.
// They share one order: fill the fake back end, run the script, assert that it succeeded with its
// report as the failure text, then read the recorded requests out of the DriveRun. The data has to
// be in place before runScript, because the run it returns is already finished.
class DealDrive : public CrmDriveTest {
protected:
    DealDrive() : CrmDriveTest(QStringLiteral("deals")) {}
};

// No deals are set up here and no request is checked; the result rests on the script's own steps.
TEST_F(DealDrive, deal_source_picker)
{
    const DriveRun run = runScript("deal_source_picker");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

// --- The deal list.

// 30 deals newest first: 生意02 is one the manager takes part in, 生意03
// belongs to the department 华东销售部, 生意05 to 孙销售 (u9), a subordinate.
QList<CrmModel::Deal> driveDeals()
{
    QList<CrmModel::Deal> deals = CrmModel::numberedDeals(30);
    // The list is indexed from 0 and the names count from 1, so deals[1] is 生意02 and deals[4] is
    // 生意05.
    deals[1].scopes = {QStringLiteral("4")};
    deals[2].deptId = QStringLiteral("21");
    deals[4].ownerId = QStringLiteral("u9");
    deals[4].scopes = {QStringLiteral("2")};
    return deals;
}

// The analyses and the scope org chart are installed along with the deals, before the script
// starts, since the run may ask for them at any step.
TEST_F(DealDrive, deal_list)
{
    CrmAnalysesModel analyses;
    analyses.install(backend);
    setScopeOrgChart(crm, platform);
    crm.setDeals(driveDeals());
    const DriveRun run = runScript("deal_list");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> lists = run.requestsTo(QString::fromLatin1(CrmModel::kDealListPath));
    QStringList pages;
    // The page is read as JSON text: a page sent as a number would come out as an empty string
    // here and fail the check below.
    for (const RecordedRequest& request : lists)
        pages.append(CrmModel::paramOf(request).value(QStringLiteral("page")).toString());
    // With 30 deals and 25 rows on a first page, the last 5 show only after page 2 is asked for.
    // Looking for "2" anywhere leaves the script free to reload page 1 as often as it likes.
    EXPECT_TRUE(pages.contains(QStringLiteral("2"))) << qPrintable(pages.join(' '));
}

TEST_F(DealDrive, deal_list_scope_choices)
{
    crm.setDeals(driveDeals());
    const DriveRun run = runScript("deal_list_scope_choices");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(DealDrive, deal_list_of_a_user)
{
    crm.setDeals(driveDeals());
    const DriveRun run = runScript("deal_list_of_a_user");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> lists = run.requestsTo(QString::fromLatin1(CrmModel::kDealListPath));
    // last() must not be called on an empty list, so this has to stop the test first.
    ASSERT_FALSE(lists.isEmpty());
    // The final list request is the one that counts, as earlier ones may carry fewer conditions.
    // The order matters too: first the owner u9, then the text 生意05, which is the deal
    // driveDeals() gives to u9.
    const QJsonArray conds = CrmModel::paramOf(lists.last()).value(QStringLiteral("conds")).toArray();
    ASSERT_EQ(conds.size(), 2) << qPrintable(run.report());
    EXPECT_EQ(conds.at(0).toObject().value(QStringLiteral("Value1")).toString(), QStringLiteral("u9"));
    EXPECT_EQ(conds.at(1).toObject().value(QStringLiteral("Value1")).toString(), QStringLiteral("生意05"));
}

TEST_F(DealDrive, deals_of_a_map_customer)
{
    crm.setCustomers({streetCustomer(QStringLiteral("c1"), QStringLiteral("近处客户"))});
    QList<CrmModel::Deal> deals = CrmModel::numberedDeals(3);
    // The loop takes each deal by reference; a copy would leave the list unchanged and c1 without
    // deals.
    for (CrmModel::Deal& deal : deals) {
        deal.accountId = QStringLiteral("c1");
        deal.accountName = QStringLiteral("近处客户");
    }
    crm.setDeals(deals);
    const DriveRun run = runScript("deals_of_a_map_customer");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> asked = run.requestsTo(QString::fromLatin1(CrmModel::kAccountDealsPath));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(CrmModel::paramOf(asked.first()).value(QStringLiteral("ID")).toString(), QStringLiteral("c1"));
}

// --- The deal form.

// Customers 客户01.., the colleague 李同事 (u7), deals 生意01..06 (生意03 at
// stage 2, 生意06 won with its date).
void useDealFormData(CrmModel& crm)
{
    crm.setCustomers(CrmModel::numberedCustomers(3));
    crm.setColleagues({{QStringLiteral("u7"), QStringLiteral("李同事"), QStringLiteral("21")}});
    QList<CrmModel::Deal> deals = CrmModel::numberedDeals(6);
    // Only the two dates are set here, on index 5, which is 生意06; the stages come from
    // numberedDeals().
    deals[5].endDate = QStringLiteral("2026-11-30");
    deals[5].modifiedTime = QStringLiteral("2026-11-30 10:00:00");
    crm.setDeals(deals);
}

// Gives the saved data only when there was exactly one save. With none, or with two, the object is
// empty, its values read as empty strings, and the callers' comparisons fail.
QJsonObject onlySavedDeal(const DriveRun& run)
{
    const QList<RecordedRequest> saves = run.requestsTo(QString::fromLatin1(CrmModel::kDealSavePath));
    return saves.size() == 1 ? CrmModel::paramOf(saves.first()).value(QStringLiteral("data")).toObject() : QJsonObject();
}

TEST_F(DealDrive, deal_form_create)
{
    useDealFormData(crm);
    const DriveRun run = runScript("deal_form_create");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject data = onlySavedDeal(run);
    EXPECT_EQ(data.value(QStringLiteral("Name")).toString(), QStringLiteral("年度采购"));
    // The plan amount is compared as plain digits in text, without separators or decimals.
    EXPECT_EQ(data.value(QStringLiteral("AmountPlan")).toString(), QStringLiteral("1234567"));
    EXPECT_EQ(data.value(QStringLiteral("Source")).toString(), QStringLiteral("3"));
    // The whole array is compared, so a second related user or a repeated u7 would fail as well.
    EXPECT_EQ(data.value(QStringLiteral("RelUsers")).toArray(), QJsonArray{QStringLiteral("u7")});
}

TEST_F(DealDrive, deal_form_won_view)
{
    useDealFormData(crm);
    const DriveRun run = runScript("deal_form_won_view");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(CrmModel::kDealSavePath)).isEmpty());
}

TEST_F(DealDrive, deal_form_edit_cancel)
{
    useDealFormData(crm);
    const DriveRun run = runScript("deal_form_edit_cancel");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Opened, edited and read-only again: three fetches, no save.
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmModel::kDealGetPath)).size(), 3);
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(CrmModel::kDealSavePath)).isEmpty());
}

TEST_F(DealDrive, deal_form_not_a_member)
{
    useDealFormData(crm);
    const DriveRun run = runScript("deal_form_not_a_member");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // u7 is the colleague 李同事 from useDealFormData(). Going through onlySavedDeal() also requires
    // that the script caused a single save.
    EXPECT_EQ(onlySavedDeal(run).value(QStringLiteral("OwnerID")).toString(), QStringLiteral("u7"));
}

} // namespace
