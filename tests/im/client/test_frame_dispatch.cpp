/*
 * Passes JSON frames to the delegate's dispatcher and checks the notifications posted, the unread
 * counter, the stored defaults and the pending jump to a pushed message. The fixture starts with
 * connection status 5 and a counter of 10, so 11 means a message was counted and 10 that it was
 * ignored. Most tests go straight to the dispatcher; those about a login or a live socket message
 * start a session as well. A spy must exist before the frame is dispatched, as it records only
 * what is posted during its life.
 */
#include "ImSessionTest.h"

#include "im/client/AccountDataManager.h"
#include "im/client/MessengerEvents.h"
#include "im/client/SDMMessageCenterInfo.h"

#include <QJsonDocument>

// Frames handed to the dispatcher as the socket or a push notification would.
class FrameDispatch : public ImSessionTest {
protected:
    void SetUp() override
    {
        ImSessionTest::SetUp();
        // Messages are taken in this status, while in status 3 they are dropped. Set after the
        // base set-up so that nothing there overrides it.
        AppDelegate::setImStatus(5);
        counters()->setAllImNewMessageCount(10);
    }

    // Looked up anew on each call, so a check reads the counters that the application holds at
    // that moment.
    static std::shared_ptr<SDMMessageCenterInfo> counters()
    {
        return AccountDataManager::sharedManager().messageCenterInfo();
    }

    void dispatch(const QVariantMap& frame)
    {
        // The frame is turned into JSON text first, so it takes the same parsing path as text from
        // the server.
        appDelegate.processMessagePushed(QString::fromUtf8(QJsonDocument::fromVariant(frame).toJson()));
    }

    // Names of the notifications that start with "_notice_", in order.
    static QStringList notices(const NotificationSpy& spy)
    {
        // A spy without a name records every notification, including ones these tests don't care
        // about. The filter keeps the order, which the tests compare as well.
        QStringList out;
        for (const auto& entry : spy.entries())
            if (entry.name.startsWith(QStringLiteral("_notice_")))
                out.append(entry.name);
        return out;
    }

    // A complete message from sender "9". The type goes in as text, and the tests vary only the
    // space, type or content.
    static QVariantMap message(const QString& space, int type = 0, const QString& content = QStringLiteral("你好"))
    {
        return {{"type", "msg"}, {"qzid", space}, {"u", "9"}, {"st", "1700000000"}, {"mt", QString::number(type)},
                {"tl", "张三"}, {"c", content}};
    }
};

TEST_F(FrameDispatch, AMessageOfTheCurrentSpaceIsAnnouncedAndCounted)
{
    NotificationSpy all({});
    const QVariantMap frame = message("42");
    dispatch(frame);
    // The dialog is told before the general update. The asserted pair also guards the indexes 0
    // and 1 used below.
    ASSERT_EQ(notices(all), (QStringList{"_notice_dialog_msg_new_", "_notice_msg_update_"}));
    const QVariantMap dialog = all.entries().at(0).userInfo;
    // The dialog notification carries the whole frame under "data", whereas the update one carries
    // only picked and renamed fields, with a readable preview as its content.
    EXPECT_EQ(dialog, (QVariantMap{{"type", "msg"}, {"count", 1}, {"dialogid", "9"}, {"data", frame}}));
    const QVariantMap update = all.entries().at(1).userInfo;
    EXPECT_EQ(update, (QVariantMap{{"type", "msg"},
                                   {"count", 1},
                                   {"dialogid", "9"},
                                   {"sendtime", "1700000000"},
                                   {"mtype", "0"},
                                   {"name", "张三"},
                                   {"content", "你好"}}));
    EXPECT_EQ(counters()->allImNewMessageCount(), 11);
}

TEST_F(FrameDispatch, AMessageOfAnotherSpaceChangesNothing)
{
    NotificationSpy all({});
    dispatch(message("43"));
    EXPECT_TRUE(notices(all).isEmpty());
    EXPECT_EQ(counters()->allImNewMessageCount(), 10);
}

