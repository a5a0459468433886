// The session store of the session manager: membership status, the typed
// texts, the token per typed phone number, the logged-in user record, the
// logouts, and the messenger's account store.
#include "ServerTest.h"
#include "TestReset.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/UserDefaults.h"
#include "im/client/AccountDataManager.h"
#include "im/client/CmdBase.h"
#include "im/client/ImCookieJar.h"
#include "im/client/ImHttpClient.h"
#include "im/client/ImStoreBridge.h"
#include "im/client/LoginService.h"
#include "im/store/ProfileModel.h"
#include "im/store/UserModel.h"
#include "records/CRMUser.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "server/StoredSecrets.h"
#include "server/ZQDBTool.h"
#include "toolkit/base/Utils.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkCookie>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A space switch asks the IM service; an answer still on its way when a
// test ends never reaches the next one.
const bool kImClientReset = (TestReset::add([] {
                                 // The registration runs for its side effect: the comma expression
                                 // around this lambda drops what add() returns and leaves the
                                 // constant true, so both resets are registered while the
                                 // program's globals are initialised.
                                 ImHttpClient::resetForTesting();
                                 CmdBase::resetForTesting();
                             }),
                             true);

// A number that no test stores a token for, so typing it must read as logged out. The fixture's
// own kPhone is the one that has a token, kToken.
const QString kOtherPhone = QStringLiteral("13900000000");

// A test starts with kPhone typed and kToken stored for it, so isLogin() is true before the body
// does anything, while "data" and "qz_list" are still absent. Manager and defaults are shared
// objects, so whatever a test leaves in them could reach the next one.
class SessionStore : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // The manager is a single shared object. A login left pending by an earlier test would
        // otherwise still be waiting when this one begins.
        manager().discardPendingLogin();
    }
    void TearDown() override
    {
        // The order counts: the pending login is dropped first, then requests are drained while
        // the base fixture is still up, and only then does ServerTest take itself down.
        manager().discardPendingLogin();
        // A space switch asks the IM service; its answer belongs to this test.
        pumpUntil([] { return ImHttpClient::inFlight() == 0; });
        ServerTest::TearDown();
    }
    static TarnUserManager& manager() { return TarnUserManager::shareUserManager(); }
    static UserDefaults& defaults() { return UserDefaults::standard(); }
    // A stored company list from JSON text.
    static void storeCompanyList(const char* json)
    {
        // toVariant() turns a JSON object into a map and an array into a list, which is how the
        // row with [1,2] stores something that is no dictionary. Text that does not parse would
        // give an invalid variant instead, so a row needs well-formed JSON.
        defaults().setObject("qz_list", QJsonDocument::fromJson(json).toVariant());
    }
};

// --- Membership status --------------------------------------------------------------------

