// The conversation screen: opening, the row model, history paging, time
// groups, pushed messages, back and settings, frames.
#include "ChatTest.h"

#include "foundation/NotificationCenter.h"
#include "im/chat/MessageSettingViewController.h"
#include "im/chat/UIMessageTableViewCells.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/UINavigationBar.h"

#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>

namespace {

using ChatDialog = ChatTest;

// The tests listen for this notice, which the screen sends out. Three shapes of it are checked
// below: one without a payload after the read mark, one with count -1 and key "clear" when a
// conversation's count is dropped, and one carrying a message's text after a page has loaded.
const QString kMsgUpdate = QStringLiteral("_notice_msg_update_");
// This one runs the other way: the tests post it to stand for an arriving push, and the screen
// reacts when its type and dialogid fit.
const QString kDialogNew = QStringLiteral("_notice_dialog_msg_new_");

// Both ids are turned down before anything is sent, so neither the initialisation nor the history
// request may show up in the log. The tip is looked up after the screen has gone, so it has to
// outlive the screen that raised it.
TEST_F(ChatDialog, RefusedConversationsTipAndLeaveWithoutAsking)
{
    struct Case {
        const char* name;
        const char* id;
        const char* tip;
    };
    const QList<Case> cases{{"own id", "7", "不能和自己聊"}, {"empty id", "", "用户不在此空间内，无法进行聊天"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openUser(QString::fromUtf8(c.id));
        EXPECT_TRUE(pumpUntil([this] { return top() == rootScreen && settled(); }));
        EXPECT_NE(driver.findByText(QString::fromUtf8(c.tip)), nullptr);
        EXPECT_EQ(requestsTo("im/initwin"), 0);
        EXPECT_EQ(requestsTo("im/getChatMsg"), 0);
        // Since a tip stays up after its screen closes, it is cleared here; otherwise it would
        // still be showing while the next case runs.
        UIPresenter::sharePresenter().dismissAllForTesting();
    }
}

// History is asked for only once im/initwin has succeeded. With that request failing, the screen
// leaves by itself and im/getChatMsg is never sent.
TEST_F(ChatDialog, AFailedInitialisationShowsItsDescriptionAndCloses)
{
    im.setFailing(QStringLiteral("im/initwin"), true);
    openUser(QStringLiteral("1024"));
    EXPECT_TRUE(pumpUntil([this] { return top() == rootScreen && settled(); }));
    EXPECT_NE(driver.findByText(QStringLiteral("失败")), nullptr);
    EXPECT_EQ(requestsTo("im/getChatMsg"), 0);
}

// The read mark and the first page hang on hasNewMessage, which the setup callback sets along with
// the team's name and id. The flag must be down again afterwards.
TEST_F(ChatDialog, UnreadMessagesSendTheReadMarkThenLoadTheNewestPage)
{
    personMessage("1024", false, 0, "你好", kStart);
    NotificationSpy updates(kMsgUpdate);
    auto* chat = open([](UIMessageDialogViewController* c) {
        c->initGroupDialog(QStringLiteral("销售一部"), QStringLiteral("31"));
        c->hasNewMessage = true;
    });
    EXPECT_EQ(chat->vc(), QStringLiteral("vc-g_31"));
    // The same team goes by two spellings: im/initwin takes the prefixed g_31, while the read mark
    // below takes the bare 31 and tells the kind apart through ftype 1.
    EXPECT_EQ(lastField("im/initwin", "fid"), QStringLiteral("g_31"));
    ASSERT_EQ(requestsTo("im/upnoreadmsg"), 1);
    // No single messages are named in the read mark; fid and ftype alone say which conversation is
    // meant.
    EXPECT_EQ(lastField("im/upnoreadmsg", "ids"), QString());
    EXPECT_EQ(lastField("im/upnoreadmsg", "fid"), QStringLiteral("31"));
    EXPECT_EQ(lastField("im/upnoreadmsg", "ftype"), QStringLiteral("1"));
    EXPECT_FALSE(chat->hasNewMessage);
    // Several updates may have been posted by now, some with a payload, so the loop looks for at
    // least one bare notice instead of relying on its position.
    bool bare = false;
    for (const auto& n : updates.entries())
        bare = bare || n.userInfo.isEmpty();
    EXPECT_TRUE(bare);
    ASSERT_EQ(requestsTo("im/getChatMsg"), 1);
    // With unread messages the page is asked for as start 0 and a positive 26. An empty database
    // without the flag asks from the other end, with the largest id and -26, as the next test
    // shows.
    EXPECT_EQ(lastField("im/getChatMsg", "start"), QStringLiteral("0"));
    EXPECT_EQ(lastField("im/getChatMsg", "num"), QStringLiteral("26"));
}

// With nothing stored there is no id to start from, so the request starts at the largest 64-bit
// value and the negative num asks for the 26 messages below it. The same form with a real id,
// start 114 and num -26, fetches older messages on a pull-down.
TEST_F(ChatDialog, AnEmptyDatabaseAsksForTheNewestMessages)
{
    personMessage("1024", false, 0, "你好", kStart);
    auto* chat = openUser(QStringLiteral("1024"));
    ASSERT_GE(requestsTo("im/getChatMsg"), 1);
    // The first request is the one examined, because the count above allows further ones to follow
    // it.
    const RecordedRequest first = backend.requestsTo(im.path("im/getChatMsg")).first();
    EXPECT_EQ(first.field("start").value_or(QString()), QStringLiteral("9223372036854775807"));
    EXPECT_EQ(first.field("num").value_or(QString()), QStringLiteral("-26"));
    EXPECT_EQ(first.field("include_self").value_or(QString()), QStringLiteral("1"));
    // The fallback "absent" separates a missing field from an empty one: keywords has to be sent
    // even though it has no text.
    EXPECT_EQ(first.field("keywords").value_or(QStringLiteral("absent")), QString());
    EXPECT_EQ(first.field("ftype").value_or(QString()), QStringLiteral("0"));
    EXPECT_EQ(first.field("fid").value_or(QString()), QStringLiteral("1024"));
    EXPECT_EQ(mids(chat), QStringList{QStringLiteral("100")});
}

// The screen is given the send time the message centre knows, and the newest stored record is held
// against it. Only a strictly older record causes a fetch: stored kStart against kStart + 10 asks
// once, while kStart against kStart or kStart - 5 asks nobody.
TEST_F(ChatDialog, StoredRecordsOlderThanTheCentreKnowsAreFetched)
{
    struct Case {
        const char* name;
        qint64 screenSendtime;
        int fetches;
    };
    const QList<Case> cases{{"stored below", kStart + 10, 1}, {"stored equal", kStart, 0}, {"stored above", kStart - 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The largest possible marker lies above every id, so record 50 is stored without a sign
        // of missing older messages. Such a sign could cause a request of its own and blur what
        // the send time decides.
        DBUtil::sharedDB()->saveMessage({QVariantMap{{"id", "50"}, {"uid", "1024"}, {"fid", "7"}, {"ftype", "0"},
                                                     {"mtype", "0"}, {"msg", "旧消息"},
                                                     {"sendtime", QString::number(kStart)}}},
                                        0, std::numeric_limits<qint64>::max());
        // The count below is exact, so requests of the previous case must be gone before the
        // screen opens.
        backend.clearLog();
        open([&](UIMessageDialogViewController* chat) {
            chat->initUserDialog(QStringLiteral("王五"), QStringLiteral("1024"));
            chat->sendtime = QString::number(c.screenSendtime);
        });
        EXPECT_EQ(requestsTo("im/getChatMsg"), c.fetches);
        navigation()->popToRootViewController(false);
        settle();
    }
}

TEST_F(ChatDialog, RowsChooseTheirClassByKindSideAndConversation)
{
    struct Case {
        int mtype;
        bool own;
        // The objects typeid refers to last until the program ends, so a case can hold plain
        // references to them.
        const std::type_info& person;
        const std::type_info& group;
    };
    using RightText = UIMessageTableViewCellRightText;
    using RightImage = UIMessageTableViewCellRightImage;
    // Own messages use the same right-hand class in both conversations; only the other side's have
    // a separate group class. Kind 3 shares the image cells with 1, kind 7 shares the text cells
    // with 0, and kinds 254 and 255 ignore both side and conversation.
    const QList<Case> cases{
        {0, true, typeid(RightText), typeid(RightText)},
        {0, false, typeid(UIMessageTableViewCellLeftText), typeid(UIMessageTableViewCellGroupLeftText)},
        {1, true, typeid(RightImage), typeid(RightImage)},
        {1, false, typeid(UIMessageTableViewCellLeftImage), typeid(UIMessageTableViewCellGroupLeftImage)},
        {2, true, typeid(UIMessageTableViewCellRightVoice), typeid(UIMessageTableViewCellRightVoice)},
        {2, false, typeid(UIMessageTableViewCellLeftVoice), typeid(UIMessageTableViewCellGroupLeftVoice)},
        {3, true, typeid(RightImage), typeid(RightImage)},
        {3, false, typeid(UIMessageTableViewCellLeftImage), typeid(UIMessageTableViewCellGroupLeftImage)},
        {4, true, typeid(UIMessageTableViewCellRightFile), typeid(UIMessageTableViewCellRightFile)},
        {4, false, typeid(UIMessageTableViewCellLeftFile), typeid(UIMessageTableViewCellGroupLeftFile)},
        {5, true, typeid(UIMessageTableViewCellRightLocation), typeid(UIMessageTableViewCellRightLocation)},
        {5, false, typeid(UIMessageTableViewCellLeftLocation), typeid(UIMessageTableViewCellGroupLeftLocation)},
        {7, true, typeid(RightText), typeid(RightText)},
        {7, false, typeid(UIMessageTableViewCellLeftText), typeid(UIMessageTableViewCellGroupLeftText)},
        {254, true, typeid(EmptyTableViewCell), typeid(EmptyTableViewCell)},
        {254, false, typeid(EmptyTableViewCell), typeid(EmptyTableViewCell)},
        {255, true, typeid(UIMessageTableViewCellSystem), typeid(UIMessageTableViewCellSystem)},
        {255, false, typeid(UIMessageTableViewCellSystem), typeid(UIMessageTableViewCellSystem)},
    };
    // The discussion is the user's and 王五's.
    im.addDiscussion({.id = "9", .name = "项目讨论", .creator = "1024", .members = {"7", "1024"}});
    for (const bool group : {false, true}) {
        auto* chat = open([group](UIMessageDialogViewController* c) {
            if (group)
                c->initDiscussionDialog(QStringLiteral("项目讨论"), QStringLiteral("9"));
            else
                c->initUserDialog(QStringLiteral("王五"), QStringLiteral("1024"));
        });
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(group).arg(c.mtype).arg(c.own).toStdString());
            // The record is never added to the conversation; it only feeds identifierFor. Sender 7
            // is the signed-in user, which makes the message an own one.
            auto record = BaseModel::withContent<IMMessageModel>(
                QVariantMap{{"uid", c.own ? "7" : "1024"}, {"mtype", QString::number(c.mtype)}, {"msg", "x"}});
            // A dequeued cell belongs to whoever asked for it until it is handed to
            // the table; this test never hands it over, so it frees it.
            std::unique_ptr<UITableViewCell> cell(
                chat->dialogTableView()->dequeueReusableCellWithIdentifier(chat->identifierFor(record)));
            ASSERT_NE(cell.get(), nullptr);
            // typeid compares the exact class, where a cast would also accept a subclass. It
            // dereferences the cell, so the null check has to come first.
            EXPECT_TRUE(typeid(*cell) == (group ? c.group : c.person));
            // Kind 254 still takes up a row in the table, so its height has to be 0 for it to stay
            // out of sight.
            if (c.mtype == 254) {
                EXPECT_EQ(record->calcHeight(), 0);
            }
        }
        navigation()->popToRootViewController(false);
        settle();
    }
}

// Without messages the table still reports one row, a placeholder filling the whole view, so a row
// count of 1 doesn't prove that a message exists.
TEST_F(ChatDialog, AnEmptyConversationShowsOneRowAsTallAsTheView)
{
    auto* chat = openUser(QStringLiteral("1024"));
    UITableView* table = chat->dialogTableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath(0, 0)).height(), chat->view()->bounds().height());
    ScreenDriver::screenshot(QStringLiteral("chat_empty.png"));
}

