// The call facade: forwards with the current space, the running call's
// session id per space and user, and the call service's phone-book contact.
#include "ImClientTest.h"

#include "device/ABAddressBook.h"
#include "foundation/UserDefaults.h"
#include "im/client/ATalkService.h"
#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "toolkit/base/Utils.h"

#include <QFile>
#include <QJsonObject>

namespace {

using Call = std::function<void(ATalkService::Success, ATalkService::ErrorBlock)>;

// One forwarding call with the request it must produce. The fields are named as they appear in the
// form, so a member with key 9 is listed as "members[9]".
struct ForwardRow {
    const char* name;
    const char* path;
    Call call;
    QVariantMap fields; // besides qz_id
};

// GoogleTest finds this by argument lookup when it prints a parameter. Without it, a row would
// show up as raw bytes.
void PrintTo(const ForwardRow& row, std::ostream* os) { *os << row.name; }

// The key becomes the index and the value the text: members[9]=13800000009.
const QVariantList kMembers{QVariantMap{{"key", "9"}, {"value", "13800000009"}}};

// Signed in to space 42 as user_id 7, with a profile whose muid is 12345. The running call's key
// uses the muid, not the user_id, so the two differ on purpose.
class CallFacade : public ImClientTest {
protected:
    void SetUp() override
    {
        ImClientTest::SetUp();
        AppDelegate::resetForTesting();
        logIn();
        appDelegate.setProfileModel(BaseModel::withContent<ProfileModel>(QVariantMap{{"muid", "12345"}}));
    }
    void TearDown() override
    {
        // The access answer is static state, so the refusal one test forces would otherwise carry
        // over to the next.
        ABAddressBook::setAccessGranted(std::nullopt);
        ImClientTest::TearDown();
    }
    // Changes the space on the live account and leaves the profile alone, so only the space part
    // of the session key moves.
    static void switchTo(const QString& space) { IMAccountContext::current()->userModel()->setQz_id(space); }