TEST_F(FrameDispatch, SpaceIdsAreComparedExactly)
{
    // Reading just the leading number would turn each of these into 42 and count the message for
    // the wrong space. Ids are compared as texts, so leading zeros, signs, blanks and trailing
    // characters all make a different space.
    for (const char* space : {"0042", " 42abc", "42abc", "+42", "42 ", "42\n", "42.0"}) {
        SCOPED_TRACE(space);
        NotificationSpy all({});
        dispatch(message(QString::fromLatin1(space)));
        EXPECT_TRUE(notices(all).isEmpty()) << notices(all).join(',').toStdString();
        EXPECT_EQ(counters()->allImNewMessageCount(), 10);
    }
    // A number in the frame is its decimal text.
    NotificationSpy all({});
    QVariantMap numbered = message("42");
    // The opposite case: a JSON number 42 becomes the text "42" and does match.
    numbered.insert("qzid", 42);
    dispatch(numbered);
    EXPECT_EQ(notices(all), (QStringList{"_notice_dialog_msg_new_", "_notice_msg_update_"}));
    EXPECT_EQ(counters()->allImNewMessageCount(), 11);
}

TEST_F(FrameDispatch, InSpaceZeroOnlyTheShortNoticesArePosted)
{
    LoginService::saveUserLogin(QString::fromLatin1(kUser), QString::fromLatin1(kPassword),
                                {{"qz_id", "0"}, {"user_id", "7"}, {"access_token", kToken}});
    // Drops the account the delegate already holds, so that the one saved above with space "0"
    // takes effect.
    appDelegate.setUserModel(nullptr);
    NotificationSpy all({});
    dispatch(message("0"));
    ASSERT_EQ(notices(all), (QStringList{"_notice_dialog_msg_new_", "_notice_msg_update_"}));
    // No frame, time, name or content is passed on here, and the counter stays at 10 although the
    // space ids match.
    const QVariantMap brief{{"type", "msg"}, {"count", 1}, {"dialogid", "9"}};
    EXPECT_EQ(all.entries().at(0).userInfo, brief);
    EXPECT_EQ(all.entries().at(1).userInfo, brief);
    EXPECT_EQ(counters()->allImNewMessageCount(), 10);
}

// A message type, its content and the preview text expected for them.
struct PreviewRow {
    int type;
    const char* content;
    const char* preview;
};

class MessagePreviews : public FrameDispatch, public ::testing::WithParamInterface<PreviewRow> {};

TEST_P(MessagePreviews, FollowTheMessageType)
{
    const PreviewRow& row = GetParam();
    NotificationSpy updates(QString::fromLatin1(Events::MessagesUpdated::kName));
    dispatch(message("42", row.type, QString::fromUtf8(row.content)));
    // Asserted first, because reading the last entry needs one to be there.
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates.last().userInfo.value("content").toString(), QString::fromUtf8(row.preview));
}

// Types 1 to 5, 254 and 255 show a fixed label and ignore the content "x". In type 0 the link and
// the blank after it are replaced by the label, which is why 吧 follows it directly. In type 9 the
// leading "@12@" is cut off and "@李四 好" remains.
INSTANTIATE_TEST_SUITE_P(Types, MessagePreviews,
                         ::testing::Values(PreviewRow{1, "x", "[图片]"}, PreviewRow{2, "x", "[语音]"},
                                           PreviewRow{3, "x", "[视频]"}, PreviewRow{4, "x", "[文件]"},
                                           PreviewRow{5, "x", "[位置分享]"}, PreviewRow{254, "x", "[系统消息]"},
                                           PreviewRow{255, "x", "[系统消息]"},
                                           PreviewRow{0, "看 http://a.example/b 吧", "看 网页链接吧"},
                                           PreviewRow{9, "@12@@李四 好", "@李四 好"}));

