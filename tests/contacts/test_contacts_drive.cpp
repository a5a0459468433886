// The whole client driven by the scripts of tests/contacts/drive against the
// fake back end's contacts; each test checks what the client sent.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "ProfileAndNotices.h"
#include "ScriptedListCounts.h"
#include "SignedInOwners.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Runs the whole client through named scripts against a fake back end, then reads the recorded
// requests to see what the client sent. The fixture signs in nobody itself: it prepares one
// manager in one company, sample contacts and the answers around them, and the script does the
// rest. Each test adds its own records before the run, checks first that the script succeeded, and
// then compares request counts, parameters or the state left in the fake service. The later tests
// share a deal with its team, or a customer with a portrait.
const QString kManager = QStringLiteral("13800000091");
const QString kPassword = QStringLiteral("Crm-Pass-9");
const QString kCompany = QStringLiteral("52");
const QString kList = QString::fromLatin1(CrmModel::kContactListPath);

// The models hold the service's data and answer through the one back end. They answer from their
// present state, so a test may still change them after SetUp(), as long as it does so before
// runScript().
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
        // The user must be known under this phone before the membership ties it to the company.
        platform.addUser(manager);
        platform.addMembership(kManager, kCompany);
        // The message centre asks for its conversations once signed in, as
        // the member of the session the platform handed out.
        im.installWith(platform, backend);
        listCounts.set(CrmModel::Contacts, {QStringLiteral("40"), QStringLiteral("11"), QStringLiteral("8"),
                                            QStringLiteral("21"), QStringLiteral("5")});
        // Gives the contacts that the tests refer to by ID, such as c1.
        crm.setContacts(CrmModel::sampleContacts());
        crm.install(backend);
        SignedInOwners::install(backend, crm, platform, listCounts.around());
        profileAndNotices.install(backend);
    }
    // Takes the bare script name, looked up among the contacts scripts; the tests use their own
    // name for it. The run is over when this returns, so the checks work on finished records.
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("contacts"), QString::fromLatin1(name)));
    }
    // The contact of the run's only save, or none when it saved otherwise.
    std::optional<QJsonObject> onlySavedContact(const DriveRun& run) const
    {
        // Two saves count as none, so a contact saved twice by mistake fails the test just as a
        // forgotten save does.
        const QList<RecordedRequest> saves = run.requestsTo(QString::fromLatin1(CrmModel::kContactSavePath));
        if (saves.size() != 1)
            return std::nullopt;
        // The contact's fields lie under "data" in the request's parameter; without that key the
        // result is an empty object, and the field checks fail.
        return CrmModel::paramOf(saves.first()).value("data").toObject();
    }
    // The camera stand-in's folder holds one photo of a plain card.
    bool cameraSeesACard()
    {
        // Must be called before runScript(), as the folder is given to the runner here. It is
        // handed over only once the picture is written, and false means there is no photo to take.
        const QString folder = dataFolder() + QStringLiteral("/camera");
        QDir().mkpath(folder);
        QImage card(600, 360, QImage::Format_RGB32);
        card.fill(QColor(QStringLiteral("#dde8f5")));
        if (!card.save(folder + QStringLiteral("/card.png")))
            return false;
        runner.setCameraFolder(folder);
        return true;
    }
    // In the order of arrival: index 0 is the first listing, index 1 the one that the script's
    // action caused.
    QList<QJsonObject> listParams(const DriveRun& run) const
    {
        QList<QJsonObject> params;
        for (const RecordedRequest& request : run.requestsTo(kList))
            params.append(CrmModel::paramOf(request));
        return params;
    }

    // The order of these members matters. The back end and the platform come before the models and
    // the runner that are built with references to them, and they are destroyed after them.
    FakeBackend backend;
    AccountPlatformModel platform;
    CrmModel crm{platform};
    ScriptedListCounts listCounts;
    ProfileAndNotices profileAndNotices{platform};
    ImModel im;
    DriveRunner runner{backend};
};

