// The colleague facade over the fake back end: the stored colleague list,
// the own-profile rule, the change-flag refreshes and the plain forwards.
#include "ImClientTest.h"
#include "NotificationSpy.h"

#include "im/client/AImService.h"
#include "im/client/AUserService.h"
#include "im/client/AccountDataManager.h"
#include "im/client/MessengerEvents.h"
#include "im/client/ServiceDataModelBase.h"
#include "im/store/DBUtil.h"
#include "im/store/ProfileModel.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using Call = std::function<void(AUserService::Success, AUserService::ErrorBlock)>;

// The qz_id is fixed at the text "42", the id the tests later give to loadUsersByZoneId and expect
// in the requests' qz_id field, so stored entries can be found again under that zone.
QJsonObject colleague(int id, const QString& name)
{
    return QJsonObject{{"member_id", id}, {"qz_id", "42"}, {"name", name}};
}

} // namespace

// Each test scripts a reply with backend.onPost, makes one facade call and then checks the
// ImOutcome blocks, the recorded request and the local state. Tests that expect an answer mostly
// go through run. Those where neither block may fire call the facade directly and use drain or
// pump, because run would wait for an answer that does not come.
class UserFacade : public ImClientTest {
protected:
    // The order matters: logIn follows the reset of the app delegate, so that the signed-in state
    // it sets up is not wiped again.
    void SetUp() override
    {
        ImClientTest::SetUp();
        AppDelegate::resetForTesting();
        logIn();
        // The shared database opens this test's file, not an earlier test's.
        DBUtil::reloadDB();
    }

    // Both blocks belong to one outcome, so calls() rises whichever of them fires. A request that
    // does not arrive is reported here, but the result of the second wait is not checked: an
    // unanswered call comes back with zero successes and zero errors, and the caller has to check
    // those counts.
    ImOutcome run(const Call& call, const QString& path)
    {
        ImOutcome outcome;
        call(outcome.success(), outcome.failure());
        EXPECT_TRUE(backend.waitForRequest(imPath(path)).has_value());
        pumpUntil([&] { return outcome.calls() > 0; });
        return outcome;
    }
    // Pumps until nothing is on its way any more.
    void drain() { settle(); }

    // Without a profile this gives a null QString, which Qt compares as equal to an empty one, so
    // callers need no null check of their own.
    static QString muidOf(const std::shared_ptr<ProfileModel>& profile)
    {
        return profile ? BaseModel::textValue(profile->muid()) : QString();
    }
};

TEST_F(UserFacade, TheColleagueListIsStoredBeforeSuccessSeesIt)
{
    backend.onPost(imPath("user/allUserList"),
                   FakeBackend::imReply(0, "", QJsonArray{colleague(12, "张伟"), colleague(13, "李娜")}));
    // No list can have the size -1, so a success block that did not run is told apart from one
    // that ran over an empty table.
    int storedAtSuccess = -1;
    ImOutcome outcome;
    AUserService::allUserList(
        [&](const QVariant& value) {
            // The count is taken inside the success block. Reading it after the wait would also
            // pass if the rows were written later than the answer.
            storedAtSuccess = static_cast<int>(DBUtil::sharedDB()->loadUsersByZoneId("42").size());
            outcome.success()(value);
        },
        outcome.failure());
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(storedAtSuccess, 2);
    EXPECT_EQ(outcome.value.toList().size(), 2);
    // The call above passes no space id, so the "42" in the request was added by the facade.
    EXPECT_EQ(backend.requestsTo(imPath("user/allUserList")).value(0).field("qz_id").value_or(""), "42");
}

// A null list still counts as success: the value arrives as a null QVariant and no row is written
// for zone 42.
TEST_F(UserFacade, ANullColleagueListStoresNothingAndIsHandedOn)
{
    backend.onPost(imPath("user/allUserList"), FakeBackend::imReply(0, "", QJsonValue::Null));
    const ImOutcome outcome = run([](auto s, auto e) { AUserService::allUserList(s, e); }, "user/allUserList");
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_TRUE(outcome.value.isNull());
    EXPECT_TRUE(DBUtil::sharedDB()->loadUsersByZoneId("42").isEmpty());
}

