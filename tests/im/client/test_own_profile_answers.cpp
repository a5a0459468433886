// Answers to the own-profile request that arrive late: after a logout,
// after another account has signed in, or after a switch to another space.
// The fake holds each answer until the test has changed the session: the
// change runs when the request arrives, before its reply is chosen.
#include "ImClientTest.h"
#include "NotificationSpy.h"

#include "im/client/AUserService.h"
#include "im/client/AccountDataManager.h"
#include "im/client/MessengerEvents.h"
#include "im/client/ServiceDataModelBase.h"
#include "im/store/ProfileModel.h"

#include <QJsonObject>
#include <utility>

namespace {

using Action = std::function<void()>;

// The fields differ between answers by muid and uname alone, so those two tell the tests which
// answer was adopted.
QJsonObject profile(const QString& muid, const QString& name)
{
    return QJsonObject{{"muid", muid}, {"uname", name}, {"user_id", "7"}};
}

} // namespace

// The fixture changes the session from inside the fake's requestReceived signal. A test arms one
// action with whenAsked(), triggers a profile request, waits for the traffic to settle and then
// reads what the app kept in its three places: the login service, the profile model and the
// account record.
class LateOwnProfile : public ImClientTest {
protected:
    void SetUp() override
    {
        ImClientTest::SetUp();
        AppDelegate::resetForTesting();
        logIn();
        backend.onPost(imPath("im/im_init"), FakeBackend::imReply(0, "", QJsonObject{}));
        // Connected after logIn(), so the counters start from a signed-in state. `context` is the
        // receiver, which cuts these connections when it is destroyed.
        QObject::connect(&appDelegate, &AppDelegate::imStarted, &context, [this] { ++starts; });
        QObject::connect(&appDelegate, &AppDelegate::imStopped, &context, [this] { ++stops; });
        QObject::connect(&backend, &FakeBackend::requestReceived, &context, [this](const RecordedRequest& request) {
            if (request.path == imPath("user/getUserInfoInQZ") && action) {
                // The action is taken out before it runs, because it may itself ask for a profile,
                // as switchSpace() does. Left in place, it would run again for that second
                // request.
                const Action once = std::exchange(action, Action());
                acted = true;
                once();
            }
        });
    }

    // Runs `action` when the first request for a profile arrives, before the
    // fake answers it.
    void whenAsked(Action then)
    {
        // Clearing `acted` makes each arming prove for itself that its request arrived; a test
        // that loops would otherwise pass on the flag of the round before.
        action = std::move(then);
        acted = false;
    }
    // Every profile request answers the profile of the space it names.
    void answerBySpace()
    {
        // A request for space 43 gets muid 222 and the name 空间43; one for another space, or
        // without a qz_id, gets 111.
        backend.onPost(imPath("user/getUserInfoInQZ"), [](const RecordedRequest& request) {
            const QString space = request.field("qz_id").value_or(QString());
            return FakeBackend::imReply(0, "", QJsonValue::Undefined,
                                        profile(space == QLatin1String("43") ? QStringLiteral("222") : QStringLiteral("111"),
                                                QStringLiteral("空间") + space));
        });
    }

    static QString heldMuid(AppDelegate& delegate) { return BaseModel::textValue(delegate.profileModel()->muid()); }
    static QString accountName()
    {
        const auto account = AccountDataManager::sharedManager().accountInfo();
        return account ? BaseModel::textValue(account->uname()) : QString();
    }
    // The name is checked only for not being the old one, since an account signed in meanwhile may
    // have a name of its own.
    void expectNoProfileStored()
    {
        EXPECT_TRUE(LoginService::getProfileInfo().isEmpty());
        EXPECT_EQ(heldMuid(appDelegate), QString());
        EXPECT_NE(accountName(), QStringLiteral("旧会话"));
    }

    QObject context;
    Action action;
    bool acted = false;
    int starts = 0;
    int stops = 0;
};

struct SessionEndRow {
    const char* name;
    Action end;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const SessionEndRow& row, std::ostream* os) { *os << row.name; }

const SessionEndRow kSessionEnds[] = {
    {"Logout", [] { LoginService::logoutAccount(); }},
    {"AnotherAccount",
     [] {
         // The second account signs in to space 42, the same one the direct request below names,
         // so the space id cannot reveal that the answer is out of date.
         LoginService::saveUserLogin("13800000002", "pw-2",
                                     {{"qz_id", "42"}, {"user_id", "8"}, {"access_token", "tok-2"}});
     }},
};

class SessionEnds : public LateOwnProfile, public ::testing::WithParamInterface<SessionEndRow> {};

// The caller still gets its success callback with the old data, while nothing of it may reach the
// stored state.
TEST_P(SessionEnds, AnAnswerOfTheEndedSessionIsHandedOnButNotAdopted)
{
    backend.onPost(imPath("user/getUserInfoInQZ"),
                   FakeBackend::imReply(0, "", QJsonValue::Undefined, profile("12345", "旧会话")));
    whenAsked(GetParam().end);
    ImOutcome outcome;
    AUserService::getUserInfoInQZ("42", 0, "id", outcome.success(), outcome.failure());
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
    ASSERT_TRUE(acted);
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.value.toMap().value("uname").toString(), QStringLiteral("旧会话"));
    expectNoProfileStored();
}

