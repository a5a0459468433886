// The whole client driven by the scripts of tests/deals/drive against the
// fake back end's payments: a won deal's payments, a payment's detail and
// its deletion by its owner, another user without the menu, and a user's
// payments grouped by deal; and a won-deal notice closing its deal.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmModelNotices.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "ProfileAndNotices.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The phone numbers are what a user logs in with and what memberships are keyed by, while the ids
// u96 and u97 are what deals and payments carry as their owner; the assertions on requests compare
// the ids.
const QString kManager = QStringLiteral("13800000096");
const QString kSalesperson = QStringLiteral("13800000097");
const QString kPassword = QStringLiteral("Crm-Pass-6");
const QString kCompany = QStringLiteral("56");
const QString kManagerId = QStringLiteral("u96");
const QString kSalesId = QStringLiteral("u97");

// Fixture for the scripted runs. SetUp fills the models and hooks them to the fake back end, a
// test names a script, and the DriveRun it gets back holds both the outcome and the recorded
// requests. Tests then compare those requests and the payments left in crm with the data seeded
// here, so a changed count or id in SetUp changes the expected numbers below.
class PaymentDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        AccountPlatformModel::User manager;
        manager.phone = kManager;
        manager.password = kPassword;
        manager.name = QStringLiteral("钱经理");
        manager.muid = kManagerId;
        manager.isMaster = true;
        platform.addUser(manager);
        AccountPlatformModel::User sales;
        sales.phone = kSalesperson;
        sales.password = kPassword;
        sales.name = QStringLiteral("孙销售");
        sales.muid = kSalesId;
        platform.addUser(sales);
        platform.addMembership(kManager, kCompany);
        platform.addMembership(kSalesperson, kCompany);
        // The ids follow the position, so index 4 is b05 and index 5 is b06. These two are the
        // deals the scripts and the payments below refer to.
        auto deals = CrmModel::numberedDeals(6);
        deals[4].name = QStringLiteral("年度大单");
        deals[4].stage = QStringLiteral("5");
        // Above the 465,000.00 of its 30 payments and what the form adds.
        deals[4].amount = QStringLiteral("900,000.00");
        deals[4].ownerId = kManagerId;
        deals[5].name = QStringLiteral("设备采购");
        deals[5].stage = QStringLiteral("5");
        deals[5].amount = QStringLiteral("30,000.00");
        crm.setDeals(deals);
        // 30 payments on the won deal 年度大单 (b05), the last two the salesperson's.
        auto payments = CrmModel::numberedPayments(30, QStringLiteral("b05"), kManagerId, QStringLiteral("钱经理"));
        // Indices 28 and 29 are the last two of the thirty; they keep their deal b05 and change
        // only owner id and name, which gives the deal payments of two owners.
        for (int i = 28; i < 30; ++i) {
            payments[i].ownerId = kSalesId;
            payments[i].ownerName = QStringLiteral("孙销售");
        }
        // Two more payments on b06 bring the total to 32. The deletion test counts from there to
        // 31 and the creation test to 33.
        payments.append(CrmModel::numberedPayments(2, QStringLiteral("b06"), kManagerId, QStringLiteral("钱经理")));
        crm.setPayments(payments);
        im.installWith(platform, backend);
        crm.install(backend);
        profileAndNotices.install(backend);
    }
    // Takes the bare script name; the folder is fixed to deals. The result must be checked with
    // succeeded() before the requests mean anything, since a script that stopped early also sends
    // fewer of them.
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("deals"), QString::fromLatin1(name)));
    }

    // Members are built from top to bottom and destroyed in reverse, so backend and platform have
    // to stay above the models and the runner that are constructed from them.
    FakeBackend backend;
    AccountPlatformModel platform;
    CrmModel crm{platform};
    ProfileAndNotices profileAndNotices{platform};
    ImModel im;
    DriveRunner runner{backend};
};

// The parameters are compared as a whole object, so an extra key in the deletion would fail the
// test as well as a wrong id. The payment deleted is b05p1, one of the manager's own.
TEST_F(PaymentDrive, deal_payments_delete)
{
    const DriveRun run = runScript("deal_payments_delete");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> deletions = run.requestsTo(QString::fromLatin1(CrmModel::kPaymentDeletePath));
    ASSERT_EQ(deletions.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(deletions.first()),
              (QJsonObject{{"opportunityID", "b05"}, {"ID", "b05p1"}}));
    const QList<RecordedRequest> pages = run.requestsTo(QString::fromLatin1(CrmModel::kPaymentListPath));
    // At least three list requests are needed; the check also guards the at(1) below, which is the
    // second request and must ask for page 2.
    ASSERT_GE(pages.size(), 3) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(pages.at(1)).value("page").toString(), QStringLiteral("2"));
    // 32 seeded payments less the one deleted.
    EXPECT_EQ(crm.payments().size(), 31);
}

// The detail request is asserted beside the missing deletion: it shows that a payment was really
// opened, so the empty list of deletions is not just the sign of a script that got nowhere.
TEST_F(PaymentDrive, payment_of_another_user)
{
    const DriveRun run = runScript("payment_of_another_user");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(CrmModel::kPaymentDeletePath)).isEmpty());
    EXPECT_FALSE(run.requestsTo(QString::fromLatin1(CrmModel::kPaymentGetPath)).isEmpty());
}

