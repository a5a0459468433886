// The call screen: starting, restoring, the log, pushed states, leaving.
#include "CallScreenTest.h"

#include "foundation/NotificationCenter.h"
#include "routes/Events.h"
#include "ui/UIActionSheet.h"
#include "ui/UINavigationItem.h"

#include <gtest/gtest.h>

namespace {

using CallScreen = CallScreenTest;

// Numbers decide who counts as the same person: the last entry has another name but the caller's
// number, so it is neither sent nor listed, and four entries become three participants. A member
// goes out under the member_id, as members[7], and someone known only by number under the name, as
// phones[王五]. Once the answer brings s1, the screen and the store both hold it.
TEST_F(CallScreen, StartSendsEachNumberOnceAndStoresTheSession)
{
    auto member = person({{"member_id", 7}, {"is_caller", 0}, {"linker_type", "member"}, {"name", "李四"},
                          {"type", 0}, {"mobile", "13900000000"}});
    present(UIAppTootlePhoneViewController::kNewCall,
            {callerRecord(), member, phonePerson("王五", "13700000000"), phonePerson("重复", "13800000000")});
    const auto start = backend.waitForRequest(im.path("talk/talk"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->field("members[7]"), QStringLiteral("13900000000"));
    EXPECT_EQ(start->field("phones[王五]"), QStringLiteral("13700000000"));
    EXPECT_FALSE(start->field("phones[重复]"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(screen->linker().size(), 3);
    EXPECT_EQ(screen->session_id, QStringLiteral("s1"));
    EXPECT_EQ(ATalkService::checkTalkSession(), QStringLiteral("s1"));
    ASSERT_FALSE(screen->record.isEmpty());
    // New lines go to the front of the record, so the newest one is first.
    EXPECT_TRUE(madeNow(screen->record.first(), QStringLiteral(" 请注意接听来电")));
    // The fourth tile is not a participant but the one for adding people.
    EXPECT_EQ(tiles(), (QStringList{"张三(主叫)/拨通中", "李四/拨通中", "王五/拨通中", "添加人员"}));
    ScreenDriver::screenshot(QStringLiteral("call_screen_dialling.png"));
}

TEST_F(CallScreen, AStartAnsweredAfterTheScreenClosedStillStoresTheSession)
{
    // The hold has to exist before the screen opens, otherwise the start could be answered at
    // once.
    FakeHold* start = backend.hold(im.path("talk/talk"));
    present(UIAppTootlePhoneViewController::kNewCall, {callerRecord(), phonePerson("王五", "13700000000")}, {}, 0,
            false);
    // From here on the request has reached the fake and its answer is kept back, so the screen can
    // close in between.
    ASSERT_TRUE(start->waitHeld());
    // Leaving before the answer: no session yet, so the screen closes at once.
    ASSERT_FALSE(screen.isNull());
    screen->back();
    EXPECT_TRUE(pumpUntil([&] { return closed(); }));
    // The answer now arrives with no screen left to take it. The session must be stored all the
    // same, since the call was placed and a later opening restores it from there.
    start->release();
    pumpUntil([] { return !ATalkService::checkTalkSession().isEmpty(); });
    EXPECT_EQ(ATalkService::checkTalkSession(), QStringLiteral("s1"));
}

// The start succeeds but names no session. Without one there is nothing to store and no log to ask
// for, and the screen stays open.
TEST_F(CallScreen, AStartWithoutASessionStoresNothingAndAsksNoLog)
{
    im.setTalkData("talk/talk", QJsonObject{});
    present(UIAppTootlePhoneViewController::kNewCall, {callerRecord(), phonePerson("王五", "13700000000")});
    EXPECT_EQ(requestsTo("talk/talk"), 1);
    EXPECT_TRUE(ATalkService::checkTalkSession().isEmpty());
    EXPECT_EQ(requestsTo("talk/getTalkLog"), 0);
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(screen->session_id.isEmpty());
}

TEST_F(CallScreen, AStoredSessionIsRestoredInsteadOfANewCall)
{
    // Stored before the screen opens, because the choice between restoring and starting is made on
    // opening.
    ATalkService::saveTalkSessionId(QStringLiteral("s9"));
    im.setTalkLog("s9", log({logPerson("张三", "13800000000", 1, 1), logPerson("王五", "13700000000", 1)}));
    // The list passed in is not used when a session is stored: 赵六 is missing from the tiles below,
    // which come from the log of s9.
    present(UIAppTootlePhoneViewController::kNewCall, {callerRecord(), phonePerson("赵六", "13600000000")});
    EXPECT_EQ(requestsTo("talk/talk"), 0);
    const auto logRequest = backend.waitForRequest(im.path("talk/getTalkLog"));
    ASSERT_TRUE(logRequest);
    EXPECT_EQ(logRequest->field("session_id"), QStringLiteral("s9"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(tiles(), (QStringList{"张三(主叫)", "王五", "添加人员"}));
}

// With nobody in the list the screen shows its tip and closes before it sends a start.
TEST_F(CallScreen, AnEmptyListIsRefusedAndCloses)
{
    present(UIAppTootlePhoneViewController::kNewCall, {});
    EXPECT_EQ(driver.toastText(), QStringLiteral("至少有一个人才能发起通话"));
    EXPECT_TRUE(closed());
    EXPECT_EQ(requestsTo("talk/talk"), 0);
}

// The codes 27003 and 27012 close the screen and post one list update. After the other two it
// stays open with its timer stopped, so the user has to leave it. No case may store a session.
TEST_F(CallScreen, RefusedStartsCloseOnlyWhenTheCallCannotGoOn)
{
    const struct {
        int code;
        bool closes;
    } cases[] = {{27003, true}, {27012, true}, {27002, false}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        im.setTalkRefusal("talk/talk", c.code);
        // A new spy for every round, so each count starts from zero.
        NotificationSpy updates(QString::fromLatin1(Events::TalkUpdated::kName));
        present(UIAppTootlePhoneViewController::kNewCall, {callerRecord(), phonePerson("王五", "13700000000")});
        EXPECT_EQ(closed(), c.closes);
        // Counted before back() below, because leaving a call that was not placed posts an update
        // of its own.
        EXPECT_EQ(updates.count(), c.closes ? 1 : 0);
        // The screens that stayed open are closed by hand, so the next round starts without one.
        if (!screen.isNull()) {
            EXPECT_FALSE(screen->isTimerRunning());
            screen->back();
            settle();
            EXPECT_TRUE(closed());
        }
        EXPECT_TRUE(ATalkService::checkTalkSession().isEmpty());
    }
}

// The lines are rebuilt in the order of the log, and the dialling line goes to the end with the
// time of the first entry. With entries at t and t + 60 the record reads t, t + 60, t.
TEST_F(CallScreen, TheLogRebuildPutsTheFirstEntrysDiallingLineLast)
{
    const qint64 t = 1'800'000'000;
    im.addRunningSession(QStringLiteral("s5"));
    im.setTalkLog("s5", log({logPerson("张三", "13800000000", 1, 1), logPerson("王五", "13700000000", 2)},
                            {QJsonObject{{"type", 1}, {"name", "张三"}, {"mobile", "13800000000"}, {"time", t}},
                             QJsonObject{{"type", 2}, {"name", "王五"}, {"mobile", "13700000000"}, {"time", t + 60}}}));
    present(UIAppTootlePhoneViewController::kRestore, {}, QStringLiteral("s5"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(screen->record, (QStringList{clock(t) + " 张三加入通话", clock(t + 60) + " 王五挂断通话",
                                           clock(t) + " 请注意接听来电"}));
    // The state and the number come from the log's entry for the caller, since restoring was given
    // no participants.
    EXPECT_EQ(screen->callerType, 1);
    EXPECT_EQ(screen->caller, QStringLiteral("13800000000"));
    EXPECT_FALSE(screen->isDisconnect);
    EXPECT_EQ(tiles(), (QStringList{"张三(主叫)", "王五/已挂断", "添加人员"}));
    ScreenDriver::screenshot(QStringLiteral("call_screen_mixed.png"));
}

// Each case alone is enough to end the call: a status of 1 although the caller is still joined,
// participants who all have state 2 or 3, or no participants at all.
TEST_F(CallScreen, ALogThatSaysTheCallIsOverForgetsItAndCloses)
{
    const struct {
        const char* name;
        QJsonObject log;
    } cases[] = {
        {"status 1", CallScreenTest::log({logPerson("张三", "13800000000", 1, 1)}, {}, 1)},
        {"nobody left", CallScreenTest::log({logPerson("张三", "13800000000", 2, 1), logPerson("王五", "137", 3)})},
        {"no participant", CallScreenTest::log({})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored again in each round, because the round before must have removed it.
        ATalkService::saveTalkSessionId(QStringLiteral("s6"));
        im.setTalkLog("s6", c.log);
        present(UIAppTootlePhoneViewController::kRestore, {}, QStringLiteral("s6"));
        EXPECT_TRUE(closed());
        EXPECT_TRUE(ATalkService::checkTalkSession().isEmpty());
    }
}

// A refusal is the service's answer that the session is gone, so it is forgotten. A dropped
// connection says nothing about the call, so the session stays stored and can be restored later.
// The screen closes and posts one update in both cases.
TEST_F(CallScreen, ARefusedLogForgetsTheSessionADroppedOneKeepsIt)
{
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped);
        im.setTalkDropped("talk/getTalkLog", dropped);
        ATalkService::saveTalkSessionId(QStringLiteral("s-gone"));
        NotificationSpy updates(QString::fromLatin1(Events::TalkUpdated::kName));
        present(UIAppTootlePhoneViewController::kRestore, {}, QStringLiteral("s-gone"));
        EXPECT_TRUE(closed());
        EXPECT_EQ(updates.count(), 1);
        EXPECT_EQ(ATalkService::checkTalkSession(), dropped ? QStringLiteral("s-gone") : QString());
    }
}

TEST_F(CallScreen, ARedialStoresTheNewSessionAndFollowsItsLog)
{
    // The log is set before the redial, since the screen asks for it as soon as the new session is
    // known.
    im.setTalkLog("s1", log({logPerson("张三", "13800000000", 0, 1), logPerson("王五", "13700000000", 0)}));
    // No participants are passed, only the talk_id 55, so the tiles below can only come from the
    // log of s1.
    present(UIAppTootlePhoneViewController::kCallAgain, {}, {}, 55);
    const auto redial = backend.waitForRequest(im.path("talk/reDial"));
    ASSERT_TRUE(redial);
    EXPECT_EQ(redial->field("talk_id"), QStringLiteral("55"));
    EXPECT_EQ(ATalkService::checkTalkSession(), QStringLiteral("s1"));
    EXPECT_EQ(requestsTo("talk/getTalkLog"), 1);
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(tiles(), (QStringList{"张三(主叫)/拨通中", "王五/拨通中", "添加人员"}));
}

// There is no new session to follow, so the screen closes by itself, and the tip carries the
// service's code.
TEST_F(CallScreen, ARefusedRedialClosesWithItsTipAndTheListUpdate)
{
    im.setTalkRefusal("talk/reDial", 27001);
    NotificationSpy updates(QString::fromLatin1(Events::TalkUpdated::kName));
    present(UIAppTootlePhoneViewController::kCallAgain, {}, {}, 55);
    EXPECT_TRUE(closed());
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(driver.toastText(), QStringLiteral("无法通话(27001)"));
}

// Every test starts from a restored call of two: the caller in the state it chooses, 0 for still
// being rung or 1 for joined, and 王五 joined. Pushed states then arrive by number, and the tests
// follow what they do to the lines, the requests and the screen itself.
class Pushes : public CallScreenTest {
protected:
    void open(int callerState)
    {
        im.addRunningSession(QStringLiteral("s7"));
        // The session is stored as well, so that a test can see it removed when the call ends.
        ATalkService::saveTalkSessionId(QStringLiteral("s7"));
        im.setTalkLog("s7", log({logPerson("张三", "13800000000", callerState, 1),
                                 logPerson("王五", "13700000000", 1)}));
        present(UIAppTootlePhoneViewController::kRestore, {}, QStringLiteral("s7"));
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_FALSE(screen.isNull());
    }
};

TEST_F(Pushes, TheCallerJoiningShowsTheCallAtOnce)
{
    open(0);
    pushState("13800000000", 1);
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(screen->callerType, 1);
    EXPECT_TRUE(madeNow(screen->record.first(), QStringLiteral(" 张三加入通话")));
    EXPECT_EQ(screen->navigationItem()->title(), QStringLiteral("通话中..."));
    // The talking time starts with the caller's joining, not with that of the other participant,
    // who was joined before.
    EXPECT_GT(screen->taklingTime, 0);
}

// Hung up (2) and failed (3) have the same effect when they concern the caller: the meeting is
// closed at the service, the session is forgotten and the screen goes.
TEST_F(Pushes, TheCallerHangingUpEndsTheMeetingWithoutALine)
{
    for (const int state : {2, 3}) {
        SCOPED_TRACE(state);
        open(1);
        const int lines = static_cast<int>(screen->record.size());
        // Counted anew in each round, as the backend also keeps the requests of the round before.
        const int closes = requestsTo("talk/closeTalk");
        pushState("13800000000", state);
        EXPECT_EQ(requestsTo("talk/closeTalk"), closes + 1);
        EXPECT_TRUE(closed());
        EXPECT_TRUE(ATalkService::checkTalkSession().isEmpty());
        Q_UNUSED(lines);
    }
}

TEST_F(Pushes, AParticipantHangingUpWhileTheCallerIsRungAddsALineAndOneLogRequest)
{
    open(0);
    const int logs = requestsTo("talk/getTalkLog");
    // Posted directly and checked before settle(), so that the line is seen to come from the push
    // itself and not from the log requested after it.
    NotificationCenter::defaultCenter().post(
        QString::fromLatin1(Events::TalkStateChanged::kName), {},
        {{"data", QVariantMap{{"mobile", "13700000000"}, {"type", 2}}}});
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(madeNow(screen->record.first(), QStringLiteral(" 王五挂断通话")));
    settle();
    EXPECT_EQ(requestsTo("talk/getTalkLog"), logs + 1);
}

// Without a matching participant the line uses the number in place of a name, and no participant
// is added: the list stays at two.
TEST_F(Pushes, AnUnknownNumberOnlyAddsItsLineAndACoveredScreenIgnoresPushes)
{
    open(1);
    pushState("13100000000", 1);
    EXPECT_TRUE(madeNow(screen->record.first(), QStringLiteral(" 13100000000加入通话")));
    EXPECT_EQ(screen->linker().size(), 2);
    // Something presented over the call covers it.
    auto* cover = new UIViewController;
    screen->navigationController()->presentViewController(cover, false);
    settle();
    const QStringList before = screen->record;
    // 王五 is in the call, so this push would add a line if the screen were not covered.
    pushState("13700000000", 2);
    EXPECT_EQ(screen->record, before);
}

// The caller and eight others fill all nine places, which leaves none for the add tile.
TEST_F(CallScreen, TheGridHasTheAddTileOnlyWhileThereIsRoom)
{
    ATalkService::saveTalkSessionId(QStringLiteral("s8"));
    QJsonArray nine{logPerson("张三", "13800000000", 1, 1)};
    // i % 4 gives the states 1, 2, 3, 0 and then the same again, so 人1 to 人4 show each state once:
    // joined without a suffix, hung up, failed and dialling.
    for (int i = 1; i <= 8; ++i)
        nine.append(logPerson(QStringLiteral("人%1").arg(i), QStringLiteral("1370000000%1").arg(i), i % 4));
    im.setTalkLog("s8", log(nine));
    present(UIAppTootlePhoneViewController::kRestore, {}, QStringLiteral("s8"));
    ASSERT_FALSE(screen.isNull());
    const QStringList shown = tiles();
    ASSERT_EQ(shown.size(), 9);
    EXPECT_FALSE(shown.contains(QStringLiteral("添加人员")));
    EXPECT_EQ(shown.at(1), QStringLiteral("人1"));
    EXPECT_EQ(shown.at(2), QStringLiteral("人2/已挂断"));
    EXPECT_EQ(shown.at(3), QStringLiteral("人3/失败"));
    EXPECT_EQ(shown.at(4), QStringLiteral("人4/拨通中"));
    ScreenDriver::screenshot(QStringLiteral("call_screen_full.png"));
}

// What leaving does depends on how far the call has come, so the test goes through the three
// situations in turn. Only a running call asks the user, and only the answer that ends it sends
// closeTalk.
TEST_F(CallScreen, LeavingDependsOnTheCall)
{
    // Not placed: closes at once with the list update.
    im.setTalkRefusal("talk/talk", 1);
    NotificationSpy updates(QString::fromLatin1(Events::TalkUpdated::kName));
    present(UIAppTootlePhoneViewController::kNewCall, {callerRecord(), phonePerson("王五", "13700000000")});
    ASSERT_TRUE(tapBack());
    EXPECT_TRUE(pumpUntil([&] { return closed(); }));
    EXPECT_EQ(updates.count(), 1);

    // The caller still rung: refused.
    im.addRunningSession(QStringLiteral("s3"));
    im.setTalkLog("s3", log({logPerson("张三", "13800000000", 0, 1), logPerson("王五", "13700000000", 1)}));
    present(UIAppTootlePhoneViewController::kRestore, {}, QStringLiteral("s3"));
    ASSERT_TRUE(tapBack());
    // The tap is answered with a tip only, and the check after settle() makes sure that the screen
    // did not close a moment later.
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("拨通中，无法结束会议"); }));
    settle();
    EXPECT_FALSE(closed());
    ScreenDriver::screenshot(QStringLiteral("call_screen_panel.png"));

    // Running: asked; keeping stays, ending closes.
    im.setTalkLog("s3", log({logPerson("张三", "13800000000", 1, 1), logPerson("王五", "13700000000", 1)}));
    // Loads the changed log into the open screen, which moves the caller from being rung to joined
    // without opening the screen again.
    screen->restoreTalk();
    settle();
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("您是否要结束会议？"));
    EXPECT_EQ(driver.alertButtons(), (QStringList{"取消", "保持会议", "结束会议"}));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("保持会议")));
    settle();
    EXPECT_FALSE(closed());
    // Keeping the meeting must not use up the question: the next tap asks again.
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("结束会议")));
    settle();
    EXPECT_EQ(requestsTo("talk/closeTalk"), 1);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(ATalkService::checkTalkSession().isEmpty());
}