// loadOwnProfile() offers no callback to wait for, so the test waits for the request and then for
// the traffic to settle.
TEST_P(SessionEnds, TheOwnProfileLoadedAtSignInIsDropped)
{
    backend.onPost(imPath("user/getUserInfoInQZ"),
                   FakeBackend::imReply(0, "", QJsonValue::Undefined, profile("12345", "旧会话")));
    whenAsked(GetParam().end);
    LoginService::loadOwnProfile();
    ASSERT_TRUE(backend.waitForRequest(imPath("user/getUserInfoInQZ")).has_value());
    ASSERT_TRUE(settle());
    ASSERT_TRUE(acted);
    expectNoProfileStored();
}

// A late success and a late refusal must both pass silently: no notification, no im_init, no start
// or stop, and no alert for the refusal.
TEST_P(SessionEnds, ASwitchAnsweredAfterwardsDoesNothing)
{
    for (const FakeReply& reply :
         {FakeBackend::imReply(0, "", QJsonValue::Undefined, profile("12345", "旧会话")),
          FakeBackend::imReply("3", "没有权限")}) {
        backend.onPost(imPath("user/getUserInfoInQZ"), reply);
        whenAsked(GetParam().end);
        NotificationSpy switched(QString::fromLatin1(Events::SpaceSwitched::kName));
        LoginService::switchSpace("43");
        ASSERT_TRUE(backend.waitForRequest(imPath("user/getUserInfoInQZ")).has_value());
        ASSERT_TRUE(settle());
        // Absence is checked next, so work still queued gets a little more time to show itself.
        pump(50);
        ASSERT_TRUE(acted);
        expectNoProfileStored();
        EXPECT_EQ(switched.count(), 0);
        EXPECT_TRUE(backend.requestsTo(imPath("im/im_init")).isEmpty());
        EXPECT_EQ(starts, 0);
        EXPECT_EQ(stops, 0);
        EXPECT_TRUE(alerts().isEmpty());
        // The next round starts signed in, in the first space again.
        backend.clearLog();
        // With the log emptied first, the waitForRequest() of the next round cannot be met by this
        // round's request. The logout is needed for the AnotherAccount row, which ends signed in
        // as user 8. `starts` and `stops` are not reset, so this change of session must not raise
        // them either.
        LoginService::logoutAccount();
        logIn();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SessionEnds, ::testing::ValuesIn(kSessionEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// Both sessions belong to the same account, so neither user nor space tells their answers apart.
// The ended session's request gets 111, the new one's gets 222, and only 222 may remain.
TEST_F(LateOwnProfile, ASignInAfterALogoutAsksAgainAndKeepsOnlyItsOwnAnswer)
{
    backend.onSequence("POST", imPath("user/getUserInfoInQZ"),
                       {FakeBackend::imReply(0, "", QJsonValue::Undefined, profile("111", "旧会话")),
                        FakeBackend::imReply(0, "", QJsonValue::Undefined, profile("222", "新会话"))});
    whenAsked([this] {
        LoginService::logoutAccount();
        logIn();
        LoginService::loadOwnProfile();
    });
    LoginService::loadOwnProfile();
    ASSERT_TRUE(backend.waitForRequest(imPath("user/getUserInfoInQZ"), EventPump::kBoundMs, 2).has_value());
    ASSERT_TRUE(settle());
    EXPECT_EQ(heldMuid(appDelegate), QStringLiteral("222"));
    EXPECT_EQ(LoginService::getProfileInfo().value("muid").toString(), QStringLiteral("222"));
    EXPECT_EQ(accountName(), QStringLiteral("新会话"));
}

// Here the session goes on and only the space changes. The request already under way is answered
// with 111, the one sent by the switch with 222, and the earlier must not overwrite the later.
TEST_F(LateOwnProfile, ASpaceSwitchWhileTheProfileLoadsKeepsTheNewSpacesProfile)
{
    answerBySpace();
    NotificationSpy switched(QString::fromLatin1(Events::SpaceSwitched::kName));
    whenAsked([] { LoginService::switchSpace("43"); });
    LoginService::loadOwnProfile();
    ASSERT_TRUE(backend.waitForRequest(imPath("user/getUserInfoInQZ"), EventPump::kBoundMs, 2).has_value());
    ASSERT_TRUE(settle());
    // Settling twice with a pause between lets work queued by the first round finish before the
    // state is read.
    pump(50);
    ASSERT_TRUE(settle());
    EXPECT_EQ(heldMuid(appDelegate), QStringLiteral("222"));
    EXPECT_EQ(LoginService::getProfileInfo().value("muid").toString(), QStringLiteral("222"));
    EXPECT_EQ(accountName(), QStringLiteral("空间43"));
    EXPECT_EQ(switched.count(), 1);
}
