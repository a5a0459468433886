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

// `count` records of customer a7's timeline, the first two of 2016-03-08.
QJsonArray customerRecords(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const bool newer = i < 2;
        list.append(QJsonObject{
            {QStringLiteral("ID"), QStringLiteral("r%1").arg(i)},
            {QStringLiteral("Content"), QStringLiteral("拜访记录%1").arg(i)},
            {QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), QStringLiteral("u1")},
                                                    {QStringLiteral("Name"), QStringLiteral("孙销售")}}},
            {QStringLiteral("Time"),
             QJsonObject{{QStringLiteral("Date"), newer ? QStringLiteral("2016-03-08") : QStringLiteral("2016-03-07")},
                         {QStringLiteral("Time"), QStringLiteral("10:00")},
                         {QStringLiteral("Week"), newer ? QStringLiteral("星期二") : QStringLiteral("星期一")}}}});
    }
    return list;
}

// A dynamic of 2016-03-09 whose line is its items' names and texts in order.
QJsonObject dynamicOf(const QString& ico, const QJsonArray& items)
{
    return QJsonObject{{QStringLiteral("Ico"), ico},
                       {QStringLiteral("Time"), QJsonObject{{QStringLiteral("Date"), QStringLiteral("2016-03-09")},
                                                            {QStringLiteral("Time"), QStringLiteral("09:30")},
                                                            {QStringLiteral("Week"), QStringLiteral("星期三")}}},
                       {QStringLiteral("Detail"), items}};
}

QJsonObject itemOf(const QString& id, const QString& type, const QString& name, const QString& content = {})
{
    return QJsonObject{{QStringLiteral("ID"), id},
                       {QStringLiteral("ObjType"), type},
                       {QStringLiteral("Name"), name},
                       {QStringLiteral("Content"), content},
                       {QStringLiteral("Address"), QStringLiteral("上海市浦东新区")},
                       {QStringLiteral("Lng"), QStringLiteral("121.5")},
                       {QStringLiteral("Lat"), QStringLiteral("31.2")}};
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
        crm.setObjectRecords(CrmModel::Customers, kCustomer, customerRecords(30));
        crm.setObjectDynamics(CrmModel::Customers, kCustomer,
                              {dynamicOf(QStringLiteral("4"),
                                         {itemOf(QStringLiteral("u1"), QStringLiteral("99"), QStringLiteral("孙销售"),
                                                 QStringLiteral(" 新建了生意 ")),
                                          itemOf(kDeal, QStringLiteral("4"), QStringLiteral("大单0"))})});
        crm.setObjectDynamics(CrmModel::Contacts, QStringLiteral("c1"),
                              {dynamicOf(QStringLiteral("43"),
                                         {itemOf(QStringLiteral("u1"), QStringLiteral("99"), QStringLiteral("孙销售"),
                                                 QStringLiteral(" 在 ")),
                                          itemOf(QStringLiteral("p1"), QStringLiteral("43"), QStringLiteral("星河大厦"),
                                                 QStringLiteral(" 签到"))})});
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

TEST_F(DetailDrive, customer_records_pages)
{
    const QString summary = QStringLiteral("/rest/tarnAccount/summary");
    qsizetype beforeTap = -1;
    qsizetype afterTap = -1;
    runner.onSignal(QStringLiteral("scrolled"), [&] { beforeTap = backend.requestsTo(summary).size(); });
    runner.onSignal(QStringLiteral("reloaded"), [&] { afterTap = backend.requestsTo(summary).size(); });
    const DriveRun run = runScript("customer_records_pages");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> pages = run.requestsTo(QString::fromLatin1(CrmModel::kRecordPagePath));
    ASSERT_FALSE(pages.isEmpty()) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(pages.first()).value(QStringLiteral("page")).toString(), "2");
    // The status-bar tap asks for the summary twice, as the pull-down and directly.
    EXPECT_EQ(afterTap - beforeTap, 2);
}

TEST_F(DetailDrive, customer_dynamics_open_deal)
{
    const DriveRun run = runScript("customer_dynamics_open_deal");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> summaries = run.requestsTo(QStringLiteral("/rest/tarnAccount/summary"));
    QStringList types;
    for (const RecordedRequest& request : summaries)
        types.append(CrmModel::paramOf(request).value(QStringLiteral("type")).toString());
    EXPECT_TRUE(types.contains(QStringLiteral("2"))) << qPrintable(types.join(u','));
    const QList<RecordedRequest> deal = run.requestsTo(QStringLiteral("/rest/tarnOpportunity/summary"));
    ASSERT_FALSE(deal.isEmpty()) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(deal.first()).value(QStringLiteral("ID")).toString(), kDeal);
}

TEST_F(DetailDrive, contact_dynamics_map)
{
    const DriveRun run = runScript("contact_dynamics_map");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

} // namespace