TEST_F(FrameDispatch, BeforeTheLoginReplyMessagesAreIgnoredAfterAPushNotificationTheyAreNot)
{
    AppDelegate::setImStatus(3);
    NotificationSpy updates(QString::fromLatin1(Events::MessagesUpdated::kName));
    dispatch(message("42"));
    EXPECT_EQ(updates.count(), 0);
    // Even an empty notification moves the status from 3 to 6, and from then on messages are
    // accepted.
    appDelegate.didReceiveRemoteNotification({});
    EXPECT_EQ(AppDelegate::imStatus(), 6);
    dispatch(message("42"));
    // Still one in total: the message from before the notification was dropped, not kept for
    // later.
    EXPECT_EQ(updates.count(), 1);
    // A login reply in status 6 is no login reply.
    NotificationSpy starts(QStringLiteral("_notice_im_start_"));
    dispatch({{"type", "login"}, {"success", 1}});
    EXPECT_EQ(AppDelegate::imStatus(), 6);
    EXPECT_EQ(starts.count(), 0);
}

TEST_F(FrameDispatch, UnreadsOfOtherSpacesAreSummedStoredAndPosted)
{
    NotificationSpy left(QStringLiteral("_notice_push_left_side_news"));
    // Space ids are keys right beside "type", so the dispatcher has to sort them out. Space 7 sums
    // to 2 + 0 + 3 = 5 and space 8 to 0, as its -4 is left out. Space 42 is the current one. "x"
    // is no number and the value of "9" is no dictionary, so both are dropped.
    const QVariantMap frame{{"type", "unreads"},
                            {"7", QVariantMap{{"a", 2}, {"b", 0}, {"c", 3}}},
                            {"8", QVariantMap{{"a", 0}, {"b", -4}}},
                            {"42", QVariantMap{{"a", 6}}},
                            {"x", QVariantMap{{"a", 1}}},
                            {"9", 3}};
    dispatch(frame);
    ASSERT_EQ(left.count(), 1);
    // The posted dictionary leaves out the current space and those with a sum of zero.
    EXPECT_EQ(left.last().userInfo, (QVariantMap{{"7", 5}}));
    // The 7 at the end of the key is not space 7: the next test sends no such space and finds its
    // result under the same key.
    EXPECT_EQ(UserDefaults::standard().objectForKey("unreads_qzs_7").toMap(), (QVariantMap{{"7", 5}}));
    // Only the sums read from the frame are stored, never the frame itself.
    EXPECT_EQ(UserDefaults::standard().objectForKey("unreads_qz_all_7").toMap(),
              (QVariantMap{{"7", 5}, {"8", 0}, {"42", 6}}));
}

TEST_F(FrameDispatch, UnreadsOfOnlyTheCurrentSpaceOrZeroCountsStoreAnEmptyDictionary)
{
    NotificationSpy left(QStringLiteral("_notice_push_left_side_news"));
    dispatch({{"type", "unreads"}, {"42", QVariantMap{{"a", 6}}}, {"8", QVariantMap{{"a", 0}}}});
    // The notification is posted even with nothing to report, so a badge shown earlier can be
    // cleared.
    ASSERT_EQ(left.count(), 1);
    EXPECT_TRUE(left.last().userInfo.isEmpty());
    // An absent entry would also read as an empty dictionary, so validity is checked separately:
    // the empty result has to be stored over older counts.
    EXPECT_TRUE(UserDefaults::standard().objectForKey("unreads_qzs_7").isValid());
    EXPECT_TRUE(UserDefaults::standard().objectForKey("unreads_qzs_7").toMap().isEmpty());
    EXPECT_EQ(UserDefaults::standard().objectForKey("unreads_qz_all_7").toMap(), (QVariantMap{{"42", 6}, {"8", 0}}));
}