TEST_F(ContactsDrive, contacts_search_and_cancel)
{
    const DriveRun run = runScript("contacts_search_and_cancel");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> params = listParams(run);
    // Exactly two listings in the whole run, so a third one, for instance on leaving the search,
    // would fail here.
    ASSERT_EQ(params.size(), 2) << qPrintable(run.report());
    EXPECT_EQ(params.at(1).value("conds").toArray(),
              (QJsonArray{QJsonObject{{"Name", "Name"}, {"Operator", "19"}, {"Value1", "zhang"}}}));
}

TEST_F(ContactsDrive, contacts_responsible_scope)
{
    const DriveRun run = runScript("contacts_responsible_scope");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> params = listParams(run);
    // The ASSERT guards the access to index 1, which would be out of range if the scope had not
    // caused a new listing.
    ASSERT_EQ(params.size(), 2) << qPrintable(run.report());
    EXPECT_EQ(params.at(1).value("scope").toString(), "1");
}

TEST_F(ContactsDrive, contacts_call_sheet_dialer)
{
    const DriveRun run = runScript("contacts_call_sheet_dialer");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The client runs on its own, so the dialled address is read from its output rather than from
    // the application object.
    EXPECT_TRUE(run.output.contains(QStringLiteral("opened: tel://13800000001"))) << qPrintable(run.output);
    const QList<RecordedRequest> calls = run.requestsTo(QString::fromLatin1(CrmModel::kContactCallPath));
    ASSERT_EQ(calls.size(), 1) << qPrintable(run.report());
    // The whole parameter is compared: a call from the plain list must not carry a deal's
    // "opportunityID".
    EXPECT_EQ(CrmModel::paramOf(calls.first()), (QJsonObject{{"ID", "c1"}}));
}

TEST_F(ContactsDrive, contacts_create_from_address_book)
{
    const DriveRun run = runScript("contacts_create_from_address_book");
    // The script's own success is the whole check here; no request is compared.
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(ContactsDrive, contacts_card_scan)
{
    // The photo has to be in place before the client starts looking for one.
    ASSERT_TRUE(cameraSeesACard());
    const DriveRun run = runScript("contacts_card_scan");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // One question whether scanning is allowed and one upload holding a single part, so neither a
    // repeated question nor a second picture goes unnoticed.
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmModel::kCanScanPath)).size(), 1);
    const QList<RecordedRequest> cards = run.requestsTo(QString::fromLatin1(CrmModel::kCardScanPath));
    ASSERT_EQ(cards.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(cards.first().multipartParts().size(), 1);
}

TEST_F(ContactsDrive, contacts_create_by_hand)
{
    // Three customers, so that the chosen one, the second, is neither the first nor the last.
    crm.setCustomers(CrmModel::numberedCustomers(3));
    const DriveRun run = runScript("contacts_create_by_hand");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const std::optional<QJsonObject> saved = onlySavedContact(run);
    ASSERT_TRUE(saved) << qPrintable(run.report());
    const QJsonObject& data = *saved;
    EXPECT_EQ(data.value("Name").toString(), "赵六");
    // numberedCustomers() is called again for the expected ID, which relies on it giving the same
    // IDs each time.
    EXPECT_EQ(data.value("AccountID").toString(), CrmModel::numberedCustomers(3).at(1).id);
    // The birthday is sent as month and day, without a year.
    EXPECT_EQ(data.value("BirthDate").toString(), "01月01日");
    // A new contact is saved without an ID; an edited one carries it, as contacts_edit_and_save
    // checks.
    EXPECT_FALSE(data.contains("ID"));
}

TEST_F(ContactsDrive, contacts_form_customer_pages)
{
    // One full page and five more, so the list cannot be complete without a second request.
    const QList<CrmModel::Customer> customers = CrmModel::numberedCustomers(CrmModel::kCustomerPage + 5);
    crm.setCustomers(customers);
    const DriveRun run = runScript("contacts_form_customer_pages");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> lists = run.requestsTo(QString::fromLatin1(CrmModel::kCustomerListPath));
    // At least two, because further listings do no harm; what counts is that the second asks for
    // page 2, sent as a string.
    ASSERT_GE(lists.size(), 2) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(lists.at(1)).value("page").toString(), "2");
    const std::optional<QJsonObject> saved = onlySavedContact(run);
    ASSERT_TRUE(saved) << qPrintable(run.report());
    // Index 27 exists only with a page size of at least 23, and lies beyond the first page only
    // with one of at most 27. Changing kCustomerPage outside that range breaks the point of this
    // test.
    EXPECT_EQ(saved->value("AccountID").toString(), customers.at(27).id);
}

