// The whole client driven by the scripts of tests/deals/drive against the
// fake back end's payments: a won deal's payments, a payment's detail and
// its deletion by its owner, another user without the menu, and a user's
// payments grouped by deal.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

const QString kManager = QStringLiteral("13800000096");
const QString kSalesperson = QStringLiteral("13800000097");
const QString kPassword = QStringLiteral("Crm-Pass-6");
const QString kCompany = QStringLiteral("56");
const QString kManagerId = QStringLiteral("u96");
const QString kSalesId = QStringLiteral("u97");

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
        auto deals = CrmModel::numberedDeals(6);
        deals[4].name = QStringLiteral("年度大单");
        deals[4].stage = QStringLiteral("5");
        deals[4].amount = QStringLiteral("90,000.00");
        deals[4].ownerId = kManagerId;
        deals[5].name = QStringLiteral("设备采购");
        deals[5].stage = QStringLiteral("5");
        deals[5].amount = QStringLiteral("30,000.00");
        crm.setDeals(deals);
        // 30 payments on the won deal 年度大单 (b05), the last two the salesperson's.
        auto payments = CrmModel::numberedPayments(30, QStringLiteral("b05"), kManagerId, QStringLiteral("钱经理"));
        for (int i = 28; i < 30; ++i) {
            payments[i].ownerId = kSalesId;
            payments[i].ownerName = QStringLiteral("孙销售");
        }
        payments.append(CrmModel::numberedPayments(2, QStringLiteral("b06"), kManagerId, QStringLiteral("钱经理")));
        crm.setPayments(payments);
        im.installWith(platform, backend);
        crm.install(backend);
    }
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("deals"), QString::fromLatin1(name)));
    }

    FakeBackend backend;
    AccountPlatformModel platform;
    CrmModel crm{platform};
    ImModel im;
    DriveRunner runner{backend};
};

TEST_F(PaymentDrive, deal_payments_delete)
{
    const DriveRun run = runScript("deal_payments_delete");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> deletions = run.requestsTo(QString::fromLatin1(CrmModel::kPaymentDeletePath));
    ASSERT_EQ(deletions.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(deletions.first()),
              (QJsonObject{{"opportunityID", "b05"}, {"ID", "b05p1"}}));
    const QList<RecordedRequest> pages = run.requestsTo(QString::fromLatin1(CrmModel::kPaymentListPath));
    ASSERT_GE(pages.size(), 3) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(pages.at(1)).value("page").toString(), QStringLiteral("2"));
    EXPECT_EQ(crm.payments().size(), 31);
}

TEST_F(PaymentDrive, payment_of_another_user)
{
    const DriveRun run = runScript("payment_of_another_user");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(CrmModel::kPaymentDeletePath)).isEmpty());
    EXPECT_FALSE(run.requestsTo(QString::fromLatin1(CrmModel::kPaymentGetPath)).isEmpty());
}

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
    EXPECT_EQ(crm.payments().size(), 33);
}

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

TEST_F(PaymentDrive, payment_edit_cancelled)
{
    const DriveRun run = runScript("payment_edit_cancelled");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(CrmModel::kPaymentSavePath)).isEmpty());
}

} // namespace