// The first list request must name the manager by id, not by phone, and the first deal summary
// asked for must be that of b06. The checks on empty lists come first because first() needs an
// element.
TEST_F(PaymentDrive, user_payments_sections)
{
    const DriveRun run = runScript("user_payments_sections");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> pages = run.requestsTo(QString::fromLatin1(CrmModel::kUserPaymentListPath));
    ASSERT_FALSE(pages.isEmpty()) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(pages.first()).value("user").toString(), kManagerId);
    const QList<RecordedRequest> deals = run.requestsTo(QStringLiteral("/rest/tarnOpportunity/summary"));
    ASSERT_FALSE(deals.isEmpty()) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(deals.first()).value("ID").toString(), QStringLiteral("b06"));
}

// The form: a payment recorded, one edited, and an edit given up.
TEST_F(PaymentDrive, payment_create)
{
    // A new record is told from an edited one by the absent ID key. The amount travels as plain
    // digits, without grouping commas, and the method as its code.
    const DriveRun run = runScript("payment_create");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> saves = run.requestsTo(QString::fromLatin1(CrmModel::kPaymentSavePath));
    ASSERT_EQ(saves.size(), 1) << qPrintable(run.report());
    const QJsonObject data = CrmModel::paramOf(saves.first()).value("data").toObject();
    EXPECT_FALSE(data.contains("ID"));
    EXPECT_EQ(data.value("Amount").toString(), QStringLiteral("12345"));
    EXPECT_EQ(data.value("Type").toString(), QStringLiteral("4"));
    EXPECT_EQ(data.value("OwnerID").toString(), kManagerId);
    EXPECT_EQ(data.value("Description").toString(), QStringLiteral("第一笔尾款"));
    // The 32 seeded payments and the new one: the fake really stored the save.
    EXPECT_EQ(crm.payments().size(), 33);
}

// The counterpart of the creation: the same path is used, but data now carries the ID of the
// existing payment b05p1 along with the new amount.
TEST_F(PaymentDrive, payment_edit)
{
    const DriveRun run = runScript("payment_edit");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> saves = run.requestsTo(QString::fromLatin1(CrmModel::kPaymentSavePath));
    ASSERT_EQ(saves.size(), 1) << qPrintable(run.report());
    const QJsonObject data = CrmModel::paramOf(saves.first()).value("data").toObject();
    EXPECT_EQ(data.value("ID").toString(), QStringLiteral("b05p1"));
    EXPECT_EQ(data.value("Amount").toString(), QStringLiteral("10005"));
}

// Giving up must leave no trace on the back end. That the script succeeded is checked first, as
// otherwise the missing save would prove nothing.
TEST_F(PaymentDrive, payment_edit_cancelled)
{
    const DriveRun run = runScript("payment_edit_cancelled");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(CrmModel::kPaymentSavePath)).isEmpty());
}

// A won-deal notice on a fresh client: the form asks the deal's rights
// itself and saves the deal as won, forced, from the notice.
TEST_F(PaymentDrive, deal_won_notice_confirm)
{
    // Replaces the deals of SetUp for this test. Index 0 is b01, put at stage 3 so that the move
    // to stage 5 asserted at the end is a real change.
    auto deals = CrmModel::numberedDeals(6);
    deals[0].stage = QStringLiteral("3");
    deals[0].ownerId = kManagerId;
    deals[0].amount = QStringLiteral("8000");
    deals[0].modifiedTime = QStringLiteral("2016-03-01 08:00:00");
    crm.setDeals(deals);
    crm.setObjectPrivileges(CrmModel::Deals, QStringLiteral("b01"), QJsonArray{"1", "1", "1"});
    // The notice has to be added and the model installed before the script starts, because the
    // client under test reads it from the fake back end during the run.
    CrmNoticeModel notices{platform};
    QJsonObject won = CrmNoticeModel::notice(1, "3", "4", QStringLiteral("商机“生意01”到了预计成交日期，请确认是否赢单"), 0, "12", 4);
    // ObjID ties the notice to the deal b01; insert replaces a value the key may already have. The
    // same id is expected in the first summary request and in the save.
    won.insert("ObjID", "b01");
    won.insert("Time", "2016-03-02 09:30");
    notices.addNotice(won);
    notices.install(backend);
    const DriveRun run = runScript("deal_won_notice_confirm");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> summaries = run.requestsTo(QStringLiteral("/rest/tarnOpportunity/summary"));
    ASSERT_FALSE(summaries.isEmpty()) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(summaries.first()).value("ID").toString(), QStringLiteral("b01"));
    const QList<RecordedRequest> saves = run.requestsTo(QString::fromLatin1(CrmModel::kDealSavePath));
    // One save only, and it carries the stage 5 together with the amount 8000 that the deal was
    // given above, so confirming from the notice keeps the deal's amount.
    ASSERT_EQ(saves.size(), 1) << qPrintable(run.report());
    const QJsonObject param = CrmModel::paramOf(saves.first());
    EXPECT_EQ(param.value("forceUpdate").toString(), QStringLiteral("1"));
    EXPECT_EQ(param.value("data").toObject().value("ID").toString(), QStringLiteral("b01"));
    EXPECT_EQ(param.value("data").toObject().value("Stage").toString(), QStringLiteral("5"));
    EXPECT_EQ(param.value("data").toObject().value("Amount").toString(), QStringLiteral("8000"));
}

} // namespace