TEST_F(ChatDialog, AFullServerPageMarksItsOldestMessageAndPullDownFollowsTheMarker)
{
    // 40 messages: the first page is the newest 26, ids 139 down to 114.
    for (int i = 0; i < 40; ++i)
        personMessage("1024", i % 2 == 0, 0, QStringLiteral("消息%1").arg(i), kStart + i * 60);
    // Opening loads the first page only. The list runs newest first, so first() is 139 and last()
    // is 114, since 139 - 26 + 1 = 114.
    auto* chat = openUser(QStringLiteral("1024"));
    ASSERT_EQ(chat->messages().size(), 26);
    EXPECT_EQ(BaseModel::textValue(chat->messages().first()->mid()), QStringLiteral("139"));
    EXPECT_EQ(BaseModel::textValue(chat->messages().last()->mid()), QStringLiteral("114"));
    // The start was the newest possible id with marker 0: the stored 114 carries it.
    const QVariantList stored = DBUtil::sharedDB()->loadHistoryMessage(115, 1024, 7, 0, 0, 1);
    // Reading below 115 with a limit of 1 can only return 114, the record at the lower edge of the
    // page.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().toMap().value("moreid").toString(), QStringLiteral("0"));
    // The shown oldest record carries the marker too.
    EXPECT_EQ(BaseModel::textValue(chat->messages().last()->moreid()), QStringLiteral("0"));

    // The spy and the cleared log start after the first page, so what follows counts the pull-down
    // alone.
    NotificationSpy updates(kMsgUpdate);
    backend.clearLog();
    chat->loadMoreData();
    settle();
    ASSERT_EQ(requestsTo("im/getChatMsg"), 1);
    // The marker on 114 says that the server may hold older messages, so the pull-down goes to the
    // server and starts from that id.
    EXPECT_EQ(lastField("im/getChatMsg", "start"), QStringLiteral("114"));
    EXPECT_EQ(lastField("im/getChatMsg", "num"), QStringLiteral("-26"));
    // A short page (14 older) leaves no marker: the database continues.
    ASSERT_EQ(chat->messages().size(), 40);
    EXPECT_EQ(BaseModel::textValue(chat->messages().last()->mid()), QStringLiteral("100"));
    // Index 25 is message 114, the last one of the first page. Its marker went from 0 to -1
    // because the messages below it are now stored.
    EXPECT_EQ(BaseModel::textValue(chat->messages().at(25)->moreid()), QStringLiteral("-1"));
    ASSERT_GE(updates.count(), 1);
    const QVariantMap payload = updates.entries().last().userInfo;
    EXPECT_EQ(payload.value("type").toString(), QStringLiteral("msg"));
    EXPECT_EQ(payload.value("count").toInt(), 0);
    EXPECT_EQ(payload.value("dialogid").toString(), QStringLiteral("1024"));
    // The notice describes the newest message of the page just fetched, not of the conversation:
    // ids 113 down to 100 came in, and 113 is 消息13.
    EXPECT_EQ(payload.value("content").toString(), QStringLiteral("消息13"));
    EXPECT_EQ(payload.value("name").toString(), QStringLiteral("王五"));

    // Everything is stored now: a pull-down reads the database and asks nobody.
    backend.clearLog();
    chat->loadMoreData();
    settle();
    EXPECT_EQ(requestsTo("im/getChatMsg"), 0);
}

