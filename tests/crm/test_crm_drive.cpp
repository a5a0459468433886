// The whole client driven by the scripts of tests/crm/drive against the fake
// back end's account platform; each test checks what the client sent.
#include "AccountPlatformModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"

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