struct StatusRow {
    // Becomes the last part of the generated test name, so it must be unique in its table and hold
    // only characters that GoogleTest accepts in names: letters and digits.
    const char* name;
    const char* companyList; // JSON; null for no stored list
    // The expected status: 2 when a joined company has inTarn set, 3 when companies are joined but
    // none has it, 1 when there are only applications, 0 when there is neither.
    unsigned status;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// StatusRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const StatusRow& row, std::ostream* os) { *os << row.name; }

// The fixture already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second base of the same kind.
class MembershipStatus : public SessionStore, public ::testing::WithParamInterface<StatusRow> {};

TEST_P(MembershipStatus, FollowsTheStoredCompanyList)
{
    const StatusRow& row = GetParam();
    // A null list stores nothing at all, which is a different case from storing an empty
    // dictionary. It relies on the fixture starting without a "qz_list" key.
    if (row.companyList)
        storeCompanyList(row.companyList);
    EXPECT_EQ(manager().getLoginStatusShow(), row.status);
}

// The rows fix the precedence. In the first one company 1 has inTarn 0 and company 2 has 1, and
// the answer is 2, so the search may not stop at the first company. In the second, one joined
// company outweighs two applications and gives 3, not 1.
INSTANTIATE_TEST_SUITE_P(
    Table, MembershipStatus,
    ::testing::Values(
        StatusRow{"AnOpenCompanyAnywhereWins",
                  R"({"inList":[{"qz_id":"1","inTarn":"0"},{"qz_id":"2","inTarn":"1"}],"applyList":[]})", 2},
        StatusRow{"MembershipWithoutCrmBeatsApplications",
                  R"({"inList":[{"qz_id":"1","inTarn":"0"}],"applyList":[{"qz_id":"7"},{"qz_id":"8"}]})", 3},
        StatusRow{"OnlyAnApplication", R"({"inList":[],"applyList":[{"qz_id":"7"}]})", 1},
        StatusRow{"EmptyLists", R"({"inList":[],"applyList":[]})", 0},
        StatusRow{"ListsMissing", R"({})", 0},
        StatusRow{"NoStoredList", nullptr, 0},
        StatusRow{"StoredValueIsNoDictionary", R"([1,2])", 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct TruthRow {
    const char* name;
    // Raw JSON, pasted in as it stands, so the quotes are part of the value: R"("1")" is a JSON
    // string, while "1" is a JSON number.
    const char* inTarnJson; // the member as the reply had it; null: absent
    bool readsTrue;
};

void PrintTo(const TruthRow& row, std::ostream* os) { *os << row.name; }

class InTarnTruth : public SessionStore, public ::testing::WithParamInterface<TruthRow> {};

TEST_P(InTarnTruth, DecidesBetweenOpenedAndNotOpened)
{
    const TruthRow& row = GetParam();
    // The row "Zero" builds the company {"qz_id":"1","inTarn":"0"}, and a null row builds
    // {"qz_id":"1"} with no such member. The test for null comes first because the pointer is
    // appended as text.
    const QByteArray member = row.inTarnJson ? QByteArray(",\"inTarn\":") + row.inTarnJson : QByteArray();
    const QByteArray json = "{\"inList\":[{\"qz_id\":\"1\"" + member + "}],\"applyList\":[]}";
    defaults().setObject("qz_list", QJsonDocument::fromJson(json).toVariant());
    // One company is joined and the application list is empty, so the status can only be 2 or 3
    // and depends on inTarn alone. The JSON is printed on failure because the row's name does not
    // show it.
    EXPECT_EQ(manager().getLoginStatusShow(), row.readsTrue ? 2U : 3U) << json.constData();
}

// Numeric text may have blanks, a sign or zeros in front: " 01" and "+9" read as true, but "000"
// does not. The words "true" and "Yes" count as true; "no", "false", empty text and an absent
// member count as false. JSON numbers and booleans split the same way as text.
INSTANTIATE_TEST_SUITE_P(Table, InTarnTruth,
                         ::testing::Values(TruthRow{"One", R"("1")", true},
                                           TruthRow{"BlanksAndLeadingZero", R"(" 01")", true},
                                           TruthRow{"TrueText", R"("true")", true},
                                           TruthRow{"YesText", R"("Yes")", true},
                                           TruthRow{"SignedNine", R"("+9")", true},
                                           TruthRow{"JsonNumberOne", "1", true},
                                           TruthRow{"JsonTrue", "true", true},
                                           TruthRow{"Zero", R"("0")", false},
                                           TruthRow{"Zeros", R"("000")", false},
                                           TruthRow{"Empty", R"("")", false},
                                           TruthRow{"FalseText", R"("false")", false},
                                           TruthRow{"NoText", R"("no")", false},
                                           TruthRow{"JsonZero", "0", false},
                                           TruthRow{"Absent", nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Typed texts and the token -------------------------------------------------------------

TEST_F(SessionStore, IsLoginIsJudgedForTheNumberTypedLast)
{
    EXPECT_TRUE(manager().isLogin());
    // Both isLogin() and loginUserToken() look the token up under the number typed last. Typing
    // another number is therefore enough to change both answers, with no logout and nothing
    // deleted.
    manager().setUserInputPhone(kOtherPhone);
    EXPECT_FALSE(manager().isLogin());
    EXPECT_TRUE(manager().loginUserToken().isNull());
    // The first number's token is still there when it is typed again.
    manager().setUserInputPhone(QString::fromLatin1(kPhone));
    EXPECT_TRUE(manager().isLogin());
    EXPECT_EQ(manager().loginUserToken(), QString::fromLatin1(kToken));
}

TEST_F(SessionStore, TypedTextsAreKeptAsTypedAndThePasswordOnlyInTheKeychain)
{
    // The blanks at both ends are deliberate input: a setter that trimmed its text would fail the
    // comparisons below.
    manager().setUserInputPassword(QStringLiteral(" pass word "));
    manager().setUserInputName(QStringLiteral(" 张三 "));
    EXPECT_EQ(manager().userInputPassword(), QStringLiteral(" pass word "));
    EXPECT_EQ(manager().userInputName(), QStringLiteral(" 张三 "));
    EXPECT_EQ(defaults().stringForKey("inputName"), QStringLiteral(" 张三 "));
    // The name is mirrored in the defaults under "inputName", but the password must leave no such
    // entry there, as the defaults end up in a plain file.
    EXPECT_FALSE(defaults().contains("inputPassword"));
    // A null text removes the stored value instead of storing an empty one: the password reads
    // back as null and the "inputName" key disappears.
    manager().setUserInputPassword(QString());
    EXPECT_TRUE(manager().userInputPassword().isNull());
    manager().setUserInputName(QString());
    EXPECT_FALSE(defaults().contains("inputName"));
}

TEST_F(SessionStore, StoredLoginDataLeavesTheTokenAndPasswordsOut)
{
    // Secrets are placed at three depths: at the top level, in a nested dictionary, and in a
    // dictionary inside a list. Filtering only the top level would let both password members
    // through.
    manager().storeLoginData({{"uname", "张三"},
                              {"access_token", "tok"},
                              {"refresh_token", "again"},
                              {"login_info", QVariantMap{{"loginname", "138"}, {"password", "pw"}}},
                              {"qz_list", QVariantMap{{"inList", QVariantList{QVariantMap{{"password", "x"}}}}}}});
    const QVariantMap stored = defaults().dictionaryForKey("data");
    EXPECT_EQ(stored.value("uname"), QStringLiteral("张三"));
    EXPECT_FALSE(stored.contains("access_token"));
    EXPECT_FALSE(stored.contains("refresh_token"));
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro's arguments at the comma.
    EXPECT_EQ(stored.value("login_info").toMap(), (QVariantMap{{"loginname", "138"}}));
    // Only the password member is taken out. The company entry itself stays in the list as an
    // empty dictionary, so the list keeps its length.
    EXPECT_EQ(stored.value("qz_list").toMap().value("inList").toList().first().toMap(), QVariantMap{});
    // The record read back carries the token of the store, not of "data".
    EXPECT_TRUE(manager().getLoginData()->access_token().isNull());
    // The "tok" passed to storeLoginData() is dropped, not adopted: the token stored for the typed
    // number is still the fixture's.
    EXPECT_EQ(manager().loginUserToken(), QString::fromLatin1(kToken));
}

// --- Logouts -------------------------------------------------------------------------------

TEST_F(SessionStore, FullLogoutEndsTheSessionAndKeepsWhatWasTyped)
{
    defaults().setObject("data", QVariantMap{{"qz_id", "42"}});
    storeCompanyList(R"({"inList":[{"qz_id":"42","inTarn":"1"}],"applyList":[]})");
    // The last company is stored under a key that is the phone number itself, which is where
    // lastCompanyId() finds it after the logout.
    defaults().setObject(QString::fromLatin1(kPhone), "42");
    manager().setUserInputPassword("pw");
    // Checks the starting point, so that the status 0 after the logout is known to come from the
    // logout and not from a setup that never took effect.
    ASSERT_EQ(manager().getLoginStatusShow(), 2U);

    manager().logoutAccount();

    EXPECT_FALSE(manager().isLogin());
    EXPECT_EQ(manager().getLoginStatusShow(), 0U);
    // After a logout getLoginData() returns null, so callers must test it. getLoginUser(), by
    // contrast, gives a record even with nothing stored.
    EXPECT_FALSE(manager().getLoginData());
    EXPECT_EQ(loginOrLogout.count(), 1);
    EXPECT_EQ(manager().userInputPhone(), QString::fromLatin1(kPhone));
    EXPECT_EQ(manager().userInputPassword(), QStringLiteral("pw"));
    EXPECT_EQ(manager().lastCompanyId(QString::fromLatin1(kPhone)), QStringLiteral("42"));
}

TEST_F(SessionStore, StoreOnlyLogoutCallsNoCallbackAndLeavesTheMessengerAlone)
{
    // Logs the messenger in as well, with its own token "im", so the last check can show that the
    // manager's logout did not reach the messenger's store.
    LoginService::saveUserLogin(QString::fromLatin1(kPhone), "pw", {{"qz_id", "42"}, {"access_token", "im"}});
    defaults().setObject("data", QVariantMap{{"qz_id", "42"}});
    storeCompanyList(R"({"inList":[],"applyList":[]})");
    int calls = 0;
    // Both callbacks raise the same counter, so a count of zero rules out the one as well as the
    // other.
    manager().logoutUser(QVariant(), [&](const QVariant&) { ++calls; },
                         [&](const std::optional<Error>&) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(manager().isLogin());
    EXPECT_FALSE(defaults().contains("data"));
    EXPECT_FALSE(defaults().contains("qz_list"));
    // Observers are still told once. Code that must react to this kind of logout has to rely on
    // the notification, not on the callbacks it passed.
    EXPECT_EQ(loginOrLogout.count(), 1);
    EXPECT_EQ(LoginService::getToken(), QStringLiteral("im"));
}

// --- The logged-in user record ---------------------------------------------------------------

TEST_F(SessionStore, LoginUserIsBuiltFromTheStoredLoginData)
{
    // Both "muid" and "user_id" are stored, with different values, to show which one ID() uses: it
    // is 5001 from "muid", not 100001.
    defaults().setObject("data", QVariantMap{{"muid", "5001"},
                                             {"user_id", "100001"},
                                             {"avatar_middle", "https://img/a.png"},
                                             {"uname", "张三"},
                                             {"title", "经理"},
                                             {"dept", "销售部"},
                                             {"mobile", "13800000001"},
                                             {"mGender", 2},
                                             {"signature", "努力"},
                                             {"isMaster", 1}});
    const auto user = manager().getLoginUser();
    EXPECT_EQ(user->ID(), QStringLiteral("5001"));
    EXPECT_EQ(user->Avatar(), QStringLiteral("https://img/a.png"));
    EXPECT_EQ(user->Name(), QStringLiteral("张三"));
    EXPECT_EQ(user->Title(), QStringLiteral("经理"));
    EXPECT_EQ(user->Dept(), QStringLiteral("销售部"));
    EXPECT_EQ(user->Mobile(), QStringLiteral("13800000001"));
    EXPECT_EQ(user->Gender().toInt(), 2);
    EXPECT_EQ(user->Signature(), QStringLiteral("努力"));
    EXPECT_EQ(user->isMaster().toInt(), 1);
    // The stored "mobile" fills Mobile() only. Phone() stays null and is not given a copy of it.
    EXPECT_TRUE(user->Phone().isNull());
    EXPECT_TRUE(user->Email().isNull());
}

TEST_F(SessionStore, LoginUserWithoutStoredDataHasEmptyFields)
{
    const auto user = manager().getLoginUser();
    ASSERT_TRUE(user);
    EXPECT_TRUE(user->ID().isNull());
    EXPECT_TRUE(user->Name().isNull());
    EXPECT_FALSE(user->Gender().isValid());
    // Title() is the exception among the empty fields: it reads as a placeholder for display. The
    // tests that save a record check that this text is not written to the store.
    EXPECT_EQ(user->Title(), QStringLiteral("未设置职位"));
}

TEST_F(SessionStore, SetLoginUserMergesOnlyFieldsThatHoldAValue)
{
    // "qz_id" is here because the record has no field for it. Saving must merge into the stored
    // dictionary; replacing it would lose the company id.
    defaults().setObject("data", QVariantMap{{"uname", "张三"}, {"signature", "旧"}, {"qz_id", "42"}});
    storeCompanyList(R"({"inList":[{"qz_id":"42","inTarn":"1"}],"applyList":[]})");

    auto user = std::make_shared<ZQCRMUserModel>();
    user->setSignature(QStringLiteral("新签名"));
    manager().setLoginUser(user);
    QVariantMap stored = defaults().dictionaryForKey("data");
    EXPECT_EQ(stored.value("uname"), QStringLiteral("张三")); // Name held nothing
    EXPECT_EQ(manager().getLoginUser()->Signature(), QStringLiteral("新签名"));
    EXPECT_EQ(stored.value("qz_id"), QStringLiteral("42"));
    // Title and department held nothing: none is written, never the placeholders.
    EXPECT_FALSE(stored.contains("title"));
    EXPECT_FALSE(stored.contains("dept"));
    EXPECT_EQ(manager().getLoginStatusShow(), 2U);
    EXPECT_EQ(manager().loginUserToken(), QString::fromLatin1(kToken));

    // An empty text that is not null. A null text means the field was never filled and leaves the
    // stored value alone, while this one overwrites the stored name.
    user->setName(QString(QLatin1String("")));
    user->setTitle(QStringLiteral("总监"));
    manager().setLoginUser(user);
    stored = defaults().dictionaryForKey("data");
    EXPECT_EQ(stored.value("uname"), QString(QLatin1String(""))); // an empty Name is a value
    EXPECT_EQ(stored.value("title"), QStringLiteral("总监"));
}

TEST_F(SessionStore, SetLoginUserWithoutStoredDataCreatesOnlyItsMembers)
{
    // This record was built with nothing stored, so its title reads as the placeholder. The
    // comparison of the whole dictionary below shows that neither the placeholder nor ID and
    // Phone, though set here, get written.
    auto user = manager().getLoginUser();
    user->setAvatar(QStringLiteral("a.png"));
    user->setGender(1);
    user->setID(QStringLiteral("never written"));
    user->setPhone(QStringLiteral("never written"));
    manager().setLoginUser(user);
    const QVariantMap expected{{"avatar_middle", "a.png"}, {"mGender", 1}};
    EXPECT_EQ(defaults().dictionaryForKey("data"), expected);
}

// A record carries only what it was made with (a saved name, a signature):
// the stored fields it does not carry stay; an empty title is a value.
TEST_F(SessionStore, ARecordKeepsTheStoredFieldsItDoesNotCarry)
{
    const QVariantMap before{{"uname", "张三"},
                             {"title", "经理"},
                             {"dept", "华东部"},
                             {"signature", "旧"},
                             {"qz_id", "42"}};
    // fill edits a fresh record, and changed lists the stored keys that should differ afterwards,
    // under their stored names and not the record's.
    struct Case {
        const char* name;
        std::function<void(ZQCRMUserModel&)> fill;
        QVariantMap changed;
    };
    const QList<Case> cases{
        {"a name only",
         [](ZQCRMUserModel& user) { user.setName(QStringLiteral("李四")); },
         {{"uname", "李四"}}},
        {"a signature only",
         [](ZQCRMUserModel& user) { user.setSignature(QStringLiteral("新")); },
         {{"signature", "新"}}},
        {"an empty title",
         [](ZQCRMUserModel& user) { user.setTitle(QString(QLatin1String(""))); },
         {{"title", ""}}},
        {"title and department",
         [](ZQCRMUserModel& user) {
             user.setTitle(QStringLiteral("总监"));
             user.setDept(QStringLiteral("华南部"));
         },
         {{"title", "总监"}, {"dept", "华南部"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from the same stored data, so a change made by one case cannot hide a
        // fault in the next.
        defaults().setObject("data", before);
        auto user = std::make_shared<ZQCRMUserModel>();
        c.fill(*user);
        manager().setLoginUser(user);
        QVariantMap expected = before;
        // The expectation is the old data with the changes laid over it. For "a name only", uname
        // becomes 李四 and the other four entries must come back untouched.
        for (auto it = c.changed.cbegin(); it != c.changed.cend(); ++it)
            expected.insert(it.key(), it.value());
        EXPECT_EQ(defaults().dictionaryForKey("data"), expected);
    }
    // Reads what the last round left behind, so the case that sets the title to 总监 has to remain
    // last in the list.
    EXPECT_EQ(manager().getLoginUser()->Title(), QStringLiteral("总监"));
}

// --- The messenger's account store ---------------------------------------------------------------

TEST_F(SessionStore, AdoptingALoginKeepsSecretsInTheKeychainOnly)
{
    // The space id goes in as a number and is read back as the text "42", so callers may pass
    // either form.
    LoginService::saveUserLogin("13800000001", "pw-1",
                                {{"qz_id", 42}, {"access_token", "im-token"}, {"avatar_middle", "a.png"},
                                 {"uname", "张三"}});
    EXPECT_EQ(LoginService::getUserName(), QStringLiteral("13800000001"));
    EXPECT_EQ(LoginService::getAccountPasswordByUserName("13800000001"), QStringLiteral("pw-1"));
    EXPECT_EQ(LoginService::getAccountQzIdByUserName("13800000001"), QStringLiteral("42"));
    EXPECT_EQ(LoginService::getAccountAvatarByUserName("13800000001"), QStringLiteral("a.png"));
    EXPECT_EQ(LoginService::getToken(), QStringLiteral("im-token"));
    // The stored account leaves the token out, and storedUserModel() puts it back from the
    // keychain. Code that reads getUserInfo() directly must not expect a token there.
    const QVariantMap account = LoginService::getUserInfo();
    EXPECT_EQ(account.value("uname"), QStringLiteral("张三"));
    EXPECT_FALSE(account.contains("access_token"));
    EXPECT_EQ(LoginService::storedUserModel()->access_token().toString(), QStringLiteral("im-token"));
}

TEST_F(SessionStore, AdoptingWithoutMembersStoresTheDefaults)
{
    // An account without a space id gets "0", the same id that a migrated legacy account reports,
    // while a missing token or avatar reads as empty text.
    LoginService::saveUserLogin("13800000001", "pw", {});
    EXPECT_EQ(LoginService::getAccountQzIdByUserName("13800000001"), QStringLiteral("0"));
    EXPECT_EQ(LoginService::getToken(), QString(QLatin1String("")));
    EXPECT_EQ(LoginService::getAccountAvatarByUserName("13800000001"), QString(QLatin1String("")));
}

TEST_F(SessionStore, ASecondUserLeavesTheFirstUsersItems)
{
    // Secrets are kept per user name, so the second login adds items beside the first user's.
    // getToken() follows the current user and therefore gives "tb".
    LoginService::saveUserLogin("A", "pw-a", {{"access_token", "ta"}});
    LoginService::saveUserLogin("B", "pw-b", {{"access_token", "tb"}});
    EXPECT_EQ(LoginService::getUserName(), QStringLiteral("B"));
    EXPECT_EQ(LoginService::getAccountPasswordByUserName("A"), QStringLiteral("pw-a"));
    EXPECT_EQ(LoginService::getToken(), QStringLiteral("tb"));
}

TEST_F(SessionStore, SpaceSwitchStoresTheNewSpaceAndKeepsTheToken)
{
    LoginService::saveUserLogin("A", "pw", {{"qz_id", "42"}, {"access_token", "ta"}});
    // The space id is held both in the user's own item and in the stored account, and the switch
    // must change the two together. The token belongs to the user, not to the space, and is kept.
    LoginService::switchSpace("43");
    EXPECT_EQ(LoginService::getAccountQzIdByUserName("A"), QStringLiteral("43"));
    EXPECT_EQ(LoginService::getUserInfo().value("qz_id"), QStringLiteral("43"));
    const auto account = LoginService::storedUserModel();
    EXPECT_EQ(account->qz_id().toString(), QStringLiteral("43"));
    EXPECT_EQ(account->access_token().toString(), QStringLiteral("ta"));
}

TEST_F(SessionStore, MessengerLogoutKeepsOnlyTheUserNameAndAvatar)
{
    LoginService::saveUserLogin("A", "pw", {{"access_token", "ta"}, {"avatar_middle", "a.png"}});
    LoginService::saveProfileInfo({{"uname", "张三"}});
    LoginService::logoutAccount();
    EXPECT_TRUE(LoginService::getToken().isNull());
    EXPECT_EQ(LoginService::getUserName(), QStringLiteral("A"));
    EXPECT_EQ(LoginService::getAccountAvatarByUserName("A"), QStringLiteral("a.png"));
    EXPECT_TRUE(LoginService::getAccountPasswordByUserName("A").isNull());
    EXPECT_TRUE(LoginService::getProfileInfo().isEmpty());
    // The expectations inside the callback would go unnoticed if it never ran, so the flag is
    // checked too. Nothing is pumped in between: getAccount() has to answer before it returns.
    bool called = false;
    LoginService::getAccount([&](const QString& user, const QString& password, const QString&) {
        called = true;
        EXPECT_EQ(user, QStringLiteral("A"));
        EXPECT_TRUE(password.isEmpty()); // a silent re-login has nothing to send
    });
    EXPECT_TRUE(called);
}

TEST_F(SessionStore, NothingStoredGivesAnEmptyUserName)
{
    EXPECT_EQ(LoginService::getUserName(), QString(QLatin1String("")));
    // Needed besides the comparison above, because Qt treats a null and an empty string as equal.
    EXPECT_FALSE(LoginService::getUserName().isNull());
    EXPECT_TRUE(LoginService::getToken().isNull());
}

struct LegacyRow {
    const char* name;
    bool withPassword;
};

void PrintTo(const LegacyRow& row, std::ostream* os) { *os << row.name; }

class LegacyAccount : public SessionStore, public ::testing::WithParamInterface<LegacyRow> {};

TEST_P(LegacyAccount, IsMovedOnTheFirstRead)
{
    // Sets up the old layout, in which the account lay in the defaults under plain keys. Nothing
    // goes through saveUserLogin(), so the read below has to find these entries itself.
    defaults().setObject("username", "A");
    if (GetParam().withPassword)
        defaults().setObject("password", "old-pw");
    defaults().setBool("isAutoLogin", true);
    // Stays empty if the callback does not run before getAccount() returns, and then the
    // comparisons below fail.
    QStringList seen;
    LoginService::getAccount([&](const QString& user, const QString& password, const QString& qzId) {
        seen = {user, password, qzId};
    });
    // The old keys go in both cases, even when there was no password and so no account to move. A
    // plain password must not stay behind in the defaults.
    for (const char* legacy : {"username", "password", "isAutoLogin"})
        EXPECT_FALSE(defaults().contains(legacy)) << legacy;
    if (GetParam().withPassword) {
        EXPECT_EQ(seen, (QStringList{"A", "old-pw", "0"}));
        EXPECT_EQ(LoginService::getUserName(), QStringLiteral("A"));
        EXPECT_EQ(LoginService::getAccountPasswordByUserName("A"), QStringLiteral("old-pw"));
    } else {
        // With a name alone the caller still gets "A" this once, but nothing is moved to the new
        // store, so the user name reads as empty from then on.
        EXPECT_EQ(seen, (QStringList{"A", "", "0"}));
        EXPECT_EQ(LoginService::getUserName(), QString(QLatin1String("")));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LegacyAccount,
                         ::testing::Values(LegacyRow{"NameAndPassword", true}, LegacyRow{"NameOnly", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The delegate's records follow the account store: set by a login, rebuilt
// from what is stored after a space change or a restart, emptied by a logout.
TEST_F(SessionStore, TheDelegatesAccountRecordFollowsTheAccountStore)
{
    // Nothing stored: a record without token or user id, never none.
    ASSERT_TRUE(appDelegate.userModel());
    EXPECT_TRUE(appDelegate.userModel()->access_token().toString().isEmpty());
    EXPECT_TRUE(Utils::getQzId().isEmpty());

    LoginService::saveUserLogin("A", "pw", {{"qz_id", "42"}, {"access_token", "ta"}, {"user_id", "7"}});
    EXPECT_EQ(appDelegate.userModel()->access_token().toString(), QStringLiteral("ta"));
    EXPECT_EQ(Utils::getQzId(), QStringLiteral("42"));

    // Keeps the old record alive across the switch, so the test can look at both: the one a caller
    // still holds and the one the delegate hands out afterwards.
    const auto held = appDelegate.userModel();
    LoginService::switchSpace("43");
    EXPECT_EQ(held->qz_id().toString(), QStringLiteral("43"));   // a holder sees the new space
    EXPECT_NE(appDelegate.userModel(), held);                     // and the delegate rebuilt it
    EXPECT_EQ(Utils::getQzId(), QStringLiteral("43"));
    EXPECT_EQ(appDelegate.userModel()->access_token().toString(), QStringLiteral("ta"));

    // A restart: the field is empty and the token comes back from the keychain.
    appDelegate.setUserModel(nullptr);
    EXPECT_EQ(appDelegate.userModel()->access_token().toString(), QStringLiteral("ta"));
    EXPECT_EQ(appDelegate.userModel()->user_id().toString(), QStringLiteral("7"));

    LoginService::saveProfileInfo({{"uname", "张三"}});
    EXPECT_EQ(appDelegate.profileModel()->uname().toString(), QStringLiteral("张三"));
    LoginService::logoutAccount();
    EXPECT_TRUE(appDelegate.profileModel()->uname().toString().isEmpty());
    EXPECT_TRUE(appDelegate.userModel()->access_token().toString().isEmpty());
    EXPECT_TRUE(Utils::getQzId().isEmpty());
}

// --- The messenger's secrets, its database and the space switch ------------------------------

class MessengerAccount : public SessionStore {
protected:
    void SetUp() override
    {
        SessionStore::SetUp();
        CmdBase::resetForTesting();
        ImHttpClient::resetForTesting();
        // Stands in for opening a real database and only notes the file name it would use: user 7
        // in space 42 gives kxn_7_42.db. The account is read at the moment of the call, so it must
        // already be the new one by then.
        ImStoreBridge::setReloadDBHook([this] {
            const auto account = appDelegate.userModel();
            opened.append(QStringLiteral("kxn_%1_%2.db")
                              .arg(BaseModel::textValue(account->user_id()), BaseModel::textValue(account->qz_id())));
        });
        ImStoreBridge::setReplaceRecentMessagesHook([](const QVariantList&) {});
    }
    void TearDown() override
    {
        pumpUntil([] { return ImHttpClient::inFlight() == 0; });
        ImStoreBridge::setReloadDBHook({});
        ImStoreBridge::setReplaceRecentMessagesHook({});
        CmdBase::resetForTesting();
        SessionStore::TearDown();
    }
    // Reads the keychain directly, not through LoginService, so a test sees what is really stored.
    // A missing item gives a null string.
    static QString item(const char* service, const char* user)
    {
        return Keychain::shared().string(QString::fromLatin1(service), QString::fromLatin1(user));
    }
    // An adopted login in space 42 with every secret the account platform gives.
    static void adopt()
    {
        // Each secret carries the word SECRET, so a search through a file or a log cannot match
        // one by chance. The user id is a number on purpose and has to turn up as 7 in the
        // database name.
        LoginService::saveUserLogin("A", "pw-SECRET-A",
                                    {{"qz_id", "42"},
                                     {"user_id", 7},
                                     {"access_token", "tok-SECRET-A"},
                                     {"refresh_token", "refresh-SECRET-A"},
                                     {"PHPSESSID", "sess-SECRET-A"},
                                     {"avatar_middle", "a.png"}});
    }
    static QString imPath(const char* command) { return QStringLiteral("/rest/") + QLatin1String(command); }
    void switchTo(const char* qzId)
    {
        LoginService::switchSpace(QString::fromLatin1(qzId));
        // No request may be in flight for a moment between one answer and the request that its
        // handling sends next. Hence the short pump after the first wait, followed by a second
        // wait for whatever it started.
        pumpUntil([] { return ImHttpClient::inFlight() == 0 && !CmdBase::reloginRunning(); });
        pump(50);
        pumpUntil([] { return ImHttpClient::inFlight() == 0; });
    }
    // Names in the order the databases were opened. adopt() already adds one for space 42, so
    // tests that switch look at the last entry.
    QStringList opened;
};

TEST_F(MessengerAccount, SecretsAreKeychainItemsAndTheDatabaseOpensForTheAccount)
{
    adopt();
    EXPECT_EQ(item(LoginService::kRefreshTokenService, "A"), QStringLiteral("refresh-SECRET-A"));
    EXPECT_EQ(item(LoginService::kPhpSessionService, "A"), QStringLiteral("sess-SECRET-A"));
    EXPECT_EQ(item(LoginService::kTokenService, "A"), QStringLiteral("tok-SECRET-A"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("kxn_7_42.db")});

    // A restart fills the secrets in from the keychain.
    appDelegate.setUserModel(nullptr);
    const auto account = appDelegate.userModel();
    EXPECT_EQ(account->refresh_token().toString(), QStringLiteral("refresh-SECRET-A"));
    EXPECT_EQ(account->PHPSESSID().toString(), QStringLiteral("sess-SECRET-A"));
    EXPECT_EQ(LoginService::getToken(), QStringLiteral("tok-SECRET-A"));

    // Writes the defaults out first; otherwise the file read below could be older than the login
    // and the search would prove nothing.
    defaults().synchronize();
    QFile file(defaults().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    const QString log = DebugLog::capturedLines().join(u'\n');
    for (const char* secret : {"pw-SECRET-A", "tok-SECRET-A", "refresh-SECRET-A", "sess-SECRET-A"}) {
        EXPECT_FALSE(stored.contains(secret)) << secret;
        EXPECT_FALSE(log.contains(QLatin1String(secret))) << secret;
    }
    EXPECT_FALSE(LoginService::getUserInfo().contains("PHPSESSID"));
}

TEST_F(MessengerAccount, LogoutLeavesOnlyTheUserNameAndTheAvatar)
{
    adopt();
    AccountDataManager& counters = AccountDataManager::sharedManager();
    // The counters start at values other than zero, so reading zero at the end shows that the
    // logout cleared them.
    counters.messageCenterInfo()->setAllImNewMessageCount(3);
    counters.messageCenterInfo()->setNoticeUnreadCount(2);
    counters.messageCenterInfo()->setImUnreadCount(1);
    counters.setAppDic({{"total", 4}});
    ImHttpClient::cookieJar().setCookiesFromUrl(QNetworkCookie::parseCookies("sid=abc; Path=/"),
                                                QUrl(AppConfig::shared().imRoot()));
    // Makes sure the jar accepted the cookie for this address. If it had not, the check for an
    // empty jar after the logout would pass without testing anything.
    ASSERT_FALSE(ImHttpClient::cookieJar().cookiesForUrl(QUrl(AppConfig::shared().imRoot())).isEmpty());

    LoginService::logoutAccount();

    EXPECT_EQ(LoginService::getUserName(), QStringLiteral("A"));
    EXPECT_EQ(LoginService::getAccountAvatarByUserName("A"), QStringLiteral("a.png"));
    for (const char* service : {LoginService::kPasswordService, LoginService::kSpaceService,
                                LoginService::kTokenService, LoginService::kRefreshTokenService,
                                LoginService::kPhpSessionService})
        EXPECT_TRUE(item(service, "A").isNull()) << service;
    EXPECT_TRUE(LoginService::getToken().isNull());
    EXPECT_TRUE(ImHttpClient::cookieJar().cookiesForUrl(QUrl(AppConfig::shared().imRoot())).isEmpty());
    // The jar also keeps a copy in the keychain. Emptying only the one in memory would leave the
    // old session's cookies stored.
    EXPECT_FALSE(Keychain::shared().item(QString::fromLatin1(ImCookieJar::kKeychainService),
                                         QString::fromLatin1(ImCookieJar::kKeychainAccount)));
    EXPECT_EQ(counters.messageCenterInfo()->allImNewMessageCount(), 0);
    EXPECT_EQ(counters.messageCenterInfo()->noticeUnreadCount(), 0);
    EXPECT_EQ(counters.messageCenterInfo()->imUnreadCount(), 0);
    EXPECT_TRUE(counters.appDic().isEmpty());
}

TEST_F(MessengerAccount, TheSwitchAdoptsTheNewSpacesOwnProfileAndStartsTheSession)
{
    adopt();
    LoginService::saveProfileInfo({{"muid", "12345"}, {"uname", "旧空间"}});
    // Dropping the delegate's record makes the next read rebuild it from the stored profile, so
    // the test starts from the old space's muid 12345.
    appDelegate.setProfileModel(nullptr);
    ASSERT_EQ(appDelegate.profileModel()->muid().toString(), QStringLiteral("12345"));
    AccountDataManager::sharedManager().setAppDic({{"total", 4}});
    backend.onPost(imPath("user/getUserInfoInQZ"),
                   FakeBackend::imReply(0, "", QJsonValue::Undefined, QJsonObject{{"muid", "678"}, {"uname", "新空间"}}));
    backend.onPost(imPath("im/im_init"), FakeBackend::imReply(0, "", QJsonObject{{"allMsgCount", 1}}));
    NotificationSpy switched(QStringLiteral("_notice_swich_qz_"));
    int starts = 0;
    QObject::connect(&appDelegate, &AppDelegate::imStarted, [&] { ++starts; });

    switchTo("43");

    const auto profileRequest = backend.waitForRequest(imPath("user/getUserInfoInQZ"));
    ASSERT_TRUE(profileRequest);
    // The request does not send the old muid: it asks with id 0 in the new space 43. The answer's
    // muid 678 must then replace 12345 in the delegate and in the store.
    EXPECT_EQ(profileRequest->field("id"), QStringLiteral("0"));
    EXPECT_EQ(profileRequest->field("idtype"), QStringLiteral("id"));
    EXPECT_EQ(profileRequest->field("qz_id"), QStringLiteral("43"));
    EXPECT_EQ(appDelegate.profileModel()->muid().toString(), QStringLiteral("678"));
    EXPECT_EQ(LoginService::getProfileInfo().value("uname").toString(), QStringLiteral("新空间"));
    const auto init = backend.waitForRequest(imPath("im/im_init"));
    ASSERT_TRUE(init);
    EXPECT_EQ(init->field("qz_id"), QStringLiteral("43"));
    EXPECT_TRUE(pumpUntil([&] { return starts == 1; }));
    EXPECT_EQ(switched.count(), 1);
    // The database name combines the unchanged user id 7 with the new space, so each space has a
    // file of its own.
    EXPECT_EQ(opened.last(), QStringLiteral("kxn_7_43.db"));
    EXPECT_TRUE(AccountDataManager::sharedManager().appDic().isEmpty());
}

struct SwitchFailureRow {
    const char* name;
    // The answer to the profile request, the first request the switch depends on; the session must
    // not start after a refusal there.
    FakeReply reply;
    QStringList alerts; // "title|message"
};

void PrintTo(const SwitchFailureRow& row, std::ostream* os) { *os << row.name; }

class SwitchFailures : public MessengerAccount, public ::testing::WithParamInterface<SwitchFailureRow> {};

TEST_P(SwitchFailures, StopTheSessionAndPostNothing)
{
    const SwitchFailureRow& row = GetParam();
    adopt();
    backend.onPost(imPath("user/getUserInfoInQZ"), row.reply);
    NotificationSpy switched(QStringLiteral("_notice_swich_qz_"));
    int stops = 0;
    QObject::connect(&appDelegate, &AppDelegate::imStopped, [&] { ++stops; });

    switchTo("43");
    // Waits for at least the expected number of alerts, so a surplus one does not stall the test
    // and is caught by the exact comparison at the end.
    pumpUntil([&] { return alerts().size() >= row.alerts.size() && stops > 0; }, 1000);

    EXPECT_EQ(stops, 1);
    EXPECT_EQ(switched.count(), 0);
    EXPECT_TRUE(backend.requestsTo(imPath("im/im_init")).isEmpty());
    // A refusal does not roll the switch back: the new space is already stored and its database
    // opened, although the session is stopped and no switch is announced.
    EXPECT_EQ(opened.last(), QStringLiteral("kxn_7_43.db"));
    EXPECT_EQ(LoginService::getUserInfo().value("qz_id").toString(), QStringLiteral("43"));
    QStringList shown;
    for (UIAlertView* alert : alerts())
        shown.append(alert->title() + u'|' + alert->message());
    EXPECT_EQ(shown, row.alerts);
}

// The tip level chooses only the alert's title: 提示 by default, 错误提示 for level 1. The first row
// sends no tip_level at all, so an absent level counts as zero.
INSTANTIATE_TEST_SUITE_P(
    Table, SwitchFailures,
    ::testing::Values(SwitchFailureRow{"TipLevelZero", FakeBackend::imReply("3", "没有权限"),
                                       QStringList{QStringLiteral("提示|没有权限")}},
                      SwitchFailureRow{"TipLevelOne",
                                       FakeBackend::imReply("3", "没有权限", QJsonValue::Undefined,
                                                            QJsonObject{{"tip_level", 1}}),
                                       QStringList{QStringLiteral("错误提示|没有权限")}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