TEST_F(ChatDialog, AMarkerAboveTheStartIsKeptOnlyForAFullPage)
{
    // A full page of 26 below 500 with marker 470 marks its oldest message
    // (474) because 474 > 470; a marker of 480 is not written.
    struct Case {
        qint64 marker;
        const char* moreid;
    };
    // The comparison is strict and uses the page's oldest id. 474 > 470 leaves a stretch below the
    // page that may be missing, so 470 is written; 474 > 480 is false, as the page already reaches
    // below the marker, and -1 stays.
    const QList<Case> cases{{470, "470"}, {480, "-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        QVariantList page;
        for (int id = 499; id >= 474; --id)
            page.append(QVariantMap{{"id", QString::number(id)}, {"uid", "1024"}, {"fid", "7"}, {"ftype", "0"},
                                    {"mtype", "0"}, {"msg", "m"}, {"sendtime", "1"}});
        // The arguments after the page are the id it was asked from and the marker. Both cases
        // save the same ids into one database, so the -1 of the second also shows that the 470
        // left by the first is gone.
        DBUtil::sharedDB()->saveMessage(page, 500, c.marker);
        const QVariantList stored = DBUtil::sharedDB()->loadHistoryMessage(475, 1024, 7, 0, 0, 5);
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored.first().toMap().value("moreid").toString(), QString::fromLatin1(c.moreid));
    }
}

