/*
 * Drives a websocket connection, and then the messenger session built on it, against a fake back
 * end, and judges both by the notifications they post and the frames the back end receives. The
 * connection reports its life as numbered status posts, and the session turns those into logins,
 * restarts and stops. Session tests run on a fake clock, so restart delays pass when a test
 * advances it, while socket traffic is real and needs the event loop pumped. Spies count from
 * their construction, so each is created before the step it watches.
 */
#include "FakeHold.h"
#include "ImSessionTest.h"

#include "foundation/DebugLog.h"
#include "foundation/Keychain.h"
#include "im/client/MessengerEvents.h"
#include "ui/UIApplication.h"

namespace {

// The posted object is the status number: 3 for an opened connection, 2 for a close, 1 for a
// failure and 4 for a refused send. A spy given a number counts that status alone; one given just
// the name counts them all.
const QString kStatus = QString::fromLatin1(Events::SocketStatusChanged::kName);

} // namespace

// --- The connection object --------------------------------------------------------------------

class SocketConnection : public ImClientTest {
protected:
    // Returns once both ends agree that the connection is up. The client's own status 3 is not
    // enough, because a test may push or close from the back end next, and that needs the server
    // side to hold the client already. The checks are EXPECT, since ASSERT can't be used in a
    // function that returns a value.
    std::unique_ptr<KPLWebSocketOperation> open()
    {
        auto socket = std::make_unique<KPLWebSocketOperation>(QUrl(backend.socketUrl()));
        NotificationSpy opened(kStatus, 3);
        socket->start();
        EXPECT_TRUE(opened.wait());
        EXPECT_TRUE(backend.waitForSocketClient());
        return socket;
    }
};

// One way for the server to close. The reason is a QString rather than a C string so that a null
// reason and an empty one can be separate rows.
struct CloseRow {
    const char* name;
    QString reason;
    QWebSocketProtocol::CloseCode code;
};

// Gives a failing row a readable name; without it googletest prints the raw bytes of the struct.
void PrintTo(const CloseRow& row, std::ostream* os) { *os << row.name; }

class SocketCloses : public SocketConnection, public ::testing::WithParamInterface<CloseRow> {};