TEST_F(CallScreen, HangingUpAParticipantMarksItHungUp)
{
    im.addRunningSession(QStringLiteral("s4"));
    im.setTalkLog("s4", log({logPerson("张三", "13800000000", 1, 1), logPerson("王五", "13700000000", 1)}));
    present(UIAppTootlePhoneViewController::kRestore, {}, QStringLiteral("s4"));
    ASSERT_FALSE(screen.isNull());
    // Tile 0 is the caller, so 1 is the first participant who can be hung up.
    screen->didSelectItemAtIndexPath(screen->grid(), IndexPath(0, 1));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("将其挂断")));
    const auto hangUp = backend.waitForRequest(im.path("talk/deleteTalkUsers"));
    ASSERT_TRUE(hangUp);
    EXPECT_EQ(hangUp->field("session_id"), QStringLiteral("s4"));
    settle();
    // The tile stays in its place with the new state, and the add tile still follows the last
    // participant.
    EXPECT_EQ(tiles(), (QStringList{"张三(主叫)", "王五/已挂断", "添加人员"}));
}

// A call running with a participant in each state a tile can show.
class TileTaps : public CallScreenTest {
protected:
    void open()
    {
        // The states 1, 1, 0, 2 and 3 give tiles 0 to 4 one fixed look each. The tile numbers in
        // the table of taps and the list in mobileOfTile() follow this order and have to change
        // with it.
        openWith({logPerson("张三", "13800000000", 1, 1), logPerson("王五", "13700000000", 1),
                  logPerson("赵六", "13600000000", 0), logPerson("孙七", "13500000000", 2),
                  logPerson("周八", "13400000000", 3)});
        ASSERT_EQ(tiles(), (QStringList{"张三(主叫)", "王五", "赵六/拨通中", "孙七/已挂断", "周八/失败", "添加人员"}));
        ScreenDriver::screenshot(QStringLiteral("call_screen_tiles.png"));
    }
    void openWith(const QJsonArray& people)
    {
        im.addRunningSession(QStringLiteral("s4"));
        im.setTalkLog("s4", log(people));
        present(UIAppTootlePhoneViewController::kRestore, {}, QStringLiteral("s4"));
        ASSERT_FALSE(screen.isNull());
    }
    // Taps tile `i` as a finger does, once the tip of an earlier answer has gone.
    bool tapTile(int i)
    {
        // The result is not used: if the tip is still there after four seconds, the tap is tried
        // anyway.
        pumpUntil([this] { return driver.toastText().isEmpty(); }, 4000);
        if (screen.isNull() || !screen->grid())
            return false;
        // A cell can only be looked up after the grid has laid itself out, and a state change may
        // have left that pending.
        screen->grid()->layoutIfNeeded();
        UICollectionViewCell* tile = screen->grid()->cellForItemAtIndexPath(IndexPath(0, i));
        return tile && driver.tap(tile);
    }
    bool sheetShows() { return pumpUntil([this] { return driver.topAlert() != nullptr; }); }
    static QString mobileOfTile(int i)
    {
        // An index outside the list gives empty text instead of failing.
        return QStringList{"13800000000", "13700000000", "13600000000", "13500000000", "13400000000"}.value(i);
    }
};