// One loading flag guards loadData and loadMoreData alike. Calls made while it is set are dropped,
// not queued, and it has to fall after success and failure, or the screen could never load again.
TEST_F(ChatDialog, ARequestWhileOneRunsIsDroppedAndAFailureKeepsTheList)
{
    personMessage("1024", false, 0, "你好", kStart);
    auto* chat = openUser(QStringLiteral("1024"));
    ASSERT_EQ(chat->messages().size(), 1);
    backend.clearLog();
    FakeHold* page = backend.hold(im.path("im/getChatMsg"));
    chat->loadData();
    // Waiting until the back end holds the request makes sure that the first load is really under
    // way when the next two calls come.
    ASSERT_TRUE(page->waitHeld());
    chat->loadData();
    chat->loadMoreData();
    page->release();
    settle();
    // One request in total: the release does not bring the two dropped calls back.
    EXPECT_EQ(requestsTo("im/getChatMsg"), 1);
    EXPECT_FALSE(chat->isLoadingData());

    // A failed load must leave no trace: the flag falls, the old row stays, no update is announced
    // and the wait view is closed.
    im.setFailing(QStringLiteral("im/getChatMsg"), true);
    NotificationSpy updates(kMsgUpdate);
    chat->loadData();
    settle();
    EXPECT_FALSE(chat->isLoadingData());
    EXPECT_EQ(mids(chat), QStringList{QStringLiteral("100")});
    EXPECT_EQ(updates.count(), 0);
    EXPECT_FALSE(WaitViewUtil::sharedWaitView()->isShowing());
}