TEST_P(SocketCloses, PostStatusTwoWithTheCodeAndTheReasonOrEmptyText)
{
    const CloseRow& row = GetParam();
    auto socket = open();
    // Created after open(), so the count covers the close alone.
    NotificationSpy closed(kStatus, 2);
    backend.closeSocket(row.reason, row.code);
    ASSERT_TRUE(closed.wait());
    EXPECT_EQ(closed.last().userInfo.value("code").toInt(), int(row.code));
    // QString treats null and empty as equal, so the row with a null reason accepts either in the
    // notification.
    EXPECT_EQ(closed.last().userInfo.value("reason").toString(), row.reason);
    EXPECT_TRUE(closed.last().onMainThread());
    EXPECT_TRUE(socket->isFinished());
    EXPECT_FALSE(socket->isExecuting());

    // The next send finds no open connection.
    NotificationSpy refused(kStatus, 4);
    // The refusal is posted from inside the call: the count is read on the next line without
    // running the event loop.
    socket->sendMessageBody(QStringLiteral("late"));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.last().userInfo.value("msg").toString(), QStringLiteral("late"));
    // Gives a second close post the time to arrive. The refusal above can't disturb the count, as
    // this spy counts status 2 and the refusal is a 4.
    pump(50);
    EXPECT_EQ(closed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Reasons, SocketCloses,
                         ::testing::Values(CloseRow{"WithReason", QStringLiteral("再见"), QWebSocketProtocol::CloseCodeNormal},
                                           CloseRow{"EmptyReason", QStringLiteral(""), QWebSocketProtocol::CloseCodeNormal},
                                           CloseRow{"NoReasonGoingAway", QString(), QWebSocketProtocol::CloseCodeGoingAway}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocketConnection, AFailureIsPostedOnceAndNothingAfterIt)
{
    auto socket = open();
    // Without a number this spy also sees a status 2, so a failure followed by a close would count
    // as two.
    NotificationSpy all(kStatus);
    backend.abortSocket();
    ASSERT_TRUE(all.wait());
    // A dropped connection can surface both as an error and as a disconnect. The first wait ends
    // at the first post; this one lets a second show itself.
    pump(100);
    ASSERT_EQ(all.count(), 1);
    // The status number is given twice, as the object and as "code" in the user info. Observers
    // may read either, so both have to stay the same.
    EXPECT_EQ(all.last().object.toInt(), 1);
    EXPECT_EQ(all.last().userInfo.value("code").toInt(), 1);
    EXPECT_TRUE(all.last().userInfo.value("error").isValid());
    EXPECT_TRUE(socket->error().has_value());
    EXPECT_TRUE(socket->isFinished());
}

TEST_F(SocketConnection, AConnectionThatNeverOpensFailsOnce)
{
    // A port nobody listens on.
    KPLWebSocketOperation socket(QUrl(QStringLiteral("ws://127.0.0.1:1")));
    NotificationSpy all(kStatus);
    socket.start();
    ASSERT_TRUE(all.wait());
    // The refused connection has already been reported here. Whatever the socket still signals
    // while it winds down must not become another post.
    pump(100);
    ASSERT_EQ(all.count(), 1);
    EXPECT_EQ(all.last().object.toInt(), 1);
}

TEST_F(SocketConnection, ASendBeforeTheOpeningIsRefusedWithTheText)
{
    KPLWebSocketOperation socket{QUrl(backend.socketUrl())};
    NotificationSpy refused(kStatus, 4);
    socket.start();
    // start() has merely begun to connect: the event loop hasn't run since, so the connection
    // can't be open yet and the send has to be refused at once.
    socket.sendMessageBody(QStringLiteral("{\"type\":\"unreads\"}"));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.last().userInfo.value("code").toInt(), 4);
    EXPECT_EQ(refused.last().userInfo.value("reason").toString(), QStringLiteral("服务器未连接，不能发送消息了"));
    EXPECT_EQ(refused.last().userInfo.value("msg").toString(), QStringLiteral("{\"type\":\"unreads\"}"));
    // Lets the connection come up after the refusal. The empty message list then shows that the
    // text was dropped and not queued for the opening; a caller that wants it sent has to send it
    // again, from "msg".
    backend.waitForSocketClient();
    pump(50);
    EXPECT_TRUE(backend.socketMessages().isEmpty());
}

TEST_F(SocketConnection, FramesAreRelayedWhileOpenAndSentWhenOpen)
{
    auto socket = open();
    NotificationSpy received(QString::fromLatin1(Events::SocketMessageReceived::kName));
    backend.pushFrame(QStringLiteral("{\"type\":\"ping\"}"));
    ASSERT_TRUE(received.wait());
    // The frame's text travels as the object of the notification, unparsed, and not in its user
    // info.
    EXPECT_EQ(received.last().object.toString(), QStringLiteral("{\"type\":\"ping\"}"));
    socket->sendMessageBody(QStringLiteral("hello"));
    ASSERT_TRUE(backend.waitForSocketMessages(1));
    EXPECT_EQ(backend.socketMessages().value(0), QStringLiteral("hello"));
}

TEST_F(SocketConnection, ACancelPostsNothingForItsClose)
{
    auto socket = open();
    NotificationSpy all(kStatus);
    socket->cancel();
    // Waits for the server to lose its client, so that the close has really happened before the
    // silence is checked.
    EXPECT_TRUE(pumpUntil([&] { return backend.socketClientCount() == 0; }));
    pump(50);
    EXPECT_EQ(all.count(), 0);
    // A send afterwards finds no connection.
    socket->sendMessageBody(QStringLiteral("x"));
    // The same spy goes from 0 to 1, which makes the refused send the sole status posted since the
    // cancel.
    ASSERT_EQ(all.count(), 1);
    EXPECT_EQ(all.last().object.toInt(), 4);
}

// --- The session -------------------------------------------------------------------------------