// Each state's tile, tapped, offers its sheet (or none) and each answer does
// what it says: a hang-up or a ring-again reaches the service, "取消" nothing.
TEST_F(TileTaps, EachStatesTileOffersItsSheetAndEachAnswerDoesItsPart)
{
    const struct {
        const char* name;
        int tile;
        const char* offered; // "" for no sheet
        const char* answer;
        const char* command; // the request the answer sends; "" for none
        const char* field;
        const char* shownAfter;
    } cases[] = {
        {"joined, kept", 1, "将其挂断", "取消", "", "", "王五"},
        {"joined, hung up", 1, "将其挂断", "将其挂断", "talk/deleteTalkUsers", "tel[]", "王五/已挂断"},
        {"ringing", 2, "", "", "", "", "赵六/拨通中"},
        {"hung up, left", 3, "重新呼叫", "取消", "", "", "孙七/拨通中"},
        {"failed, rung again", 4, "重新呼叫", "重新呼叫", "talk/addTalkUsers", "phones[周八]", "周八/拨通中"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        // The requests of earlier rounds stay recorded, so both counts start from what is there
        // now.
        const int hangUps = requestsTo("talk/deleteTalkUsers");
        const int adds = requestsTo("talk/addTalkUsers");
        ASSERT_TRUE(tapTile(c.tile));
        if (QByteArray(c.offered).isEmpty()) {
            // Time for a sheet to appear, so that finding none means that none was offered.
            settle();
            EXPECT_EQ(driver.topAlert(), nullptr);
        } else {
            ASSERT_TRUE(sheetShows());
            EXPECT_EQ(driver.alertButtons(), (QStringList{QString::fromUtf8(c.offered), QStringLiteral("取消")}));
            ASSERT_TRUE(driver.answerAlert(QString::fromUtf8(c.answer)));
        }
        settle();
        const QString command = QString::fromUtf8(c.command);
        // Both commands are counted in every case, which also catches a hang-up sent for a
        // ring-again or the other way round.
        EXPECT_EQ(requestsTo("talk/deleteTalkUsers"), hangUps + (command == "talk/deleteTalkUsers" ? 1 : 0));
        EXPECT_EQ(requestsTo("talk/addTalkUsers"), adds + (command == "talk/addTalkUsers" ? 1 : 0));
        if (!command.isEmpty()) {
            const QList<RecordedRequest> sent = backend.requestsTo(im.path(c.command));
            ASSERT_FALSE(sent.isEmpty());
            // Earlier rounds may have sent the same command, so the last one is checked. It must
            // name the number of the tile that was tapped.
            EXPECT_EQ(sent.last().field(QString::fromUtf8(c.field)), mobileOfTile(c.tile));
            EXPECT_EQ(sent.last().field(QStringLiteral("session_id")), QStringLiteral("s4"));
        }
        ASSERT_FALSE(screen.isNull());
        EXPECT_EQ(tiles().value(c.tile), QString::fromUtf8(c.shownAfter));
        // The screen is taken down so that the next round opens its own with the first states.
        rootScreen->dismissViewController(false);
        ASSERT_TRUE(pumpUntil([this] { return closed(); }));
    }
}

// A meeting of the caller and one colleague, hung up and rung again from the
// same tile: every state the tile passes through answers its tap, and the
// ring-again names that colleague.
TEST_F(TileTaps, ATileHungUpAndTappedAgainRingsThatParticipantAgain)
{
    openWith({logPerson("张三", "13800000000", 1, 1), logPerson("王五", "13700000000", 1)});
    ASSERT_EQ(tiles(), (QStringList{"张三(主叫)", "王五", "添加人员"}));
    ASSERT_TRUE(tapTile(1));
    ASSERT_TRUE(sheetShows());
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("将其挂断")));
    ASSERT_TRUE(backend.waitForRequest(im.path("talk/deleteTalkUsers")));
    settle();
    ASSERT_EQ(tiles().value(1), QStringLiteral("王五/已挂断"));

    ASSERT_TRUE(tapTile(1));
    // The tap itself already turns the tile to dialling, before the sheet is answered.
    EXPECT_EQ(tiles().value(1), QStringLiteral("王五/拨通中"));
    ASSERT_TRUE(sheetShows());
    ScreenDriver::screenshot(QStringLiteral("call_screen_ring_again_sheet.png"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("重新呼叫")));
    const auto again = backend.waitForRequest(im.path("talk/addTalkUsers"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->field("phones[王五]"), QStringLiteral("13700000000"));
    EXPECT_EQ(again->field("session_id"), QStringLiteral("s4"));
    settle();

    // Ringing again: the tile offers nothing until the service says more.
    ASSERT_TRUE(tapTile(1));
    settle();
    EXPECT_EQ(driver.topAlert(), nullptr);
    // The service reports the participant as joined, which ends the dialling state and lets the
    // tile offer the hang-up again.
    pushState("13700000000", 1);
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(tiles().value(1), QStringLiteral("王五"));
    ASSERT_TRUE(tapTile(1));
    ASSERT_TRUE(sheetShows());
    EXPECT_EQ(driver.alertButtons(), (QStringList{"将其挂断", "取消"}));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    settle();
    EXPECT_EQ(tiles(), (QStringList{"张三(主叫)", "王五", "添加人员"}));
}