TEST_F(ContactsDrive, contacts_form_create_customer)
{
    crm.setCustomers(CrmModel::numberedCustomers(2));
    const DriveRun run = runScript("contacts_form_create_customer");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> customerSaves = run.requestsTo(QString::fromLatin1(CrmModel::kCustomerSavePath));
    ASSERT_EQ(customerSaves.size(), 1) << qPrintable(run.report());
    const std::optional<QJsonObject> saved = onlySavedContact(run);
    ASSERT_TRUE(saved) << qPrintable(run.report());
    EXPECT_EQ(saved->value("Name").toString(), "吴八");
    // The contact must point to the customer created on the way. Its ID is not known beforehand,
    // so it is taken from the contact's save and looked up in the fake service, where the name
    // must match.
    const QString customerId = saved->value("AccountID").toString();
    EXPECT_FALSE(customerId.isEmpty());
    EXPECT_EQ(crm.customerRecord(customerId).value("Name").toString(), "海岸电子");
}

TEST_F(ContactsDrive, contacts_form_participants_strip)
{
    crm.setCustomers(CrmModel::numberedCustomers(2));
    // Ten colleagues, u21 to u30, of whom the first nine are expected as participants; the tenth
    // shows that not simply everybody is sent.
    QList<CrmModel::Colleague> colleagues;
    QJsonArray chosen;
    for (int i = 1; i <= 10; ++i) {
        CrmModel::Colleague colleague;
        colleague.id = QStringLiteral("u%1").arg(i + 20);
        // Padded to two digits, 同事01 to 同事10, so that no name is the beginning of another, as 同事1
        // would be of 同事10.
        colleague.name = QStringLiteral("同事%1").arg(i, 2, 10, QLatin1Char('0'));
        // Gives eleven digits, from 13700001001 for the first to 13700001010 for the last.
        colleague.mobile = QStringLiteral("1370000%1").arg(i + 1000);
        colleagues.append(colleague);
        if (i <= 9)
            chosen.append(colleague.id);
    }
    crm.setColleagues(colleagues);
    const DriveRun run = runScript("contacts_form_participants_strip");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const std::optional<QJsonObject> saved = onlySavedContact(run);
    ASSERT_TRUE(saved) << qPrintable(run.report());
    // Comparing arrays also checks the order, which must be that of the colleagues.
    EXPECT_EQ(saved->value("RelUsers").toArray(), chosen);
}

TEST_F(ContactsDrive, contacts_edit_and_save)
{
    crm.setCustomers(CrmModel::numberedCustomers(3));
    // The stored record names customer a9, which is not among the three numbered ones, so the ID
    // saved at the end can only come from a new choice.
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
    // The ID marks the save as a change to c1, and fields expected to stay the same, such as both
    // mobiles, are sent along.
    EXPECT_EQ(data.value("ID").toString(), "c1");
    EXPECT_EQ(data.value("Name").toString(), "张三");
    EXPECT_EQ(data.value("Mobile").toString(), "13800000001;13900000002");
    // The service gives the customer as an object with ID and name, but the save sends back the
    // bare ID.
    EXPECT_EQ(data.value("AccountID").toString(), CrmModel::numberedCustomers(3).at(2).id);
}

// --- One customer's or deal's contacts and team, pushed with their inputs. ---------

const QString kDeal = QStringLiteral("d9");
const QString kCustomer = QStringLiteral("a7");