TEST_F(ImSessionTest, TheLoginFrameCarriesZerosForWhatIsNotStored)
{
    NotificationSpy starts(QStringLiteral("_notice_im_start_"));
    startAndOpen();
    // The frame is compared as text, so key order and spacing count: there is a space after the
    // commas up to "access_token" and none before "app_type". With no device token stored the
    // value is "0" plus the fixed "-3", and the missing user id is "0" as well.
    EXPECT_EQ(backend.socketMessages().value(0),
              QStringLiteral(R"({"u":"0", "s":"%1", "st":"%2", "to":"1", "type":"login", "access_token":"%3", )"
                             R"("device_token":"0-3","app_type":"2"})")
                  .arg(QString::fromLatin1(kSessionCode), QString::fromLatin1(kSocketCode),
                       QString::fromLatin1(kToken)));
    // Status 3 means connected but not yet accepted; an accepted login moves it to 5.
    EXPECT_EQ(AppDelegate::imStatus(), 3);
    EXPECT_EQ(starts.count(), 1);
    EXPECT_TRUE(appDelegate.isRun());
    pump(50);
    EXPECT_EQ(backend.socketMessages().size(), 1);
}

// --- Signing in: the session codes come with the messenger's initialisation.

class SessionAfterSignIn : public ImSessionTest {
protected:
    // The messenger's initialisation answers with these codes once the
    // returned hold is released.
    FakeHold* answerInit(const QString& sesscode, const QString& socketCode)
    {
        // The reply is registered here, but the hold keeps it back, so a test decides whether the
        // socket opens before or after the codes arrive.
        backend.onPost(imPath("im/im_init"),
                       FakeBackend::imReply(0, "",
                                            QJsonObject{{"sesscode", sesscode}, {"im_socket_code", socketCode},
                                                        {"im_uid", "55"}, {"qz_id", "42"}}));
        return backend.hold(imPath("im/im_init"));
    }
    // The root switch starts the session while the messages tab asks for
    // the initialisation.
    void signInStarts()
    {
        // Both callbacks are empty because the outcome is read from the login frames. Whichever of
        // the two calls gets its answer first, the session has to end up logged in with the new
        // codes.
        AImService::imInit([](const QVariant&) {}, [](const std::shared_ptr<ErrorModel>&) {});
        appDelegate.imStart();
    }
    // The default user id equals the "im_uid" in answerInit(). A login made with the stored codes,
    // before that answer, carries "0" instead.
    static QString loginFrame(const char* sesscode, const char* socketCode, const char* uid = "55")
    {
        return QStringLiteral(R"({"u":"%1", "s":"%2", "st":"%3", "to":"1", "type":"login", "access_token":"%4", )"
                              R"("device_token":"0-3","app_type":"2"})")
            .arg(QString::fromLatin1(uid), QString::fromLatin1(sesscode), QString::fromLatin1(socketCode),
                 QString::fromLatin1(kToken));
    }
    // Picks the logins out of everything received so far, in order of arrival. The closing quote
    // in the pattern keeps "logout" frames out.
    QStringList loginFrames() const
    {
        QStringList out;
        for (const QString& frame : backend.socketMessages())
            if (frame.contains(QStringLiteral("\"type\":\"login\"")))
                out.append(frame);
        return out;
    }
};

TEST_F(SessionAfterSignIn, TheFirstLoginFrameCarriesTheCodesOfTheInitialisationAndMessagesArrive)
{
    // A sign-in finds no session codes: a sign-out deleted them.
    AImService::forgetSessionSecrets();
    FakeHold* init = answerInit("SESS-new", "SOCK-new");
    signInStarts();
    ASSERT_TRUE(backend.waitForSocketClient());
    // The socket is open while the answer is still held, so the session has no codes to log in
    // with. It must wait for them: a login sent now would carry zeros and would be the first frame
    // found below.
    ASSERT_TRUE(pumpUntil([] { return AppDelegate::imStatus() == 3; }));
    ASSERT_TRUE(init->waitHeld());
    init->release();
    const std::optional<QString> first = backend.waitForSocketMessage(QStringLiteral("\"login\""));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, loginFrame("SESS-new", "SOCK-new"));
    EXPECT_EQ(loginFrames().size(), 1);

    // The service accepts it, and a message pushed then reaches the user.
    backend.pushFrame(QStringLiteral(R"({"type":"login","success":1})"));
    // The request for changes follows an accepted login, so seeing it proves that the session has
    // handled the acceptance. A message pushed earlier could be ignored, as messages are before a
    // login.
    ASSERT_TRUE(backend.waitForSocketMessage(QStringLiteral("ischanged")));
    NotificationSpy arrived(QStringLiteral("_notice_dialog_msg_new_"));
    push(QStringLiteral(R"({"type":"msg","qzid":"42","u":"9","mt":"0","c":"你好","tl":"周一鸣"})"));
    ASSERT_TRUE(arrived.wait());
    // The dialog is named after the sender, the "u" of the frame.
    EXPECT_EQ(arrived.last().userInfo.value("dialogid").toString(), QStringLiteral("9"));
    pump(50);
    EXPECT_EQ(loginFrames().size(), 1);
}

