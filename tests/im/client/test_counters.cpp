// The application badge numbers, the counters holder, the service records
// and the IM session start that sets the counters.
#include "ImClientTest.h"
#include "NotificationSpy.h"
#include "foundation/Keychain.h"
#include "foundation/UserDefaults.h"
#include "im/client/AImService.h"
#include "im/client/AServiceBase.h"
#include "im/client/AccountDataManager.h"
#include "im/client/MessengerEvents.h"
#include "im/client/ServiceDataModelBase.h"

#include <gtest/gtest.h>

namespace {

// The base set-up runs first because the login is made on top of what it prepares. The tests below
// rely on the logged-in state, for example when the session start sends "qz_id" 42 without being
// given it.
class Counters : public ImClientTest {
protected:
    void SetUp() override
    {
        ImClientTest::SetUp();
        logIn();
    }
};

// One served reply and the counter dictionary it must lead to. The name serves twice: as the
// suffix of the test's name and as the text printed when the row fails.
struct BadgeRow {
    const char* name;
    QJsonObject reply;
    QVariantMap apps;
};

// GoogleTest finds this by the argument's type. Without it a failing row would be printed as raw
// bytes.
void PrintTo(const BadgeRow& row, std::ostream* os) { *os << row.name; }

class AppBadges : public Counters, public ::testing::WithParamInterface<BadgeRow> {};

TEST_P(AppBadges, AreCountedAndAnnounced)
{
    const BadgeRow& row = GetParam();
    backend.onPost(imPath("app/getAppNewNums"), FakeBackend::jsonReply(row.reply));
    // The spy has to be listening before the request goes out, since the notification is posted
    // while the reply is handled.
    NotificationSpy pushed(QString::fromLatin1(AServiceBase::kPushUpdateNotification));
    ImOutcome outcome;
    AServiceBase::getAppNewNums("42", outcome.success(), outcome.failure());
    // Either outcome ends the wait, so a failed command shows up at once in the success count
    // below instead of running into the time limit.
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.value.toMap(), row.reply.toVariantMap()); // the whole reply
    EXPECT_EQ(AccountDataManager::sharedManager().appDic(), row.apps);
    ASSERT_EQ(pushed.count(), 1);
    const QVariantMap info = pushed.last().userInfo;
    EXPECT_EQ(info.value("type").toString(), QStringLiteral("notice"));
    // The announced count is the clamped total, so the first row expects 5.
    EXPECT_EQ(info.value("count").toLongLong(), row.apps.value("total").toLongLong());
    EXPECT_EQ(info.value("noticeInfo").toMap(), QVariantMap());
    EXPECT_EQ(info.value("data").toMap(), QVariantMap());
    const auto sent = backend.waitForRequest(imPath("app/getAppNewNums"));
    // Stops the test before the request is dereferenced if none arrived.
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("qz_id"), QStringLiteral("42"));
}