// The oldest message shows its time, and a later one does so only when more than 300 seconds have
// passed. Exactly 300 is still hidden; the third, at 601, lies 301 after the second and 601 after
// the first, so it is shown either way.
TEST_F(ChatDialog, MessagesGroupByFiveMinutesFromTheOlderSide)
{
    personMessage("1024", false, 0, "一", kStart);
    personMessage("1024", false, 0, "二", kStart + 300);
    personMessage("1024", false, 0, "三", kStart + 601);
    auto* chat = openUser(QStringLiteral("1024"));
    const auto records = chat->messages();
    ASSERT_EQ(records.size(), 3);
    // Newest first: t+601 shown, t+300 hidden, t shown.
    EXPECT_FALSE(records.at(0)->hideTime());
    EXPECT_TRUE(records.at(1)->hideTime());
    EXPECT_FALSE(records.at(2)->hideTime());

    // None of these indexes may regroup anything: 0, -1 and, with three records, 4. The middle
    // record is set to visible by hand first, because a regrouping would hide it again and give
    // itself away.
    for (const qsizetype index : {qsizetype(0), qsizetype(-1), records.size() + 1}) {
        SCOPED_TRACE(index);
        records.at(1)->setHideTime(false);
        chat->processDateGroupFromIndex(index);
        EXPECT_FALSE(records.at(1)->hideTime());
    }
    ScreenDriver::screenshot(QStringLiteral("chat_time_groups.png"));
}