    // Registers the contact and waits for the address book's answer.
    void saveNumbers(const QStringList& numbers)
    {
        // The call takes no block, so there is nothing to wait on. Tests that expect a contact go
        // on polling the stored people, while tests that expect no change depend on this pause.
        ATalkService::saveLocalTalkNumbers(numbers);
        pump(50);
    }
    static void storeContact(const QString& first, const QString& last, const QStringList& numbers = {})
    {
        // Stores the contact through a book of its own and saves it, so it is already there when
        // the service looks. A failed assertion here leaves only this helper, and the calling test
        // runs on.
        ABAddressBook book;
        ABPerson p;
        p.firstName = first;
        p.lastName = last;
        for (const QString& n : numbers)
            p.phones.append({QStringLiteral("mobile"), n});
        book.addRecord(p);
        ASSERT_TRUE(book.save());
    }
};

// CallFacade is already a test fixture, so only the parameter interface is added to it.
class CallForwards : public CallFacade, public ::testing::WithParamInterface<ForwardRow> {};

// Each row gets a scripted success and must reach its own path with space 42 filled in, although
// no row passes the space itself.
TEST_P(CallForwards, PostWithTheCurrentSpaceFirst)
{
    const ForwardRow& row = GetParam();
    backend.onPost(imPath(row.path), FakeBackend::imReply(0, "", QJsonObject{{"ok", 1}}));
    ImOutcome outcome;
    row.call(outcome.success(), outcome.failure());
    const auto sent = backend.waitForRequest(imPath(row.path));
    ASSERT_TRUE(sent.has_value());
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(sent->field("qz_id").value_or(""), QStringLiteral("42"));
    for (auto it = row.fields.cbegin(); it != row.fields.cend(); ++it)
        EXPECT_EQ(sent->field(it.key()).value_or("<none>"), it.value().toString()) << it.key().toStdString();
}

// Each lambda fits one operation's own arguments to the common Call signature. The row's name
// becomes the end of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Operations, CallForwards,
    ::testing::Values(
        ForwardRow{"Recent", "talk/getRecentTalkRecord",
                   [](auto s, auto e) { ATalkService::getRecentTalkRecordMaxId(2147483647, 0, s, e); },
                   {{"max_id", "2147483647"}, {"min_id", "0"}}},
        ForwardRow{"DeleteRecord", "talk/deleteTalkRecord",
                   [](auto s, auto e) { ATalkService::deleteTalkRecordByTalkId(8, s, e); }, {{"id", "8"}}},
        ForwardRow{"DeleteAll", "talk/deleteAllTalkRecord",
                   [](auto s, auto e) { ATalkService::deleteAllTalkRecord(s, e); }, {}},
        ForwardRow{"RecordInfo", "talk/getTalkRecordInfo",
                   [](auto s, auto e) { ATalkService::getTalkRecordInfoByUserId(5, "139", 6, s, e); },
                   {{"id", "5"}, {"tel_val", "139"}, {"talk_id", "6"}}},
        ForwardRow{"Account", "talk/getAccountInfo", [](auto s, auto e) { ATalkService::getAccountInfo(s, e); }, {}},
        ForwardRow{"Talk", "talk/talk",
                   [](auto s, auto e) { ATalkService::talkByMembers(kMembers, {}, "13800000001", s, e); },
                   {{"members[9]", "13800000009"}}},
        ForwardRow{"AddUsers", "talk/addTalkUsers",
                   [](auto s, auto e) { ATalkService::addTalkUsers(kMembers, {}, "s-1", s, e); },
                   {{"session_id", "s-1"}, {"members[9]", "13800000009"}}},
        ForwardRow{"Close", "talk/closeTalk", [](auto s, auto e) { ATalkService::closeTalkBySession_id("s-1", s, e); },
                   {{"session_id", "s-1"}}},
        ForwardRow{"DeleteUsers", "talk/deleteTalkUsers",
                   [](auto s, auto e) { ATalkService::deleteTalkUsersBySession_id("s-1", {"139"}, s, e); },
                   {{"session_id", "s-1"}, {"tel[]", "139"}}},
        ForwardRow{"Log", "talk/getTalkLog", [](auto s, auto e) { ATalkService::getTalkLogBySession_id("s-1", s, e); },
                   {{"session_id", "s-1"}}},
        ForwardRow{"Redial", "talk/reDial", [](auto s, auto e) { ATalkService::reDialByTalkId(6, s, e); },
                   {{"talk_id", "6"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The key joins the space and the muid: 42 and 12345 give "talk_session_id_42_12345". Both a null
// read before the first save and the raw entry in the user defaults are checked.
TEST_F(CallFacade, TheSessionIdBelongsToTheSpaceAndTheUser)
{
    EXPECT_EQ(ATalkService::talkSessionKey(), QStringLiteral("talk_session_id_42_12345"));
    EXPECT_TRUE(ATalkService::checkTalkSession().isNull());
    EXPECT_TRUE(ATalkService::saveTalkSessionId(QStringLiteral("s-9")));
    EXPECT_EQ(UserDefaults::standard().stringForKey("talk_session_id_42_12345"), QStringLiteral("s-9"));
    EXPECT_EQ(ATalkService::checkTalkSession(), QStringLiteral("s-9"));

    // Under space 43 the key is another one with nothing stored. Going back to 42 finds "s-9"
    // again, so a switch neither moves nor clears a session.
    switchTo(QStringLiteral("43"));
    EXPECT_TRUE(ATalkService::checkTalkSession().isNull());
    switchTo(QStringLiteral("42"));
    EXPECT_EQ(ATalkService::checkTalkSession(), QStringLiteral("s-9"));

    // A new run of the store reads it back.
    UserDefaults::standard().reload();
    EXPECT_EQ(ATalkService::checkTalkSession(), QStringLiteral("s-9"));

    // Saving a null id removes the entry instead of storing an empty text, and still reports
    // success.
    EXPECT_TRUE(ATalkService::saveTalkSessionId(QString()));
    EXPECT_TRUE(ATalkService::checkTalkSession().isNull());
    EXPECT_FALSE(UserDefaults::standard().contains("talk_session_id_42_12345"));
}

// Labels count from 1 in the order the numbers were given, so "01011" becomes "Tootle 1" and
// "01033" becomes "Tootle 3".
TEST_F(CallFacade, ThreeNumbersGiveOneContactLabelledInOrder)
{
    saveNumbers({"01011", "01022", "01033"});
    ASSERT_TRUE(pumpUntil([] { return !ABAddressBook::storedPeople().isEmpty(); }));
    const QList<ABPerson> people = ABAddressBook::storedPeople();
    ASSERT_EQ(people.size(), 1);
    EXPECT_EQ(people.at(0).firstName, QStringLiteral("Toot"));
    EXPECT_EQ(people.at(0).lastName, QStringLiteral("Toot"));
    const QList<ABLabeledValue> expected{{"Tootle 1", "01011"}, {"Tootle 2", "01022"}, {"Tootle 3", "01033"}};
    EXPECT_EQ(people.at(0).phones, expected);

    // Once there, a second registration adds nothing.
    saveNumbers({"09999"});
    pump(50);
    EXPECT_EQ(ABAddressBook::storedPeople().size(), 1);
}

// An empty list still creates the contact, just without phones.
TEST_F(CallFacade, NoNumbersGiveTheTwoNamesAlone)
{
    saveNumbers({});
    ASSERT_TRUE(pumpUntil([] { return !ABAddressBook::storedPeople().isEmpty(); }));
    // value(0) gives a blank person if the list is empty, so a lost contact fails the checks below
    // instead of stopping the run.
    const ABPerson contact = ABAddressBook::storedPeople().value(0);
    EXPECT_EQ(contact.firstName, QStringLiteral("Toot"));
    EXPECT_EQ(contact.lastName, QStringLiteral("Toot"));
    EXPECT_TRUE(contact.phones.isEmpty());
}

// What counts as existing is wider than an exact match: "Tootsie Smalltoot" merely contains the
// name, and "Tóot TOOT" differs in accent and case. All three must stop the registration.
TEST_F(CallFacade, AnExistingContactIsLeftAlone)
{
    struct Case {
        QString first;
        QString last;
    };
    for (const Case& c : {Case{"Toot", "Toot"}, Case{"Tootsie", "Smalltoot"}, Case{"Tóot", "TOOT"}}) {
        // Each round starts without user defaults or an address book file, so the contact stored
        // below is what holds the registration back, not something left by the round before.
        UserDefaults::standard().reset();
        QFile::remove(ABAddressBook::filePath());
        storeContact(c.first, c.last, {"12"});
        saveNumbers({"01011", "01022"});
        pump(50);
        const QList<ABPerson> people = ABAddressBook::storedPeople();
        ASSERT_EQ(people.size(), 1) << c.first.toStdString();
        // One phone means that the contact kept its "12" and that neither new number was merged
        // into it.
        EXPECT_EQ(people.at(0).phones.size(), 1);
    }
}

TEST_F(CallFacade, RefusedAccessChangesNothing)
{
    // Must be set before the registration, which asks for access. TearDown takes it back.
    ABAddressBook::setAccessGranted(false);
    saveNumbers({"01011"});
    pump(50);
    // Looks at the file itself, since even an empty address book written to disk would be a
    // change.
    EXPECT_FALSE(QFile::exists(ABAddressBook::filePath()));
    EXPECT_TRUE(alerts().isEmpty());
}

} // namespace