// One case of the adoption rule: what is held beforehand, which member is asked for, and whether
// the reply then replaces the own profile.
struct ProfileRow {
    const char* name;
    const char* held; // the held profile's muid; null: nothing held or saved
    // The id passed to getUserInfoInQZ. With 0 the scripted reply carries muid 12345 instead.
    qint64 memberId;
    bool adopted;
};

// GoogleTest finds this overload by argument lookup and prints the row's name in messages; without
// it the struct would show up as raw bytes.
void PrintTo(const ProfileRow& row, std::ostream* os) { *os << row.name; }

class OwnProfile : public UserFacade, public ::testing::WithParamInterface<ProfileRow> {};

// The reply reaches the success block whether or not it is adopted. Adoption shows in three places
// that must agree: the app delegate's profile, the saved profile info and the account data
// manager.
TEST_P(OwnProfile, IsAdoptedByTheRule)
{
    const ProfileRow& row = GetParam();
    // The held muid goes into both the delegate and the saved info, so both sources tell the rule
    // the same thing. A null row leaves both as SetUp made them.
    if (row.held) {
        appDelegate.setProfileModel(
            BaseModel::withContent<ProfileModel>(QVariantMap{{"muid", QString::fromLatin1(row.held)}}));
        LoginService::saveProfileInfo({{"muid", QString::fromLatin1(row.held)}});
    }
    // In HeldIdZeroIsNotOwn the id asked for is 0 and the reply says 12345, equal to the held
    // muid, yet nothing is adopted. A match in the reply is therefore not enough; the id asked for
    // decides.
    const QString replied = row.memberId == 0 ? QStringLiteral("12345") : QString::number(row.memberId);
    // The profile fields travel in the fourth argument, with the data argument left Undefined, and
    // must still come out as the success value.
    backend.onPost(imPath("user/getUserInfoInQZ"),
                   FakeBackend::imReply(0, "", QJsonValue::Undefined,
                                        QJsonObject{{"muid", replied}, {"uname", "王五"}, {"user_id", "7"}}));
    const ImOutcome outcome = run(
        [&row](auto s, auto e) { AUserService::getUserInfoInQZ("42", row.memberId, "id", s, e); },
        "user/getUserInfoInQZ");
    ASSERT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.value.toMap().value("uname").toString(), QStringLiteral("王五"));
    EXPECT_EQ(outcome.value.toMap().value("muid").toString(), replied);

    // A refused reply leaves the held muid in place: HeldOtherMember asks for 777, is answered
    // with 777, and both stores still say 12345.
    const QString expected = row.adopted ? replied : QString::fromLatin1(row.held ? row.held : "");
    EXPECT_EQ(muidOf(appDelegate.profileModel()), expected);
    EXPECT_EQ(LoginService::getProfileInfo().value("muid").toString(), expected);
    const auto account = AccountDataManager::sharedManager().accountInfo();
    if (row.adopted) {
        ASSERT_TRUE(account);
        EXPECT_EQ(BaseModel::textValue(account->uname()), QStringLiteral("王五"));
    } else {
        // An account may or may not exist here; what counts is that it did not take the replied
        // name.
        EXPECT_TRUE(!account || BaseModel::textValue(account->uname()) != QStringLiteral("王五"));
    }
}