TEST_F(SessionAfterSignIn, ALoginRefusedWithOlderCodesIsSentAgainWithTheNewOnes)
{
    // The stored codes log in first: the initialisation's answer waits.
    FakeHold* init = answerInit("SESS-new", "SOCK-new");
    signInStarts();
    ASSERT_TRUE(backend.waitForSocketMessage(QStringLiteral("\"login\"")));
    // The stored codes are used at once, without waiting for the initialisation; "0" stands in for
    // the user id, which isn't stored yet.
    EXPECT_EQ(loginFrames().value(0), loginFrame(kSessionCode, kSocketCode, "0"));
    backend.pushFrame(QStringLiteral(R"({"type":"login","success":0})"));
    ASSERT_TRUE(init->waitHeld());
    init->release();
    // The new codes alone trigger this second login, over the same connection: nothing here closes
    // the socket or restarts the session.
    ASSERT_TRUE(pumpUntil([this] { return loginFrames().size() == 2; }));
    EXPECT_EQ(loginFrames().value(1), loginFrame("SESS-new", "SOCK-new"));
    backend.pushFrame(QStringLiteral(R"({"type":"login","success":1})"));
    ASSERT_TRUE(pumpUntil([] { return AppDelegate::imStatus() == 5; }));
    // The same codes again change nothing once logged in.
    AImService::initOk({{"sesscode", "SESS-new"}, {"im_socket_code", "SOCK-new"}, {"im_uid", "55"}});
    pump(50);
    EXPECT_EQ(loginFrames().size(), 2);
}

TEST_F(ImSessionTest, StoredCodesComeFromTheKeychainAndNeverReachTheLog)
{
    AImService::initOk({{"sesscode", "SESS-abcdef-123"}, {"im_socket_code", "SOCK-zyxwvu-987"}, {"im_uid", "55"},
                        {"qz_id", "42"}});
    UserDefaults::standard().setObject(QString::fromLatin1(AppDelegate::kDeviceTokenKey), QStringLiteral("dev1"));
    // The two codes must not land in the user defaults, while the user id, which is no secret,
    // does.
    EXPECT_FALSE(UserDefaults::standard().objectForKey("sesscode").isValid());
    EXPECT_FALSE(UserDefaults::standard().objectForKey("im_socket_code").isValid());
    EXPECT_EQ(UserDefaults::standard().objectForKey("im_uid").toString(), QStringLiteral("55"));
    // Drops what was logged so far, so the lines examined below come from the login.
    DebugLog::clearCaptured();

    startAndOpen();

    EXPECT_EQ(backend.socketMessages().value(0),
              QStringLiteral(R"({"u":"55", "s":"SESS-abcdef-123", "st":"SOCK-zyxwvu-987", "to":"1", "type":"login", )"
                             R"("access_token":"%1", "device_token":"dev1-3","app_type":"2"})")
                  .arg(QString::fromLatin1(kToken)));
    const QString log = DebugLog::capturedLines().join(u'\n');
    // Shows that the login was logged at all; otherwise the search for secrets would pass on an
    // empty log.
    EXPECT_TRUE(log.contains(QStringLiteral("imLogin:")));
    for (const char* secret : {"SESS-abcdef-123", "SOCK-zyxwvu-987", kToken})
        EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << secret;
}