// A server's counts are read bounded, whatever they hold, and a space's sum
// stops at the bound instead of running past the integer's range.
TEST_F(FrameDispatch, UnreadCountsAreReadBoundedAndSummedWithoutOverflow)
{
    // The largest 32-bit signed value, kept in 64 bits here like the sums it is compared with.
    constexpr qint64 kBound = 2147483647;
    const struct {
        // The first four cases end at the bound in different ways: 2147483646 + 1 reaches it
        // exactly, while 2147483647 + 1 would pass it and is held. Negative counts add nothing
        // instead of lowering the sum, so the fifth case gives 5. Texts count by their leading
        // number: 12 + 0 + 3 = 15.
        const char* name;
        const char* counts;   // the space's dictionary, as the server writes it
        qint64 sum;
    } cases[] = {
        {"two at the 64-bit limit", R"({"a":9223372036854775807,"b":9223372036854775807})", kBound},
        {"one past the bound", R"({"a":2147483647,"b":1})", kBound},
        {"at the bound", R"({"a":2147483646,"b":1})", kBound},
        {"huge texts", R"({"a":"9223372036854775807","b":"99999999999999999999999","c":"1"})", kBound},
        {"negative ones left out", R"({"a":-9223372036854775808,"b":-1,"c":5})", 5},
        {"negative huge text", R"({"a":"-99999999999999999999","b":"4"})", 4},
        {"texts read by their leading number", R"({"a":"12 条","b":"无","c":"3"})", 15},
        {"missing ones count nothing", R"({"a":null,"b":4})", 4},
        {"none", R"({})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationSpy left(QStringLiteral("_notice_push_left_side_news"));
        // Built as text rather than from a dictionary, so the huge numbers reach the parser just
        // as written. The single arg() fills both places, giving space 7 and the current space
        // equal counts.
        appDelegate.processMessagePushed(
            QStringLiteral(R"({"type":"unreads","7":%1,"42":%1})").arg(QString::fromUtf8(c.counts)));
        ASSERT_EQ(left.count(), 1);
        // A sum of zero leaves space 7 out here, although the full list checked below still holds
        // it as 0.
        const QVariantMap others = c.sum > 0 ? QVariantMap{{"7", c.sum}} : QVariantMap{};
        EXPECT_EQ(left.last().userInfo, others);
        EXPECT_EQ(UserDefaults::standard().objectForKey("unreads_qzs_7").toMap(), others);
        EXPECT_EQ(UserDefaults::standard().objectForKey("unreads_qz_all_7").toMap(),
                  (QVariantMap{{"7", c.sum}, {"42", c.sum}}));
    }
}

TEST_F(FrameDispatch, ChangesStoreTheUpdateTimeThatTheNextLoginSends)
{
    NotificationSpy changed(QStringLiteral("_notice_server_data_update_"));
    dispatch({{"type", "ischanged"}, {"ut", "99"}, {"map", QVariantMap{{"crm", 1}}}});
    // The time arrives as text and is read back as an integer, under a key that contains the
    // current space.
    EXPECT_EQ(AppDelegate::integerForKey(QStringLiteral("update_t-42-7")), 99);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last().userInfo, (QVariantMap{{"crm", 1}}));
    // Only the time is stored; the map of changes goes out with the notification and is not kept.
    EXPECT_EQ(UserDefaults::standard().objectForKey("unupdate_qz_all_7").toMap(), (QVariantMap{{"ut", "99"}}));

    // Back to the start, so that the session goes through a new login, which is when the stored
    // time is sent.
    AppDelegate::setImStatus(0);
    startLoggedIn();
    EXPECT_TRUE(backend.socketMessages().contains(QStringLiteral(R"({"type":"ischanged","t":"99"})")));
}

TEST_F(FrameDispatch, OnlyCallStateNoticesArePosted)
{
    NotificationSpy talk(QStringLiteral("_notice_app_talk_state_"));
    const QVariantMap data{{"type_detail", "talk_state"}, {"room", "5"}};
    // Only the first of the three frames qualifies. The second has another detail type and the
    // third has no data at all, which must be tolerated.
    dispatch({{"type", "notice"}, {"data", data}});
    dispatch({{"type", "notice"}, {"data", QVariantMap{{"type_detail", "other"}}}});
    dispatch({{"type", "notice"}});
    ASSERT_EQ(talk.count(), 1);
    EXPECT_EQ(talk.last().userInfo, (QVariantMap{{"data", data}}));
}