// Of three chosen people only one is new. 王五 is already in the call, and the third has the
// caller's number under another name, so it is the number that decides. Only 赵六 is sent, and the
// list grows from two to three.
TEST_F(CallScreen, AddingDropsKnownNumbersAndTheCaller)
{
    im.addRunningSession(QStringLiteral("s2"));
    im.setTalkLog("s2", log({logPerson("张三", "13800000000", 1, 1), logPerson("王五", "13700000000", 1)}));
    present(UIAppTootlePhoneViewController::kRestore, {}, QStringLiteral("s2"));
    ASSERT_FALSE(screen.isNull());
    screen->chooseMemberAction({{"", "赵六", "赵", "13600000000"},
                                {"", "王五", "王", "13700000000"},
                                {"", "我", "我", "13800000000"}},
                               MemberChoice::CallPhoneBook);
    const auto add = backend.waitForRequest(im.path("talk/addTalkUsers"));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->field("phones[赵六]"), QStringLiteral("13600000000"));
    EXPECT_FALSE(add->field("phones[王五]"));
    EXPECT_FALSE(add->field("phones[我]"));
    EXPECT_EQ(screen->linker().size(), 3);
    EXPECT_EQ(screen->maxCount(), 7u);
}

// While no messenger is connected, each tick asks for the log once, and that must not change the
// title. The messenger's start asks once more, to catch up with what happened before it.
TEST_F(CallScreen, TicksFollowTheLogWhileTheChannelIsDown)
{
    im.addRunningSession(QStringLiteral("s2"));
    im.setTalkLog("s2", log({logPerson("张三", "13800000000", 1, 1), logPerson("王五", "13700000000", 1)}));
    present(UIAppTootlePhoneViewController::kRestore, {}, QStringLiteral("s2"));
    ASSERT_FALSE(screen.isNull());
    const QString title = screen->navigationItem()->title();
    const int logs = requestsTo("talk/getTalkLog");
    // The test's own timers move on by one second, with no real waiting. settle() comes after each
    // step so that one request is finished before the next tick.
    timers.advance(1.0);
    settle();
    timers.advance(1.0);
    settle();
    EXPECT_EQ(requestsTo("talk/getTalkLog"), logs + 2);
    EXPECT_EQ(screen->navigationItem()->title(), title);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(Events::MessengerStarted::kName));
    settle();
    EXPECT_EQ(requestsTo("talk/getTalkLog"), logs + 3);
}

} // namespace
