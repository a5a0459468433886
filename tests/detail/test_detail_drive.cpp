// The whole client driven by the scripts of tests/detail/drive: a detail
// screen's summary, then a screen opened from it that reads its rights.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

const QString kUser = QStringLiteral("13800000095");
const QString kPassword = QStringLiteral("Crm-Pass-5");
const QString kCompany = QStringLiteral("55");
const QString kCustomer = QStringLiteral("a7");
const QString kDeal = QStringLiteral("d9");

// A privilege list of `size` entries, "1" in `granted`, "0" in the others.
QJsonArray grants(int size, std::initializer_list<int> granted)
{
    QJsonArray list;
    for (int i = 0; i < size; ++i)
        list.append(QStringLiteral("0"));
    for (int entry : granted)
        list[entry] = QStringLiteral("1");
    return list;
}

class DetailDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        platform.addUser(kUser, kPassword, QStringLiteral("孙销售"));
        platform.addMembership(kUser, kCompany);
        CrmModel::Customer customer;
        customer.id = kCustomer;
        customer.name = QStringLiteral("星河科技");
        crm.setCustomers({customer});
        crm.setContacts(CrmModel::sampleContacts());
        crm.setObjectContacts(CrmModel::Customers, kCustomer, {QStringLiteral("c1")});
        crm.setObjectContacts(CrmModel::Deals, kDeal, {QStringLiteral("c1")});
        im.installWith(platform, backend);
        crm.install(backend);
    }
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("detail"), QString::fromLatin1(name)));
    }

    FakeBackend backend;
    AccountPlatformModel platform;
    CrmModel crm{platform};
    ImModel im;
    DriveRunner runner{backend};
};

TEST_F(DetailDrive, customer_rights_contacts)
{
    crm.setPrivileges(CrmModel::Customers, grants(10, {1, 8, 9}));
    const DriveRun run = runScript("customer_rights_contacts");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> summaries = run.requestsTo(QStringLiteral("/rest/tarnAccount/summary"));
    ASSERT_FALSE(summaries.isEmpty()) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(summaries.first()).value(QStringLiteral("ID")).toString(), kCustomer);
}

TEST_F(DetailDrive, deal_rights_refused)
{
    crm.setPrivileges(CrmModel::Deals, grants(14, {1, 13}));
    const DriveRun run = runScript("deal_rights_refused");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_FALSE(run.requestsTo(QStringLiteral("/rest/tarnOpportunity/summary")).isEmpty()) << qPrintable(run.report());
}

} // namespace
