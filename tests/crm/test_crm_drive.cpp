// The whole client driven by the scripts of tests/crm/drive against the fake
// back end's account platform; each test checks what the client sent.
#include "AccountPlatformModel.h"
#include "CrmAnalysesModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using Model = AccountPlatformModel;

const QString kPhone = QStringLiteral("13800000072");
const QString kPassword = QStringLiteral("Crm-Pass-2");
const QString kCompany = QStringLiteral("52");

class CrmDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        platform.addUser(kPhone, kPassword, QStringLiteral("李四"));
        platform.addMembership(kPhone, kCompany);
        platform.install(backend);
    }

    FakeBackend backend;
    AccountPlatformModel platform;
    DriveRunner runner{backend};
};

TEST_F(CrmDrive, sign_in_crm_tab)
{
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("crm"), QStringLiteral("sign_in_crm_tab")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());

    // One sign-in, with what was typed.
    const QList<RecordedRequest> logins = run.requestsTo(QString::fromLatin1(Model::kLoginWithDevicePath));
    ASSERT_EQ(logins.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(logins.first().field(QStringLiteral("username")).value_or(QString()), kPhone);
    EXPECT_EQ(logins.first().field(QStringLiteral("password")).value_or(QString()), kPassword);
}

} // namespace

// --- The analyses, each opened as the root screen against the fake back end's analyses.

namespace {

QJsonObject analysisParam(const DriveRun& run, const char* path, int index)
{
    const QList<RecordedRequest> sent = run.requestsTo(QString::fromLatin1(path));
    return index < sent.size() ? CrmAnalysesModel::paramOf(sent.at(index)) : QJsonObject();
}

TEST_F(CrmDrive, life_cycle_scope)
{
    CrmAnalysesModel analyses;
    analyses.install(backend);
    runner.setRoot(QStringLiteral("ZQLifecycleViewController"));
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("crm"), QStringLiteral("life_cycle_scope")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject scoped = analysisParam(run, CrmAnalysesModel::kLifeCyclePath, 1);
    EXPECT_EQ(scoped.value(QStringLiteral("sub")).toObject().value(QStringLiteral("ID")).toString(), QStringLiteral("21"));
    EXPECT_EQ(scoped.value(QStringLiteral("sub")).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("3"));
}

TEST_F(CrmDrive, sale_rank_period_scope)
{
    CrmAnalysesModel analyses;
    analyses.install(backend);
    runner.setRoot(QStringLiteral("ZQSaleRankViewController"));
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("crm"), QStringLiteral("sale_rank_period_scope")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject last = analysisParam(run, CrmAnalysesModel::kSummaryPath, 3);
    EXPECT_EQ(last.value(QStringLiteral("timeType")).toString(), QStringLiteral("4"));
    EXPECT_EQ(last.value(QStringLiteral("order")).toString(), QStringLiteral("2"));
    EXPECT_EQ(last.value(QStringLiteral("deptID")).toString(), QStringLiteral("22"));
    EXPECT_EQ(last.value(QStringLiteral("sort")).toString(), QStringLiteral("2"));
}

TEST_F(CrmDrive, sale_ability_period_team)
{
    CrmAnalysesModel analyses;
    analyses.install(backend);
    runner.setRoot(QStringLiteral("ZQSaleAnalysisViewController"));
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("crm"), QStringLiteral("sale_ability_period_team")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject list = analysisParam(run, CrmAnalysesModel::kPagePath, 2);
    EXPECT_EQ(list.value(QStringLiteral("deptID")).toString(), QStringLiteral("22"));
    EXPECT_EQ(list.value(QStringLiteral("timeType")).toString(), QStringLiteral("2"));
    EXPECT_EQ(list.value(QStringLiteral("page")).toString(), QStringLiteral("1"));
}

TEST_F(CrmDrive, deal_state_period_scope)
{
    CrmAnalysesModel analyses;
    analyses.install(backend);
    runner.setRoot(QStringLiteral("ZQBusinessStateAnalysisViewController"));
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("crm"), QStringLiteral("deal_state_period_scope")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject deals = analysisParam(run, CrmAnalysesModel::kDealsPath, 0);
    EXPECT_EQ(deals.value(QStringLiteral("timeType")), QJsonValue(2));
    EXPECT_EQ(deals.value(QStringLiteral("stage")), QJsonValue(2));
    EXPECT_EQ(deals.value(QStringLiteral("status")).toString(), QStringLiteral("2"));
    const QJsonObject scoped = analysisParam(run, CrmAnalysesModel::kExpandPath, 2);
    EXPECT_EQ(scoped.value(QStringLiteral("sub")).toObject().value(QStringLiteral("ID")).toString(), QStringLiteral("u2"));
}

} // namespace