TEST_F(ImSessionTest, TheSessionRecordKeepsItsCodesInTheKeychainAndLogoutDeletesThem)
{
    const QString service = QString::fromLatin1(AImService::kSessionService);
    AImService::initOk({{"sesscode", "S1"}, {"im_socket_code", "T1"}});
    EXPECT_EQ(Keychain::shared().item(service, "sesscode").value_or(""), QByteArray("S1"));
    // getValue() finds the code although it lives in the keychain, so callers needn't know where a
    // key is kept. For a missing code it gives "0", the same zero the login frame carries.
    EXPECT_EQ(AppDelegate::getValue("im_socket_code").toString(), QStringLiteral("T1"));
    // A record without a code deletes its item.
    AImService::initOk({{"sesscode", "S2"}});
    EXPECT_EQ(AppDelegate::getValue("sesscode").toString(), QStringLiteral("S2"));
    EXPECT_FALSE(Keychain::shared().item(service, "im_socket_code").has_value());
    EXPECT_EQ(AppDelegate::getValue("im_socket_code").toString(), QStringLiteral("0"));
    LoginService::logoutAccount();
    EXPECT_FALSE(Keychain::shared().item(service, "sesscode").has_value());
}

TEST_F(ImSessionTest, AnAcceptedLoginAsksForUnreadsAndChanges)
{
    NotificationSpy starts(QStringLiteral("_notice_im_start_"));
    // The key is extended with ids, "update_t" becoming "update_t-42-7", so each account keeps its
    // own time. The 1234 stored here comes back as "t" in the request for changes.
    AppDelegate::setInteger(1234, appDelegate.updateKeyString(QStringLiteral("update_t")));
    startAndOpen();
    // Removes the login frame, so the two requests are the first entries in the log.
    backend.clearLog();
    backend.pushFrame(QStringLiteral(R"({"type":"login","success":1})"));
    ASSERT_TRUE(backend.waitForSocketMessages(2));
    EXPECT_EQ(backend.socketMessages(),
              (QStringList{R"({"type":"unreads"})", R"({"type":"ischanged","t":"1234"})"}));
    EXPECT_EQ(AppDelegate::imStatus(), 5);
    // The start notice is posted twice: when the session starts and again when the login is
    // accepted.
    EXPECT_EQ(starts.count(), 2);
    EXPECT_EQ(appDelegate.updateKeyString("update_t"), QStringLiteral("update_t-42-7"));
}

TEST_F(ImSessionTest, ARefusedLoginKeepsStatusThreeAndIgnoresMessages)
{
    startAndOpen();
    backend.clearLog();
    NotificationSpy updates(QString::fromLatin1(Events::MessagesUpdated::kName));
    push(QStringLiteral(R"({"type":"login","success":0})"));
    push(QStringLiteral(R"({"type":"msg","qzid":"42","u":"9","mt":"0","c":"hi"})"));
    // Even a ping stays unanswered until a login is accepted; a pong here would show up in the
    // message list.
    push(QStringLiteral(R"({"type":"ping"})"));
    pump(50);
    EXPECT_EQ(AppDelegate::imStatus(), 3);
    EXPECT_TRUE(backend.socketMessages().isEmpty());
    EXPECT_EQ(updates.count(), 0);
}

