// The whole client driven by the scripts of tests/contacts/drive against the
// fake back end's contacts; each test checks what the client sent.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <optional>

namespace {

const QString kManager = QStringLiteral("13800000091");
const QString kPassword = QStringLiteral("Crm-Pass-9");
const QString kCompany = QStringLiteral("52");
const QString kList = QString::fromLatin1(CrmModel::kContactListPath);

class ContactsDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        AccountPlatformModel::User manager;
        manager.phone = kManager;
        manager.password = kPassword;
        manager.name = QStringLiteral("钱经理");
        manager.isMaster = true;
        platform.addUser(manager);
        platform.addMembership(kManager, kCompany);
        platform.install(backend);
        crm.setListCounts(CrmModel::Contacts, {QStringLiteral("40"), QStringLiteral("11"), QStringLiteral("8"),
                                               QStringLiteral("21"), QStringLiteral("5")});
        crm.setContacts(CrmModel::sampleContacts());
        crm.install(backend);
        // The message centre asks for its conversations once signed in.
        im.install(backend);
    }
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("contacts"), QString::fromLatin1(name)));
    }
    // The contact of the run's only save, or none when it saved otherwise.
    std::optional<QJsonObject> onlySavedContact(const DriveRun& run) const
    {
        const QList<RecordedRequest> saves = run.requestsTo(QString::fromLatin1(CrmModel::kContactSavePath));
        if (saves.size() != 1)
            return std::nullopt;
        return CrmModel::paramOf(saves.first()).value("data").toObject();
    }
    QList<QJsonObject> listParams(const DriveRun& run) const
    {
        QList<QJsonObject> params;
        for (const RecordedRequest& request : run.requestsTo(kList))
            params.append(CrmModel::paramOf(request));
        return params;
    }

    FakeBackend backend;
    AccountPlatformModel platform;
    CrmModel crm{platform};
    ImModel im;
    DriveRunner runner{backend};
};

TEST_F(ContactsDrive, contacts_search_and_cancel)
{
    const DriveRun run = runScript("contacts_search_and_cancel");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> params = listParams(run);
    ASSERT_EQ(params.size(), 2) << qPrintable(run.report());
    EXPECT_EQ(params.at(1).value("conds").toArray(),
              (QJsonArray{QJsonObject{{"Name", "Name"}, {"Operator", "19"}, {"Value1", "zhang"}}}));
}

TEST_F(ContactsDrive, contacts_responsible_scope)
{
    const DriveRun run = runScript("contacts_responsible_scope");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> params = listParams(run);
    ASSERT_EQ(params.size(), 2) << qPrintable(run.report());
    EXPECT_EQ(params.at(1).value("scope").toString(), "1");
}

TEST_F(ContactsDrive, contacts_call_sheet_dialer)
{
    const DriveRun run = runScript("contacts_call_sheet_dialer");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(run.output.contains(QStringLiteral("opened: tel://13800000001"))) << qPrintable(run.output);
    const QList<RecordedRequest> calls = run.requestsTo(QString::fromLatin1(CrmModel::kContactCallPath));
    ASSERT_EQ(calls.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(calls.first()), (QJsonObject{{"ID", "c1"}}));
}

TEST_F(ContactsDrive, contacts_create_from_address_book)
{
    const DriveRun run = runScript("contacts_create_from_address_book");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(ContactsDrive, contacts_card_scan)
{
    const QString folder = dataFolder() + QStringLiteral("/camera");
    QDir().mkpath(folder);
    QImage card(600, 360, QImage::Format_RGB32);
    card.fill(Qt::white);
    ASSERT_TRUE(card.save(folder + QStringLiteral("/card.png")));
    runner.setCameraFolder(folder);
    const DriveRun run = runScript("contacts_card_scan");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmModel::kCanScanPath)).size(), 1);
    const QList<RecordedRequest> cards = run.requestsTo(QString::fromLatin1(CrmModel::kCardScanPath));
    ASSERT_EQ(cards.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(cards.first().multipartParts().size(), 1);
}

TEST_F(ContactsDrive, contacts_create_by_hand)
{
    crm.setCustomers(CrmModel::numberedCustomers(3));
    const DriveRun run = runScript("contacts_create_by_hand");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const std::optional<QJsonObject> saved = onlySavedContact(run);
    ASSERT_TRUE(saved) << qPrintable(run.report());
    const QJsonObject& data = *saved;
    EXPECT_EQ(data.value("Name").toString(), "赵六");
    EXPECT_EQ(data.value("AccountID").toString(), CrmModel::numberedCustomers(3).at(1).id);
    EXPECT_EQ(data.value("BirthDate").toString(), "01月01日");
    EXPECT_FALSE(data.contains("ID"));
}

TEST_F(ContactsDrive, contacts_edit_and_save)
{
    crm.setCustomers(CrmModel::numberedCustomers(3));
    crm.setContactRecord(QJsonObject{{"ID", "c1"},
                                     {"Name", "张三"},
                                     {"Mobile", "13800000001;13900000002"},
                                     {"Phone", "010-12345678"},
                                     {"Dept", "采购部"},
                                     {"Title", "经理"},
                                     {"AccountID", QJsonObject{{"ID", "a9"}, {"Name", "星河科技"}}},
                                     {"OwnerID", QJsonObject{{"ID", platform.user(kManager).muid}}}});
    const DriveRun run = runScript("contacts_edit_and_save");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const std::optional<QJsonObject> saved = onlySavedContact(run);
    ASSERT_TRUE(saved) << qPrintable(run.report());
    const QJsonObject& data = *saved;
    EXPECT_EQ(data.value("ID").toString(), "c1");
    EXPECT_EQ(data.value("Name").toString(), "张三");
    EXPECT_EQ(data.value("Mobile").toString(), "13800000001;13900000002");
    EXPECT_EQ(data.value("AccountID").toString(), CrmModel::numberedCustomers(3).at(2).id);
}

} // namespace