// A deal d9 of customer a7 with contact c1, its owner u1 and participant u2.
void setUpDeal(CrmModel& crm)
{
    // u3 belongs to no team, which leaves somebody to become the new owner or a further
    // participant.
    crm.setColleagues({{QStringLiteral("u1"), QStringLiteral("李负责"), {}, {}, QStringLiteral("13800000101")},
                       {QStringLiteral("u2"), QStringLiteral("钱参与"), {}, {}, QStringLiteral("13900000202")},
                       {QStringLiteral("u3"), QStringLiteral("孙参与"), {}, {}, QStringLiteral("13700000303")}});
    // The customer has four contacts and the deal just c1, so c2, c3 and c5 are left to associate.
    crm.setObjectContacts(CrmModel::Customers, kCustomer,
                          {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"), QStringLiteral("c5")});
    crm.setObjectContacts(CrmModel::Deals, kDeal, {QStringLiteral("c1")});
    crm.setTeam(CrmModel::Deals, kDeal, {QStringLiteral("u1"), {QStringLiteral("u2")}});
}

TEST_F(ContactsDrive, contacts_deal_associate_two)
{
    setUpDeal(crm);
    const DriveRun run = runScript("contacts_deal_associate_two");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> attaches = run.requestsTo(QString::fromLatin1(CrmModel::kAttachContactPath));
    // Two contacts go in one request, not one each. Their order counts in the comparison: c3
    // before c2.
    ASSERT_EQ(attaches.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(attaches.first()), (QJsonObject{{"ID", kDeal}, {"contactIDs", QJsonArray{"c3", "c2"}}}));
    // The deal's contacts were asked for again after the change.
    EXPECT_GE(run.requestsTo(CrmModel::teamPath(CrmModel::Deals, QStringLiteral("getContacts"))).size(), 2);
}

TEST_F(ContactsDrive, contacts_team_change_owner)
{
    setUpDeal(crm);
    const DriveRun run = runScript("contacts_team_change_owner");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> changes = run.requestsTo(CrmModel::teamPath(CrmModel::Deals, QStringLiteral("modifyOwner")));
    ASSERT_EQ(changes.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(changes.first()), (QJsonObject{{"ID", kDeal}, {"user", "u3"}}));
    // Besides the request, the fake service's team is checked, which shows that the change was
    // accepted and stored.
    EXPECT_EQ(crm.team(CrmModel::Deals, kDeal).ownerId, QStringLiteral("u3"));
}

TEST_F(ContactsDrive, contacts_team_group_chat)
{
    setUpDeal(crm);
    const DriveRun run = runScript("contacts_team_group_chat");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The group is made through the message service, whose requests carry plain form fields
    // instead of the CRM parameter.
    const QList<RecordedRequest> groups = run.requestsTo(im.path("im/setDiscussionGroup"));
    ASSERT_EQ(groups.size(), 1) << qPrintable(run.report());
    // The owner, the participant and the user, in that order.
    EXPECT_EQ(groups.first().field("memberIds").value_or(QString()),
              QStringLiteral("u1,u2,") + platform.user(kManager).muid);
    EXPECT_EQ(groups.first().field("groupName").value_or(QString()), QStringLiteral("大单"));
}

TEST_F(ContactsDrive, contacts_team_add_participant)
{
    setUpDeal(crm);
    const DriveRun run = runScript("contacts_team_add_participant");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> changes =
        run.requestsTo(CrmModel::teamPath(CrmModel::Deals, QStringLiteral("modifyRelUsers")));
    ASSERT_EQ(changes.size(), 1) << qPrintable(run.report());
    // The one shown as chosen, then the one ticked.
    EXPECT_EQ(CrmModel::paramOf(changes.first()), (QJsonObject{{"ID", kDeal}, {"users", QJsonArray{"u2", "u3"}}}));
    EXPECT_EQ(crm.team(CrmModel::Deals, kDeal).relUserIds, (QStringList{"u2", "u3"}));
}

TEST_F(ContactsDrive, contacts_team_phone_meeting)
{
    setUpDeal(crm);
    const DriveRun run = runScript("contacts_team_phone_meeting");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The chooser lists the team it was given: no contact list is asked for.
    EXPECT_EQ(run.requestsTo(CrmModel::teamPath(CrmModel::Deals, QStringLiteral("getRelUsers"))).size(), 1);
    EXPECT_TRUE(run.requestsTo(kList).isEmpty());
    EXPECT_TRUE(run.requestsTo(CrmModel::teamPath(CrmModel::Deals, QStringLiteral("getContacts"))).isEmpty());
}

TEST_F(ContactsDrive, contacts_customer_map_create)
{
    // The position is given as text, next to the address, and the customer is the only one, under
    // the ID that the contact must be saved with.
    CrmModel::Customer customer;
    customer.id = kCustomer;
    customer.name = QStringLiteral("星河科技");
    customer.address = QStringLiteral("北京市海淀区中关村大街1号");
    customer.lat = QStringLiteral("39.984400");
    customer.lng = QStringLiteral("116.315300");
    crm.setCustomers({customer});
    // The service lists the customer's contacts; the first one saved ("nc1") among them.
    crm.setObjectContacts(CrmModel::Customers, kCustomer, {QStringLiteral("c1"), QStringLiteral("nc1")});
    const DriveRun run = runScript("contacts_customer_map_create");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const std::optional<QJsonObject> saved = onlySavedContact(run);
    ASSERT_TRUE(saved) << qPrintable(run.report());
    EXPECT_EQ(saved->value("Name").toString(), "赵六");
    // The customer is filled in from the screen the form was opened from, and must arrive as its
    // ID.
    EXPECT_EQ(saved->value("AccountID").toString(), kCustomer);
    EXPECT_FALSE(saved->contains("ID"));
    // Listed again after the save.
    EXPECT_GE(run.requestsTo(CrmModel::teamPath(CrmModel::Customers, QStringLiteral("getContacts"))).size(), 2);
}

// The customers, the portrait's one among them with one deal: the portrait
// is made from them.
void setPortraitCustomer(CrmModel& crm)
{
    // Three numbered customers come along with the one in question, so a client that picked the
    // wrong one would send another ID.
    QList<CrmModel::Customer> customers = CrmModel::numberedCustomers(3);
    customers.append({.id = kCustomer, .name = QStringLiteral("星河科技")});
    crm.setCustomers(customers);
    // The deal is tied to the customer by accountId, which must equal the customer's ID for it to
    // count as that customer's.
    crm.setDeals({{.id = QStringLiteral("o1"), .name = QStringLiteral("大单"), .stage = QStringLiteral("4"),
                   .accountId = kCustomer, .accountName = QStringLiteral("星河科技"), .amountPlan = QStringLiteral("20,000.00")}});
}

TEST_F(ContactsDrive, contacts_portrait_create_contact)
{
    setPortraitCustomer(crm);
    const DriveRun run = runScript("contacts_portrait_create_contact");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> portraits = run.requestsTo(QString::fromLatin1(CrmModel::kPortraitPath));
    // Stops before first() is called on an empty list. Several requests are fine, since the
    // portrait may be loaded again after the save.
    ASSERT_FALSE(portraits.isEmpty());
    EXPECT_EQ(CrmModel::paramOf(portraits.first()).value("ID").toString(), kCustomer);
    const std::optional<QJsonObject> saved = onlySavedContact(run);
    ASSERT_TRUE(saved) << qPrintable(run.report());
    EXPECT_EQ(saved->value("Name").toString(), "周七");
    // The form opened from a portrait must keep that portrait's customer.
    EXPECT_EQ(saved->value("AccountID").toString(), kCustomer);
}

TEST_F(ContactsDrive, contacts_portrait_card_scan)
{
    setPortraitCustomer(crm);
    // Both the customer and the photo must be ready before the run; the script needs the one to
    // open the portrait and the other to scan.
    ASSERT_TRUE(cameraSeesACard());
    const DriveRun run = runScript("contacts_portrait_card_scan");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmModel::kCanScanPath)).size(), 1);
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmModel::kCardScanPath)).size(), 1);
    const std::optional<QJsonObject> saved = onlySavedContact(run);
    ASSERT_TRUE(saved) << qPrintable(run.report());
    // The photo is a plain coloured area without any writing, so the name and title cannot have
    // been read from the picture; what is tested is the way from scan to saved contact, with the
    // portrait's customer kept.
    EXPECT_EQ(saved->value("Name").toString(), "李四");
    EXPECT_EQ(saved->value("Title").toString(), "销售总监");
    EXPECT_EQ(saved->value("AccountID").toString(), kCustomer);
}

} // namespace