// The last argument turns the row name into the test name, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Rule, OwnProfile,
                         ::testing::Values(ProfileRow{"NothingSavedIdZero", nullptr, 0, true},
                                           ProfileRow{"HeldIdMatches", "12345", 12345, true},
                                           ProfileRow{"HeldIdZeroIsNotOwn", "12345", 0, false},
                                           ProfileRow{"HeldOtherMember", "12345", 777, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fields list names what the request must contain; only their presence is checked, not their
// values.
struct InnerRow {
    const char* name;
    const char* path;
    Call call;
    QStringList fields;
};

void PrintTo(const InnerRow& row, std::ostream* os) { *os << row.name; }

class InnerData : public UserFacade, public ::testing::WithParamInterface<InnerRow> {};

// The reply puts an inner "data" object next to an "other" key. Comparing the whole map proves
// that just the inner object is handed on, since a leaked "other" would make the maps differ.
TEST_P(InnerData, IsHandedOn)
{
    const InnerRow& row = GetParam();
    backend.onPost(imPath(row.path), FakeBackend::imReply(0, "", QJsonObject{{"data", QJsonObject{{"ok", "yes"}}},
                                                                               {"other", 1}}));
    const ImOutcome outcome = run(row.call, row.path);
    ASSERT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.value.toMap(), (QVariantMap{{"ok", "yes"}}));
    const RecordedRequest sent = backend.requestsTo(imPath(row.path)).value(0);
    for (const QString& field : row.fields)
        EXPECT_TRUE(sent.field(field).has_value()) << field.toStdString();
}

// Follow passes only 5 and 1 to the facade, yet qz_id is among the expected fields, because the
// facade has to add the space itself.
INSTANTIATE_TEST_SUITE_P(
    Commands, InnerData,
    ::testing::Values(InnerRow{"Follow", "user/follow", [](auto s, auto e) { AUserService::follow(5, 1, s, e); },
                               {"qz_id", "fuid", "status"}},
                      InnerRow{"Email", "user/updateUserEmail",
                               [](auto s, auto e) { AUserService::updateUserEmail("a@b.cn", s, e); }, {"email"}},
                      InnerRow{"VerifyCode", "user/verifyCode",
                               [](auto s, auto e) { AUserService::verifyCode("13800000001", "1234", 2, s, e); },
                               {"phone", "code", "type"}},
                      InnerRow{"RequestCode", "user/requestVerifyCode",
                               [](auto s, auto e) { AUserService::requestVerifyCode("13800000001", 2, s, e); },
                               {"phone", "type"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserFacade, ForwardsCarryTheCurrentSpace)
{
    for (const QString path : {"user/userListInQZ", "user/userBaseInfoListInGroup", "user/userFollowGroupMembers"})
        backend.onPost(imPath(path), FakeBackend::imReply(0, "", QJsonArray{colleague(12, "张伟")}));
    run([](auto s, auto e) { AUserService::userListInQZ(3, 1, 20, "张", s, e); }, "user/userListInQZ");
    run([](auto s, auto e) { AUserService::userBaseInfoListInGroup(9, s, e); }, "user/userBaseInfoListInGroup");
    run([](auto s, auto e) { AUserService::userFollowGroupMembers(4, s, e); }, "user/userFollowGroupMembers");
    // value(0) on an empty list yields a default request, so a call that sent nothing fails the
    // comparison instead of crashing.
    for (const QString path : {"user/userListInQZ", "user/userBaseInfoListInGroup", "user/userFollowGroupMembers"})
        EXPECT_EQ(backend.requestsTo(imPath(path)).value(0).field("qz_id").value_or(""), "42") << path.toStdString();
    EXPECT_EQ(backend.requestsTo(imPath("user/userListInQZ")).value(0).field("keywords").value_or(""),
              QStringLiteral("张"));
}

// Two flags are set, one as a number and one as text, yet they must lead to a single im_init
// request. Neither outcome block is called; the result is seen through the MessagesUpdated
// notification.
TEST_F(UserFacade, SessionFlagsStartOneInitialisation)
{
    backend.onPost(imPath("im/im_init"), FakeBackend::imReply(0, "", QJsonObject{}));
    // Created before the call, so that a notification posted early is not missed.
    NotificationSpy update(QString::fromLatin1(Events::MessagesUpdated::kName));
    ImOutcome outcome;
    AUserService::updateServerData({{"1", 1}, {"2", "2"}}, outcome.success(), outcome.failure());
    ASSERT_TRUE(backend.waitForRequest(imPath("im/im_init")).has_value());
    // A second request could still be on its way after the first was seen, so everything settles
    // before the requests are counted.
    drain();
    ASSERT_TRUE(update.wait());
    EXPECT_EQ(backend.requestsTo(imPath("im/im_init")).size(), 1);
    EXPECT_EQ(outcome.calls(), 0);
}

// Zero, a null value, the text "x" and an empty map all count as no flag.
TEST_F(UserFacade, NoFlagsSendNothing)
{
    ImOutcome outcome;
    AUserService::updateServerData({{"1", 0}, {"3", QVariant()}, {"5", "x"}}, outcome.success(), outcome.failure());
    AUserService::updateServerData({}, outcome.success(), outcome.failure());
    pump(100);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(outcome.calls(), 0);
}

// In the first case 41 is passed over, the number 42 matches the current space although that id is
// text elsewhere, and the later "42" entry does not override it. In the second case nothing
// matches and the old name stays.
TEST_F(UserFacade, TheSpaceListGivesTheCurrentSpacesShortName)
{
    struct Case {
        QJsonArray spaces;
        QString expected;
    };
    const QList<Case> cases{
        {QJsonArray{QJsonObject{{"qz_id", "41"}, {"short_name", "别家"}},
                    QJsonObject{{"qz_id", 42}, {"short_name", "本公司"}},
                    QJsonObject{{"qz_id", "42"}, {"short_name", "重复"}}},
         QStringLiteral("本公司")},
        {QJsonArray{QJsonObject{{"qz_id", "41"}, {"short_name", "别家"}}}, QStringLiteral("原名")},
    };
    for (const Case& c : cases) {
        // The first case changes the name, so it is put back each round; clearing the log keeps
        // the count of one request valid per round.
        appDelegate.userModel()->setQzname(QStringLiteral("原名"));
        backend.clearLog();
        backend.onPost(imPath("qz/getQzList"), FakeBackend::imReply(0, "", c.spaces));
        ImOutcome outcome;
        AUserService::updateServerData({{"5", "1"}}, outcome.success(), outcome.failure());
        ASSERT_TRUE(backend.waitForRequest(imPath("qz/getQzList")).has_value());
        drain();
        pump(50);
        EXPECT_EQ(BaseModel::textValue(appDelegate.userModel()->qzname()), c.expected);
        EXPECT_EQ(outcome.calls(), 0);
        EXPECT_EQ(backend.requests().size(), 1);
    }
}

TEST_F(UserFacade, SwitchingTheSpaceSendsNothingAndAnswersAtOnce)
{
    ImOutcome outcome;
    AUserService::switchSpace("43", outcome.success(), outcome.failure());
    // Checked before any pumping, which proves that the error block ran inside the call itself.
    // The second check after the pump shows it did not run again.
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.successes, 0);
    ASSERT_TRUE(outcome.error);
    pump(100);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(UserFacade, LogoutHandsOnItsOutcome)
{
    backend.onPost(imPath("user/logout"), FakeBackend::imReply(0, "", QJsonValue::Undefined));
    const ImOutcome ok = run([](auto s, auto e) { AUserService::logout(s, e); }, "user/logout");
    EXPECT_EQ(ok.successes, 1);
    EXPECT_EQ(ok.errors, 0);

    // With the first logout still in the log, the wait in run could be met by the old request.
    backend.clearLog();
    backend.onPost(imPath("user/logout"), FakeBackend::imReply("5", "失败了", QJsonValue::Undefined,
                                                               QJsonObject{{"tip_level", 3}}));
    const ImOutcome failed = run([](auto s, auto e) { AUserService::logout(s, e); }, "user/logout");
    EXPECT_EQ(failed.errors, 1);
    EXPECT_EQ(failed.successes, 0);
}