TEST_F(FrameDispatch, OtherFramesAndTextsDispatchNothing)
{
    NotificationSpy all({});
    // Covers texts that are no JSON, JSON that is no object, objects with no type or an unknown
    // one, and a message whose space id is a dictionary. The login reply is ignored too, because
    // status 5 is not waiting for one.
    for (const char* text : {"", "not json", "[1,2]", "{}", R"({"type":"extendttl"})", R"({"type":"login","success":1})",
                             R"({"type":"nobody"})", R"({"type":"msg","qzid":{"x":1}})"})
        appDelegate.processMessagePushed(QString::fromUtf8(text));
    EXPECT_TRUE(notices(all).isEmpty());
    EXPECT_EQ(AppDelegate::imStatus(), 5);
}

TEST_F(FrameDispatch, ALaunchFromAPushRemembersItsMessageAndOpensItOnce)
{
    // Set before the notification arrives, since the jump is prepared while it is handled.
    appDelegate.isBackground = true;
    const QVariantMap frame = message("42");
    // Inside the notification the frame is a JSON text under "data", not a nested dictionary.
    appDelegate.didReceiveRemoteNotification(
        {{"data", QString::fromUtf8(QJsonDocument::fromVariant(frame).toJson(QJsonDocument::Compact))}});
    EXPECT_EQ(appDelegate.needJump.loadRelaxed(), 1);
    EXPECT_TRUE(appDelegate.bActive);
    // The sender "9" is kept as "mid", and the whole frame goes along for whoever opens the
    // message.
    const QVariantMap record{{"type", "message"}, {"qzid", "42"}, {"mid", "9"}, {"data", frame}};
    EXPECT_EQ(appDelegate.jumpData, record);

    // A socket message afterwards leaves the record alone.
    startLoggedIn();
    // Sent by "3" and over the socket. Had it replaced the record, the user would land in a
    // different conversation from the one tapped.
    push(QStringLiteral(R"({"type":"msg","qzid":"42","u":"3","mt":"0","c":"x"})"));
    EXPECT_EQ(appDelegate.jumpData, record);

    NotificationSpy opened(QStringLiteral("_notice_push_open_"));
    // Three triggers in a row, but the pending jump is used up once, so a single open notification
    // is expected.
    appDelegate.swichSpace(QStringLiteral("42"));
    appDelegate.swichSpace(QStringLiteral("42"));
    appDelegate.processPush();
    ASSERT_EQ(opened.count(), 1);
    // The record travels as the notification's object, unlike the frame notices above, which use
    // the user info.
    EXPECT_EQ(opened.last().object.toMap(), record);
    EXPECT_EQ(appDelegate.needJump.loadRelaxed(), 0);
}

// A switch to a space ends the wait for a pushed message's space only when
// it is the account's own space by its whole id: ids are texts, so "0042"
// is not "42", and a space id that is no number (or none) matches no other.
TEST_F(FrameDispatch, ASwitchEndsThePushsJumpOnlyForTheWholeSameSpaceId)
{
    // The account held by the delegate itself, so changing its space id below changes what the
    // switch is compared with.
    const auto account = appDelegate.userModel();
    ASSERT_TRUE(account);
    // Read as numbers, "abc" and "xyz" would both be 0 and so match, as would an empty id and "0".
    // An empty own id matches nothing, not even another empty one.
    const struct {
        const char* own;
        const char* switched;
        bool ends;
    } cases[] = {
        {"42", "42", true},     {"42", "0042", false}, {"0042", "42", false}, {"42", "42abc", false},
        {"abc", "xyz", false},  {"abc", "abc", true},  {"", "", false},       {"", "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.own) + " / " + c.switched);
        account->setQz_id(QString::fromLatin1(c.own));
        // Armed again for each case, because a matching one before it has cleared the flag.
        appDelegate.needJump.storeRelaxed(1);
        appDelegate.swichSpace(QString::fromLatin1(c.switched));
        EXPECT_EQ(appDelegate.needJump.loadRelaxed() == 0, c.ends);
    }
}