// In the first row 2 goes to "1", -1 becomes 0 under "4" and the text "3" becomes 3 under "5". The
// total is 2 + 0 + 3 = 5: the negative count is raised to zero before the sum, otherwise it would
// be 4. The second row shows that a reply without the three keys still fills in all four entries.
// Row names may hold only letters and digits, because they become part of a test name.
INSTANTIATE_TEST_SUITE_P(
    Table, AppBadges,
    ::testing::Values(BadgeRow{"NegativeCountsAsZeroAndTextsAreRead",
                               QJsonObject{{"announceNum", 2}, {"redpacketNum", -1}, {"voteNum", "3"}},
                               QVariantMap{{"1", 2}, {"4", 0}, {"5", 3}, {"total", 5}}},
                      BadgeRow{"MissingKeysCountZero", QJsonObject{{"error_code", 0}},
                               QVariantMap{{"1", 0}, {"4", 0}, {"5", 0}, {"total", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Counters, TheHolderIsOneInstanceThatKeepsItsCounters)
{
    AccountDataManager& first = AccountDataManager::sharedManager();
    // Written through one lookup and read back through another, so a holder that handed out fresh
    // counters each time would fail here.
    first.messageCenterInfo()->setAllImNewMessageCount(9);
    EXPECT_EQ(&AccountDataManager::sharedManager(), &first);
    EXPECT_EQ(AccountDataManager::sharedManager().messageCenterInfo()->allImNewMessageCount(), 9);
    ASSERT_TRUE(first.accountInfo());
    ASSERT_TRUE(first.dataUpdateInfo());
    EXPECT_FALSE(first.dataUpdateInfo()->userUpdate);
}

TEST_F(Counters, TheAccountRecordMapsNullToEmptyAndClearsMissingKeys)
{
    auto info = BaseModel::withContent<SDMAccountInfo>(QVariantMap{{"email", "a@b.c"}});
    EXPECT_EQ(info->email().toString(), QStringLiteral("a@b.c"));
    // The second dictionary replaces the whole record rather than merging into it: "email" is not
    // in it, so the address set above is gone afterwards.
    info->setModelData(QVariantMap{{"user_id", QVariant::fromValue(nullptr)}, {"qz_id", "42"}});
    // Compared as variants, because toString() gives empty text for an invalid value too. A null
    // must become a real empty string, while a missing key leaves an invalid variant.
    EXPECT_EQ(info->user_id(), QVariant(QString(QLatin1String(""))));
    EXPECT_FALSE(info->email().isValid());
    EXPECT_EQ(info->qz_id().toString(), QStringLiteral("42"));
    EXPECT_TRUE(info->isSuccessed());
}

TEST_F(Counters, CountersAreReadFromAJsonText)
{
    const auto info =
        SDMMessageCenterInfo::initWithJSONString(QStringLiteral(R"({"o":"4","a":7,"qzm":{"1":2},"qzmc":{"3":1}})"));
    // The "o" count arrives as the text "4" and is still read as a number, just like the plain 7
    // under "a".
    EXPECT_EQ(info->allOtherQzMessage(), 4);
    EXPECT_EQ(info->allUserMessage(), 7);
    EXPECT_EQ(info->qzMessageDic(), (QVariantMap{{"1", 2}}));
    EXPECT_EQ(info->curentQzMessageDic(), (QVariantMap{{"3", 1}}));
    EXPECT_EQ(SDMMessageCenterInfo::sharedInstance(), SDMMessageCenterInfo::sharedInstance());
}

// --- The IM session start --------------------------------------------------------------------

TEST_F(Counters, TheSessionStartStoresItsRecordBeforeSuccess)
{
    // A value from an earlier session, which the 77 of the new record has to replace.
    UserDefaults::standard().setObject("im_uid", "old");
    backend.onPost(imPath("im/im_init"),
                   FakeBackend::imReply(0, "",
                                        QJsonObject{{"sesscode", "SESS-SECRET"},
                                                    {"im_socket_code", "SOCK-SECRET"},
                                                    {"im_uid", 77},
                                                    {"qz_id", "42"},
                                                    {"allMsgCount", 12},
                                                    {"notice", QJsonObject{{"noticeNums", 5}}},
                                                    {"recentlyList", QJsonArray{QJsonObject{{"id", 1}}}}}));
    NotificationSpy updates(QString::fromLatin1(Events::MessagesUpdated::kName));
    // Both start at -1, which no count can be, and are filled inside the success callback. That
    // way they tell what had already happened when success was called, not merely what is true
    // after the wait.
    int postsAtSuccess = -1;
    qsizetype listsAtSuccess = -1;
    bool done = false;
    AImService::imInit(
        [&](const QVariant& record) {
            postsAtSuccess = updates.count();
            listsAtSuccess = recentLists.size();
            EXPECT_EQ(record.toMap().value("allMsgCount").toInt(), 12);
            done = true;
        },
        [&](const std::shared_ptr<ErrorModel>&) { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // Two update posts precede success: first the fixed count -200, then the message count. Code
    // that listens for success may therefore already read the new counters and the recent list.
    EXPECT_EQ(postsAtSuccess, 2);
    EXPECT_EQ(listsAtSuccess, 1);
    EXPECT_EQ(updates.at(0).userInfo.value("count").toInt(), -200);
    EXPECT_EQ(updates.at(1).userInfo.value("count").toInt(), 7);
    const auto counters = AccountDataManager::sharedManager().messageCenterInfo();
    // The notices are taken out of the total: 12 messages less 5 notices leaves 7, the same number
    // the second post carries.
    EXPECT_EQ(counters->allImNewMessageCount(), 7);
    EXPECT_EQ(counters->noticeUnreadCount(), 5);
    EXPECT_EQ(recentLists.first().size(), 1);
    // The socket's session codes are keychain items that the delegate reads.
    EXPECT_EQ(AppDelegate::getValue("sesscode").toString(), QStringLiteral("SESS-SECRET"));
    EXPECT_EQ(AppDelegate::getValue("im_socket_code").toString(), QStringLiteral("SOCK-SECRET"));
    // The two codes may be in the keychain only. Writing them to the user defaults as well would
    // leave them in a plain settings store.
    EXPECT_FALSE(UserDefaults::standard().contains("sesscode"));
    EXPECT_FALSE(UserDefaults::standard().contains("im_socket_code"));
    // The record holds a number, and it is read back as text.
    EXPECT_EQ(AppDelegate::getValue("im_uid").toString(), QStringLiteral("77"));
    EXPECT_EQ(UserDefaults::standard().stringForKey("qz_id"), QStringLiteral("42"));
    const auto sent = backend.waitForRequest(imPath("im/im_init"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("qz_id"), QStringLiteral("42"));
}

TEST_F(Counters, ARecordWithoutSessionValuesRemovesTheStoredOnes)
{
    // Calls the reply handler directly, so no request or waiting is involved. The first record
    // puts the three values in place for the second one to remove.
    AImService::initOk({{"sesscode", "S"}, {"im_socket_code", "C"}, {"im_uid", "1"}});
    AImService::initOk({{"allMsgCount", QVariant::fromValue(nullptr)}});
    // "0" is what the delegate's getter gives for an item that is no longer there, so callers see
    // that text and not an empty one.
    EXPECT_EQ(AppDelegate::getValue("sesscode").toString(), QStringLiteral("0"));
    EXPECT_EQ(AppDelegate::getValue("im_socket_code").toString(), QStringLiteral("0"));
    EXPECT_FALSE(UserDefaults::standard().contains("im_uid"));
    // A null total counts as zero.
    EXPECT_EQ(AccountDataManager::sharedManager().messageCenterInfo()->allImNewMessageCount(), 0);
    // Each record hands over a list, even one without "recentlyList"; it is then empty, which
    // clears what an earlier session had shown.
    ASSERT_EQ(recentLists.size(), 2);
    EXPECT_TRUE(recentLists.last().isEmpty());
}

} // namespace