TEST_F(ChatDialog, APushForThisConversationClearsItsCountAndFetches)
{
    auto* chat = openUser(QStringLiteral("1024"));
    // The message is added after the screen has opened and loaded, so only a fetch set off by the
    // notice can bring it in.
    personMessage("1024", false, 0, "新消息", kStart);
    struct Case {
        const char* name;
        QVariantMap notice;
        bool fetched;
    };
    // The order matters: the two ignored notices come first, while the message is still unfetched,
    // and the accepted one comes last.
    const QList<Case> cases{
        {"other dialog", {{"type", "msg"}, {"dialogid", "2048"}}, false},
        {"no type", {{"dialogid", "1024"}}, false},
        {"this dialog", {{"type", "msg"}, {"dialogid", "1024"}, {"count", 1}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationSpy updates(kMsgUpdate);
        backend.clearLog();
        NotificationCenter::defaultCenter().post(kDialogNew, QVariant(), c.notice);
        settle();
        EXPECT_EQ(requestsTo("im/getChatMsg") > 0, c.fetched);
        if (!c.fetched) {
            EXPECT_EQ(updates.count(), 0);
            continue;
        }
        ASSERT_GE(updates.count(), 1);
        // The clearing notice has to be the first update, ahead of those the fetch may post. Its
        // count is -1 whatever count the push carried, here 1.
        EXPECT_EQ(updates.entries().first().userInfo,
                  (QVariantMap{{"type", "msg"}, {"count", -1}, {"dialogid", "1024"}, {"key", "clear"}}));
        EXPECT_EQ(mids(chat).size(), 1);
    }
}

// Both open screens hear the notice, but only the one whose dialogid matches remembers it. Coming
// back into view is what turns that memory into a fetch.
TEST_F(ChatDialog, APushWhileCoveredIsFetchedWhenShownAgain)
{
    auto* chat = openUser(QStringLiteral("1024"));
    // Another conversation covers it, gets its own notice, and closes.
    auto* other = openUser(QStringLiteral("2048"), QStringLiteral("赵六"));
    personMessage("1024", false, 0, "新消息", kStart);
    NotificationCenter::defaultCenter().post(kDialogNew, QVariant(), {{"type", "msg"}, {"dialogid", "1024"}});
    EXPECT_TRUE(chat->haveNewMsg());
    EXPECT_FALSE(other->haveNewMsg());
    // Clearing the log after the notice means that the requests counted below were made by
    // uncovering the screen.
    backend.clearLog();
    navigation()->popViewController(false);
    settle();
    EXPECT_GE(requestsTo("im/getChatMsg"), 1);
    EXPECT_EQ(lastField("im/getChatMsg", "fid"), QStringLiteral("1024"));
    EXPECT_EQ(mids(chat).size(), 1);
}

// Two conversations lie on top of each other, and going back from the upper one must skip the
// lower one and land on the root.
TEST_F(ChatDialog, BackAnnouncesAndReturnsToTheRoot)
{
    openUser(QStringLiteral("1024"));
    openUser(QStringLiteral("2048"), QStringLiteral("赵六"));
    NotificationSpy back(QStringLiteral("backMessageViewController"));
    NotificationSpy updates(kMsgUpdate);
    auto* chat = qobject_cast<UIMessageDialogViewController*>(top());
    ASSERT_NE(chat, nullptr);
    chat->backLast();
    EXPECT_TRUE(pumpUntil([this] { return top() == rootScreen && settled(); }));
    // Runs the pending deferred deletions, so the counts below also include anything the closed
    // screens post while being destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(back.count(), 1);
    bool cleared = false;
    // Other updates may be posted on the way out, so the clearing notice for 2048, the
    // conversation that was left, is searched for among them all.
    for (const auto& n : updates.entries())
        cleared = cleared
                  || n.userInfo == QVariantMap{{"type", "msg"}, {"count", -1}, {"dialogid", "2048"}, {"key", "clear"}};
    EXPECT_TRUE(cleared);
}

TEST_F(ChatDialog, SettingsOpenWithTheConversationsInputs)
{
    struct Case {
        const char* name;
        std::function<void(UIMessageDialogViewController*)> init;
        qint64 type;
        // Three states are told apart: false for a person, true for a discussion the user created,
        // and no value at all for a team.
        std::optional<bool> creator;
    };
    // The discussion has id 7, the same as the user's own. The refusal of one's own id concerns
    // chats with a person, so this one opens normally.
    const QList<Case> cases{
        {"person", [](auto* c) { c->initUserDialog(QStringLiteral("王五"), QStringLiteral("1024")); }, 0, false},
        {"team", [](auto* c) { c->initGroupDialog(QStringLiteral("销售一部"), QStringLiteral("31")); }, 1, std::nullopt},
        {"discussion", [](auto* c) { c->initDiscussionDialog(QStringLiteral("项目讨论"), QStringLiteral("7")); }, 2,
         true},
    };
    // The discussion is the user's own, with 王五.
    im.addDiscussion({.id = "7", .name = "项目讨论", .creator = "7", .members = {"7", "1024"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* chat = open(c.init);
        chat->buttonAction();
        settle();
        auto* settings = qobject_cast<MessageSettingViewController*>(top());
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->Id, chat->fid());
        EXPECT_EQ(settings->showname, chat->dialogTitle());
        EXPECT_EQ(settings->type, c.type);
        EXPECT_EQ(settings->isCreator, c.creator);
        navigation()->popToRootViewController(false);
        settle();
    }
}

TEST_F(ChatDialog, UnderATranslucentBarTheFirstRowStartsBelowItAndTheBarEndsAtTheBottom)
{
    for (int i = 0; i < 3; ++i)
        personMessage("1024", i == 1, 0, QStringLiteral("第%1条").arg(i), kStart + i * 400);
    auto* chat = openUser(QStringLiteral("1024"));
    // The rest only means something under a translucent bar, where the table may reach beneath the
    // bar and its content inset has to keep the first row clear.
    ASSERT_TRUE(navigation()->navigationBar()->isTranslucent());
    UITableView* table = chat->dialogTableView();
    // Scrolls to the very top, which with an inset is a negative offset: an inset of 64 gives -64.
    table->setContentOffset(QPointF(0, -table->contentInset().top()));
    const QRectF first = table->rectForRowAtIndexPath(IndexPath(0, 0));
    // A null target converts to window coordinates. The row's place on screen is then the table's
    // top plus the row's top minus the scroll offset; a table at 0 with offset -64 puts the first
    // row at 0 + 0 + 64 = 64.
    const double tableTop = table->superview()->convertPointToView(table->frame().topLeft(), nullptr).y();
    EXPECT_GE(tableTop + first.top() - table->contentOffset().y(), 64);
    const QRectF bar = chat->messageToolbar()->frame();
    EXPECT_EQ(chat->view()->convertPointToView(QPointF(0, bar.bottom()), nullptr).y(), 568);
    EXPECT_EQ(table->frame().bottom(), bar.top());
    ScreenDriver::screenshot(QStringLiteral("chat_person.png"));
}

} // namespace