TEST_F(ImSessionTest, PingIsAnsweredWithTheVersionTagAnUpdateReplaces)
{
    startLoggedIn();
    backend.clearLog();
    push(QStringLiteral(R"({"type":"ping"})"));
    ASSERT_TRUE(backend.waitForSocketMessages(1));
    EXPECT_EQ(backend.socketMessages().value(0), QStringLiteral(R"({"type":"pong","vercode":"2-2.1.0-2-2"})"));
    NotificationSpy announced(QStringLiteral("_notice_new_version_"));
    // push() has the frame handled by the time it returns, which the direct checks below rely on;
    // after backend.pushFrame() a test has to wait. The "newver" text replaces the tag whole, so
    // the next pong says "2-2.2.0-2", with no part of the old "2-2.1.0-2-2" kept.
    push(QStringLiteral(R"({"type":"update","newver":"2-2.2.0-2"})"));
    EXPECT_EQ(announced.count(), 1);
    EXPECT_TRUE(appDelegate.hasNewVersion);
    push(QStringLiteral(R"({"type":"ping"})"));
    ASSERT_TRUE(backend.waitForSocketMessages(2));
    EXPECT_EQ(backend.socketMessages().value(1), QStringLiteral(R"({"type":"pong","vercode":"2-2.2.0-2"})"));
    // Before any push notification no version alert shows.
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(ImSessionTest, ResigningActiveSendsTheLogoutFrameBeforeStopping)
{
    startLoggedIn();
    backend.clearLog();
    NotificationSpy stops(QStringLiteral("_notice_im_stop_"));
    UIApplication::sharedApplication().simulate(UIApplication::LifeCycleEvent::WillResignActive);
    // The frame has to be on its way before the socket closes, or the server would never see the
    // logout.
    ASSERT_TRUE(backend.waitForSocketMessages(1));
    EXPECT_EQ(backend.socketMessages().value(0), QStringLiteral(R"({"type":"logout"})"));
    EXPECT_EQ(stops.count(), 1);
    EXPECT_FALSE(appDelegate.isRun());
    EXPECT_TRUE(pumpUntil([&] { return backend.socketClientCount() == 0; }));
    pump(50);
    // The session closed this connection itself, so the close must not be taken for a lost one and
    // schedule a restart.
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(ImSessionTest, ResigningWhileNotConnectedRestartsNothing)
{
    appDelegate.imStart();
    // Comes before the event loop has run, so the socket is still connecting. Stopping it in that
    // state must not count as a failure that calls for a restart.
    UIApplication::sharedApplication().simulate(UIApplication::LifeCycleEvent::WillResignActive);
    pump(100);
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_FALSE(appDelegate.isRun());
}

TEST_F(ImSessionTest, ClosesReconnectWithADoublingDelayThatALoginResets)
{
    NotificationSpy starts(QStringLiteral("_notice_im_start_"));
    startAndOpen();
    // The wait doubles after each close and is capped at 60 seconds: after 32 the next would be
    // 64, so it becomes 60 and stays there. Reopening alone doesn't reset it, since no login is
    // accepted inside the loop.
    const QList<double> delays{1, 2, 4, 8, 16, 32, 60, 60};
    for (double delay : delays) {
        SCOPED_TRACE(delay);
        const int before = starts.count();
        backend.closeSocket(QStringLiteral("bye"));
        ASSERT_TRUE(pumpUntil([&] { return appDelegate.restartPending(); }));
        EXPECT_EQ(AppDelegate::imStatus(), 2);
        // Stops just short of the due time, so a restart that comes early fails here and one that
        // comes late fails after the last 0.01.
        clock.advance(delay - 0.01);
        EXPECT_EQ(starts.count(), before);
        clock.advance(0.01);
        EXPECT_EQ(starts.count(), before + 1);
        // Both sides must see the new connection before the next round, as closeSocket() needs a
        // client to close and the session must be back at 3.
        ASSERT_TRUE(backend.waitForSocketClient());
        ASSERT_TRUE(pumpUntil([] { return AppDelegate::imStatus() == 3; }));
    }
    // A login resets the delay to one second.
    backend.pushFrame(QStringLiteral(R"({"type":"login","success":1})"));
    ASSERT_TRUE(pumpUntil([] { return AppDelegate::imStatus() == 5; }));
    backend.closeSocket();
    ASSERT_TRUE(pumpUntil([&] { return appDelegate.restartPending(); }));
    const int before = starts.count();
    clock.advance(1);
    EXPECT_EQ(starts.count(), before + 1);
}

TEST_F(ImSessionTest, ARefusedFrameDuringAPendingRestartChangesNothing)
{
    startAndOpen();
    backend.closeSocket(QStringLiteral("bye"));
    ASSERT_TRUE(pumpUntil([&] { return appDelegate.restartPending(); }));
    ASSERT_EQ(clock.pendingCount(), 1);
    // Restarting with the observer still there: a refused frame posts 4.
    NotificationCenter::defaultCenter().post(kStatus, 4, {{"code", 4}, {"reason", "x"}, {"msg", "y"}});
    EXPECT_EQ(clock.pendingCount(), 1);
    // The delay is doubled as soon as a restart is scheduled, so it already reads 2 while the
    // pending restart is due after 1. A refused frame taken for another close would double it
    // again to 4.
    EXPECT_DOUBLE_EQ(appDelegate.restartDelay(), 2);
    // The first restart still comes after one second.
    NotificationSpy starts(QStringLiteral("_notice_im_start_"));
    clock.advance(1);
    EXPECT_EQ(starts.count(), 1);
}

TEST_F(ImSessionTest, AStopCancelsThePendingRestart)
{
    startAndOpen();
    backend.closeSocket(QStringLiteral("bye"));
    ASSERT_TRUE(pumpUntil([&] { return appDelegate.restartPending(); }));
    appDelegate.imStop();
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(ImSessionTest, WithoutATokenNothingStartsNorIsPosted)
{
    LoginService::logoutAccount();
    ASSERT_TRUE(LoginService::getToken().isEmpty());
    // An empty name listens to all notifications. It is created after the logout, so what the
    // logout posts is left out.
    NotificationSpy all({});
    appDelegate.imStart();
    // Becoming active is the second way into a start, so it has to respect the missing token too.
    UIApplication::sharedApplication().simulate(UIApplication::LifeCycleEvent::DidBecomeActive);
    pump(100);
    EXPECT_FALSE(appDelegate.isRun());
    EXPECT_EQ(appDelegate.websocket(), nullptr);
    EXPECT_EQ(backend.socketClientCount(), 0);
    for (const auto& entry : all.entries())
        EXPECT_FALSE(entry.name.startsWith(QStringLiteral("_notice_im_"))) << entry.name.toStdString();
}

// A frame past the limit closes the connection before it is read whole, and
// the session reconnects as after any close; a large frame under the limit
// is handled, logged as an excerpt, and stores only what is read of it.
TEST_F(ImSessionTest, AFrameOverTheLimitClosesAndReconnectsALargeOneIsLoggedAsAnExcerpt)
{
    startLoggedIn();
    const QString filler(600 * 1024, u'x');
    DebugLog::clearCaptured();
    NotificationSpy left(QStringLiteral("_notice_push_left_side_news"));
    // The secret has a space and a semicolon in front of its tail. Masking that stopped at either
    // would leave the tail in the log, and the tail is what the loop below looks for. Under "8"
    // the value of "a" is kept and the long note dropped, giving {"8": 2}.
    push(QStringLiteral(R"({"type":"unreads","sesscode":"S 1;IM-SECRET-77","8":{"a":2,"note":"%1"}})").arg(filler));
    ASSERT_EQ(left.count(), 1);
    EXPECT_EQ(left.last().userInfo, (QVariantMap{{"8", 2}}));
    EXPECT_EQ(UserDefaults::standard().objectForKey("unreads_qz_all_7").toMap(), (QVariantMap{{"8", 2}}));
    for (const QString& line : DebugLog::capturedLines()) {
        // The 200 leaves room for what the log puts around the excerpt.
        EXPECT_LT(line.size(), DebugLog::kExcerptBytes + 200);
        EXPECT_FALSE(line.contains(QStringLiteral("IM-SECRET-77"))) << line.left(300).toStdString();
    }

    NotificationSpy frames(QString::fromLatin1(Events::SocketMessageReceived::kName));
    NotificationSpy statuses(kStatus);
    NotificationSpy starts(QStringLiteral("_notice_im_start_"));
    // One past the limit. The filler is ASCII, so characters and bytes are the same number.
    const QString tooLarge(int(KPLWebSocketOperation::kMaxIncomingBytes) + 1, u'y');
    // Forgets the earlier login, so the one awaited at the end can come from the new connection
    // alone.
    backend.clearLog();
    ASSERT_EQ(backend.pushFrame(tooLarge), 1);
    ASSERT_TRUE(pumpUntil([&] { return appDelegate.restartPending(); }));
    EXPECT_EQ(frames.count(), 0);
    ASSERT_EQ(statuses.count(), 1);
    EXPECT_EQ(statuses.last().object.toInt(), 2);
    EXPECT_EQ(statuses.last().userInfo.value("code").toInt(), int(QWebSocketProtocol::CloseCodeTooMuchData));
    // One second is enough because the accepted login in startLoggedIn() left the delay at its
    // first step.
    clock.advance(1);
    EXPECT_EQ(starts.count(), 1);
    ASSERT_TRUE(backend.waitForSocketMessage(QStringLiteral("\"login\"")));
}
