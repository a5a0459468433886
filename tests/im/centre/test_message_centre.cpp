// The message centre's recent conversations: counting, updates, opening,
// deleting and new chats.
#include "MessageCentreTest.h"
#include "ScreenDriverTables.h"

#include "composition/AppDelegate.h"
#include "foundation/NotificationCenter.h"
#include "im/centre/UIRecentlyTableViewCell.h"
#include "im/chat/UIMessageDialogViewController.h"
#include "im/client/AccountDataManager.h"
#include "im/client/MessengerEvents.h"
#include "im/client/SDMMessageCenterInfo.h"
#include "im/store/IMMessageModel.h"
#include "im/store/ProfileModel.h"
#include "pickers/ZQCompanyContactListController.h"
#include "records/ZQCustomerModel.h"
#include "routes/Events.h"
#include "server/TarnUserManager.h"
#include "shell/ZQNothingView.h"
#include "ui/RefreshFooter.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarController.h"
#include "ui/UITabBarItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UIWindow.h"

#include <QDateTime>
#include <QMap>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using MessageCentre = MessageCentreTest;

// Reads the total that the account data keeps, not the one announced in a notification. The two
// can be checked against each other this way.
qint64 badgeTotal() { return AccountDataManager::sharedManager().messageCenterInfo()->allImNewMessageCount(); }

QVariantMap storedRow(int id, int type)
{
    // Reads the database directly, past the screen, by id and type together. The same id can
    // belong to a person and to a discussion, so neither is enough alone. No match gives an empty
    // map.
    const QVariantList rows = DBUtil::sharedDB()->loadRecentMessageList(id, type);
    return rows.isEmpty() ? QVariantMap() : rows.first().toMap();
}

void postUpdate(const QVariantMap& payload)
{
    // The payload travels as the notification's user info and the sender stays empty. The tests
    // look at the results straight after the call, without pumping.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(Events::MessagesUpdated::kName),
                                             QVariant(), payload);
}

RecordPtr colleague(const char* id, const char* name)
{
    auto person = std::make_shared<ZQContactModel>();
    person->setID(QString::fromLatin1(id));
    person->setName(QString::fromUtf8(name));
    return person;
}

UIMessageDialogViewController* chatOnTop(UINavigationController* navigation)
{
    // Null when the top screen is something else, so the callers use the same call both to wait
    // for a chat and to show that none has opened.
    return qobject_cast<UIMessageDialogViewController*>(navigation->topViewController());
}

TEST_F(MessageCentre, MutedConversationsAreNotCounted)
{
    addConversation(conversation(5, 0, "李一", 2));
    addConversation(conversation(7, 2, "项目讨论", 4, "1"));
    // Listens from before the screen exists, so the count announced during its first load is
    // caught as well.
    NotificationSpy counts(QString::fromLatin1(Events::MessageCountChanged::kName));
    show();
    EXPECT_EQ(rowNames().size(), 2);
    // The muted discussion's 4 unread messages are left out and only the 2 of the other
    // conversation count, although both rows are listed.
    EXPECT_EQ(badgeTotal(), 2);
    ASSERT_GT(counts.count(), 0);
    EXPECT_EQ(counts.entries().last().userInfo.value("count").toString(), QStringLiteral("2"));
    ScreenDriver::screenshot(QStringLiteral("message_centre_list.png"));
}

TEST_F(MessageCentre, PinnedRowsComeFirstAndEveryKindOfRowIsDrawn)
{
    QJsonObject older = conversation(5, 0, "李一", 5);
    older["sendtime"] = "1700000000";
    addConversation(older);
    QJsonObject pinned = conversation(6, 1, "华东大区销售一部全体成员工作群（上海、杭州、南京）", 120);
    pinned["isTop"] = 1;
    // The oldest time of all four, so only the pin can bring this row to the top. The rest follow
    // by time, newest first: 60 seconds ago, 120 seconds ago, then the one from 1700000000.
    pinned["sendtime"] = "1600000000";
    pinned["atFlag"] = 1;
    pinned["msg"] = "请各位今天下班前把本周的客户拜访记录和下周计划都提交上来，谢谢大家配合";
    addConversation(pinned);
    QJsonObject muted = conversation(7, 2, "项目讨论", 3, "1");
    muted["sendtime"] = QString::number(QDateTime::currentSecsSinceEpoch() - 120);
    addConversation(muted);
    QJsonObject newest = conversation(8, 0, "王五", 42);
    newest["sendtime"] = QString::number(QDateTime::currentSecsSinceEpoch() - 60);
    addConversation(newest);
    show();
    EXPECT_EQ(rowNames(), (QStringList{"华东大区销售一部全体成员工作群（上海、杭州、南京）", "王五", "项目讨论", "李一"}));
    // 5, 120 and 42 make 167. The 3 of the muted discussion are missing, while the pinned group
    // counts in full.
    EXPECT_EQ(badgeTotal(), 167);
    ScreenDriver::screenshot(QStringLiteral("message_centre_kinds_of_rows.png"));
}

TEST_F(MessageCentre, AnEmptyListAnnouncesNothing)
{
    show();
    // Created after show(), so announcements from the first load are not counted and only the
    // direct re-read below is judged.
    NotificationSpy counts(QString::fromLatin1(Events::MessageCountChanged::kName));
    centre->IMLoadDBData();
    EXPECT_EQ(counts.count(), 0);
    EXPECT_TRUE(rowNames().isEmpty());
    ScreenDriver::screenshot(QStringLiteral("message_centre_empty.png"));
}

TEST_F(MessageCentre, MessagePayloadsUpdateTheMatchingRow)
{
    // Each row names a payload and what the stored conversation should hold afterwards: the digest
    // shown in the list and the number of unread messages.
    struct Case {
        const char* name;
        QVariantMap payload;
        const char* digest;
        int unread;
    };
    // Each case starts from 4 unread in discussion 7, addressed as tg_7. A count of 1 adds up to
    // 5, while both 0 and -1 mean read and clear it. A mention loses the id between its marks, and
    // "@1024@@Lin hi" becomes "@Lin hi".
    const QList<Case> cases{
        {"picture", {{"type", "msg"}, {"count", 1}, {"dialogid", "tg_7"}, {"mtype", 1}}, "[图片]", 5},
        {"read -1", {{"type", "msg"}, {"count", -1}, {"dialogid", "tg_7"}, {"mtype", 1}}, "[图片]", 0},
        {"read 0", {{"type", "msg"}, {"count", 0}, {"dialogid", "tg_7"}, {"mtype", 0}, {"content", "好"}}, "好", 0},
        {"withdrawn", {{"type", "msg"}, {"count", 1}, {"dialogid", "tg_7"}, {"mtype", 254}}, "撤销了一条消息", 5},
        {"system line made", {{"type", "msg"}, {"count", 1}, {"dialogid", "tg_7"}, {"mtype", 255}, {"content", "李雷 加入了讨论组"}},
         "李雷 加入了讨论组", 5},
        {"mention", {{"type", "msg"}, {"count", 1}, {"dialogid", "tg_7"}, {"mtype", 0}, {"content", "@1024@@Lin hi"}},
         "@Lin hi", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addConversation(conversation(7, 2, "项目讨论", 4));
        show();
        NotificationSpy counts(QString::fromLatin1(Events::MessageCountChanged::kName));
        NotificationCenter::defaultCenter().post(QString::fromLatin1(Events::MessagesUpdated::kName),
                                                 QVariant(), c.payload);
        ASSERT_GT(counts.count(), 0); // every payload announces first
        const QVariantMap row = storedRow(7, 2);
        EXPECT_EQ(row.value("msg").toString(), QString::fromUtf8(c.digest));
        EXPECT_EQ(row.value("newMsgCount").toInt(), c.unread);
        // The screen goes first, so no live centre is left to react while the service is reset and
        // the table emptied for the next case.
        window.reset();
        resetService();
        DBUtil::sharedDB()->clearRecentMessage();
    }
}

TEST_F(MessageCentre, UnknownConversationReloadsOnlyWhileShown)
{
    addConversation(conversation(5, 0, "李一", 0));
    show();
    // Showing the centre already asks the service, so the tests compare with the number of
    // requests made so far and not with zero.
    const int before = requestsTo("im/im_init");
    // Dialog 99 is not in the list, so there is no row to update and the centre has to ask the
    // service for the conversations anew.
    const QVariantMap payload{{"type", "msg"}, {"count", 1}, {"dialogid", "99"}, {"mtype", 0}};
    NotificationCenter::defaultCenter().post(QString::fromLatin1(Events::MessagesUpdated::kName),
                                             QVariant(), payload);
    settle();
    EXPECT_EQ(requestsTo("im/im_init"), before + 1);
    // Out of sight the same payload must not cause a request, and the count stays where the first
    // one left it.
    window->hide();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(Events::MessagesUpdated::kName),
                                             QVariant(), payload);
    settle();
    EXPECT_EQ(requestsTo("im/im_init"), before + 1);
}

TEST_F(MessageCentre, AReloadAskedForMeanwhileRunsOnceMore)
{
    addConversation(conversation(5, 0, "李一", 0));
    show();
    const int before = requestsTo("im/im_init");
    FakeHold* reload = backend.hold(im.path("im/im_init"));
    centre->IMLoadData();
    // The first request is now held at the service, so both calls that follow surely meet a
    // running reload.
    ASSERT_TRUE(reload->waitHeld());
    centre->IMLoadData();
    centre->IMLoadData();
    reload->release();
    settle();
    // The follow-up starts only after the held reload has ended, so one settle is not enough. The
    // test waits for loading to stop and then settles once more.
    pumpUntil([&] { return !centre->isLoading; });
    settle();
    // The held request and a single follow-up make two. The two calls made meanwhile are merged
    // into one and neither dropped nor run separately.
    EXPECT_EQ(requestsTo("im/im_init"), before + 2);
}

TEST_F(MessageCentre, AFailedReloadKeepsTheRows)
{
    addConversation(conversation(5, 0, "李一", 0));
    show();
    // Switched on only after the first load went well, so there is a row that the failing reload
    // could wrongly remove.
    im.setFailing("im/im_init", true);
    centre->IMLoadData();
    settle();
    EXPECT_EQ(rowNames(), QStringList{"李一"});
}

TEST_F(MessageCentre, ClosingAChatReloadsOnce)
{
    show();
    const int before = requestsTo("im/im_init");
    NotificationCenter::defaultCenter().post(QString::fromLatin1(Events::BackToMessages::kName));
    settle();
    EXPECT_EQ(requestsTo("im/im_init"), before + 1);
}

TEST_F(MessageCentre, ARowDeletedOutOfSightStaysDeleted)
{
    // The discussion and the person share the id 5 on purpose. Only the type tells them apart, so
    // a deletion that looked at the id alone would take both rows.
    addConversation(conversation(5, 2, "讨论五", 3));
    addConversation(conversation(5, 0, "李一", 0));
    show();
    window->hide();
    // Leaving a discussion group from its settings, while another tab shows:
    // its row is deleted and a reload asked for, then its chat closes and
    // reports the conversation read.
    DBUtil::sharedDB()->deleteData(DBUtil::getTableName(QStringLiteral("table_recently_message")),
                                   {QVariantMap{{"id", "5"}, {"obj_type", 2}}}, QStringList{"id", "obj_type"});
    postUpdate({{"type", "reload"}, {"count", 0}, {"dialogid", "0"}});
    // A read report for a conversation that has just been deleted. It must not write the row back,
    // which the direct look into the database checks next.
    postUpdate({{"type", "msg"}, {"count", -1}, {"dialogid", "tg_5"}, {"key", "clear"}});
    EXPECT_TRUE(storedRow(5, 2).isEmpty());
    EXPECT_FALSE(storedRow(5, 0).isEmpty());
    window->show();
    // Called by hand to make the centre catch up with what changed while it was hidden. The rows
    // on the screen must then agree with the database, and the 3 unread of the deleted discussion
    // are gone from the total.
    centre->viewWillAppear(false);
    EXPECT_EQ(rowNames(), QStringList{"李一"});
    EXPECT_EQ(badgeTotal(), 0);
}

TEST_F(MessageCentre, TheEmptyPictureShowsEachTimeTheListEmpties)
{
    addConversation(conversation(5, 0, "李一", 0));
    show();
    UITableView* table = centre->tableView();
    EXPECT_EQ(table->backgroundView(), nullptr);
    // Keeps the stored row so that each round can put the same conversation back after the table
    // was cleared.
    const QVariantMap row = storedRow(5, 0);
    // Twice, because the picture is taken off when rows return. The second round shows that the
    // same view can be put up again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        DBUtil::sharedDB()->clearRecentMessage();
        postUpdate({});
        pump(30);
        ASSERT_NE(table->backgroundView(), nullptr);
        EXPECT_EQ(table->backgroundView(), centre->iNothingView());
        EXPECT_TRUE(ScreenDriver::isShown(centre->iNothingView()->iMageView()));
        DBUtil::sharedDB()->updateRecentMessage(row);
        postUpdate({});
        pump(30);
        EXPECT_EQ(table->backgroundView(), nullptr);
        EXPECT_EQ(rowNames(), QStringList{"李一"});
    }
    DBUtil::sharedDB()->clearRecentMessage();
    postUpdate({});
    pump(30);
    ScreenDriver::screenshot(QStringLiteral("message_centre_emptied.png"));
}

TEST_F(MessageCentre, OpeningARowOpensItsChatAndClearsItsUnread)
{
    // Maps a stored type to the chat it opens: type 2 puts tg_ before the id, type 1 puts g_, and
    // type 0 uses the bare id. The type itself is passed on as text.
    struct Case {
        int type;
        const char* dialogId;
        const char* dialogType;
    };
    for (const Case& c : QList<Case>{{2, "tg_7", "2"}, {1, "g_7", "1"}, {0, "7", "0"}}) {
        SCOPED_TRACE(c.dialogId);
        QJsonObject row = conversation(7, c.type, "王五", 3);
        row["sendtime"] = "1700000000";
        addConversation(row);
        show();
        UITableView* table = ScreenDriverTables::frontTable(driver);
        ASSERT_TRUE(ScreenDriverTables::tapRow(driver, table, QStringLiteral("王五")));
        ASSERT_TRUE(pumpUntil([&] { return qobject_cast<UIMessageDialogViewController*>(navigation()->topViewController()); }));
        auto* chat = qobject_cast<UIMessageDialogViewController*>(navigation()->topViewController());
        EXPECT_EQ(chat->dialogId(), QString::fromLatin1(c.dialogId));
        EXPECT_EQ(chat->dialogType(), QString::fromLatin1(c.dialogType));
        EXPECT_EQ(chat->dialogTitle(), QStringLiteral("王五"));
        // The chat still learns that there were unread messages, although opening it sets the
        // stored number to 0. The flag must therefore be taken before the 3 are cleared.
        EXPECT_TRUE(chat->hasNewMessage);
        EXPECT_EQ(chat->sendtime, QStringLiteral("1700000000"));
        EXPECT_EQ(storedRow(7, c.type).value("newMsgCount").toInt(), 0);
        EXPECT_EQ(centre->msgNums, 0); // never below none
        window.reset();
        resetService();
        DBUtil::sharedDB()->clearRecentMessage();
    }
}

TEST_F(MessageCentre, OnesOwnConversationIsRefused)
{
    // The user's own id is set equal to the conversation's, so the row stands for a chat with
    // oneself. It has to be set before the row is tapped.
    delegate->profileModel()->setMuid(7);
    addConversation(conversation(7, 0, "自己", 0));
    show();
    UITableView* table = ScreenDriverTables::frontTable(driver);
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, table, QStringLiteral("自己")));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("操作提示"));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("不能和自己聊！"));
    // Only the centre itself is on the stack, so the alert came instead of the chat and not on top
    // of it.
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
}

TEST_F(MessageCentre, DeletingRemovesOnlyThatConversation)
{
    addConversation(conversation(5, 0, "李一", 0));
    addConversation(conversation(5, 2, "讨论五", 0));
    show();
    UITableView* table = ScreenDriverTables::frontTable(driver);
    // The row is found by its text and not by position, since nothing in this test fixes which of
    // the two conversations comes first.
    const auto path = ScreenDriverTables::findRowShowing(table, QStringLiteral("讨论五"));
    ASSERT_TRUE(path);
    ASSERT_TRUE(ScreenDriverTables::swipeToDelete(driver, table, *path));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("确认删除？"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("删除")));
    const auto sent = backend.waitForRequest(im.path("im/delRecently"));
    ASSERT_TRUE(sent);
    // Both the id and the type go to the service. With the id alone it could not tell this
    // discussion from the person who shares the number 5.
    EXPECT_EQ(sent->field("recentObjId"), QStringLiteral("5"));
    EXPECT_EQ(sent->field("objType"), QStringLiteral("2"));
    settle();
    EXPECT_EQ(rowNames(), QStringList{"李一"});
    EXPECT_TRUE(storedRow(5, 2).isEmpty());
    EXPECT_FALSE(storedRow(5, 0).isEmpty());
}

TEST_F(MessageCentre, AFailedDeletionKeepsTheRow)
{
    QJsonObject newer = conversation(6, 0, "王五", 0);
    // The later time puts this conversation first, so that index 1 below is surely the other one.
    newer["sendtime"] = "1700000000";
    addConversation(newer);
    addConversation(conversation(5, 0, "李一", 0));
    show();
    im.setFailing("im/delRecently", true);
    UITableView* table = ScreenDriverTables::frontTable(driver);
    ASSERT_TRUE(ScreenDriverTables::swipeToDelete(driver, table, IndexPath{0, 1}));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("删除")));
    ASSERT_TRUE(backend.waitForRequest(im.path("im/delRecently")));
    // The request was answered with a failure. Settling lets that answer reach the centre before
    // the rows are checked, since a removal made too early would show only then.
    settle();
    EXPECT_EQ(rowNames(), (QStringList{"王五", "李一"}));
}

TEST_F(MessageCentre, ACancelledDeletionChangesNothing)
{
    QJsonObject newer = conversation(6, 0, "王五", 0);
    newer["sendtime"] = "1700000000";
    addConversation(newer);
    addConversation(conversation(5, 0, "李一", 0));
    show();
    UITableView* table = ScreenDriverTables::frontTable(driver);
    ASSERT_TRUE(ScreenDriverTables::swipeToDelete(driver, table, IndexPath{0, 1}));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    settle();
    // Cancelling must stop before the service is asked. The database is checked as well, because a
    // local deletion would leave no request behind.
    EXPECT_EQ(requestsTo("im/delRecently"), 0);
    EXPECT_EQ(rowNames(), (QStringList{"王五", "李一"}));
    EXPECT_FALSE(storedRow(5, 0).isEmpty());
}

TEST_F(MessageCentre, NewChatRefusesNoneAndOneself)
{
    show();
    // Calls the step after the picker directly. An empty choice and a choice of just oneself each
    // get their own message, and neither goes on to a chat.
    centre->chatWithChosen({});
    EXPECT_EQ(driver.toastText(), QStringLiteral("至少要选择一个人进行聊天。"));
    centre->chatWithChosen({colleague("7", "我")});
    EXPECT_EQ(driver.toastText(), QStringLiteral("不能和自己聊哦！"));
}

TEST_F(MessageCentre, TheNewChatPickerLocksTheUserAndHasNoLimit)
{
    // The picker takes the user to lock from the stored login, so this has to be in place before
    // it is opened.
    TarnUserManager::shareUserManager().storeLoginData({{"muid", "7"}, {"uname", "李雷"}, {"mobile", "13800138000"}});
    show();
    centre->chooseMember();
    ASSERT_TRUE(pumpUntil([&] { return qobject_cast<ZQCompanyContactListController*>(navigation()->topViewController()); }));
    auto* picker = qobject_cast<ZQCompanyContactListController*>(navigation()->topViewController());
    EXPECT_TRUE(picker->isForSelect());
    EXPECT_FALSE(picker->amountLimit());
    EXPECT_TRUE(picker->hidesBottomBarWhenPushed());
    // The locked entry is the user, who cannot be chosen as a partner. ID is read as a property,
    // since the list holds general records.
    ASSERT_EQ(picker->cannotReSelectUsers().size(), 1);
    EXPECT_EQ(picker->cannotReSelectUsers().first()->property("ID").toString(), QStringLiteral("7"));
}

TEST_F(MessageCentre, OneChosenColleagueOpensTheirChatAMomentLater)
{
    show();
    centre->chatWithChosen({colleague("21", "李一")});
    // The chat opens with a delay. 50 milliseconds on it must not be there yet, and the wait below
    // then accepts it whenever it comes.
    pump(50);
    EXPECT_EQ(chatOnTop(navigation()), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return chatOnTop(navigation()) != nullptr; }));
    UIMessageDialogViewController* chat = chatOnTop(navigation());
    EXPECT_EQ(chat->dialogId(), QStringLiteral("21"));
    EXPECT_EQ(chat->dialogTitle(), QStringLiteral("李一"));
    EXPECT_TRUE(chat->hidesBottomBarWhenPushed());
}

TEST_F(MessageCentre, SeveralChosenColleaguesStartADiscussion)
{
    show();
    // Fixes the id that the service gives to the next group, so the chat can be expected as
    // tg_901: the discussion prefix and this number.
    im.setNextGroupId(901);
    centre->chatWithChosen({colleague("21", "李一"), colleague("22", "王五")});
    const auto sent = backend.waitForRequest(im.path("im/setDiscussionGroup"));
    ASSERT_TRUE(sent);
    // A group id of 0 asks for a new discussion and not a change to an existing one. The members
    // go along as one text, joined by commas in the order they were chosen.
    EXPECT_EQ(sent->field("groupId"), QStringLiteral("0"));
    EXPECT_EQ(sent->field("memberIds"), QStringLiteral("21,22"));
    // The name goes out, empty: the service names a new group itself.
    ASSERT_TRUE(sent->field("groupName").has_value());
    EXPECT_TRUE(sent->field("groupName")->isEmpty());
    ASSERT_TRUE(pumpUntil([&] { return chatOnTop(navigation()) != nullptr; }));
    UIMessageDialogViewController* chat = chatOnTop(navigation());
    EXPECT_EQ(chat->dialogId(), QStringLiteral("tg_901"));
    EXPECT_EQ(chat->dialogTitle(), QStringLiteral("讨论组901"));
}

TEST_F(MessageCentre, AFailedDiscussionOpensNothing)
{
    show();
    im.setFailing("im/setDiscussionGroup", true);
    centre->chatWithChosen({colleague("21", "李一"), colleague("22", "王五")});
    ASSERT_TRUE(backend.waitForRequest(im.path("im/setDiscussionGroup")));
    settle();
    // A successful choice also opens its chat only after a moment. The pause lets that delay go
    // by, so a single screen on the stack really means that no chat was opened.
    pump(900);
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
}

TEST_F(MessageCentre, NoticesChangeTheFirstRow)
{
    struct Case {
        int count;
        int unread;
    };
    // The first conversation starts with 2 unread. A notice count of 0 clears them, while 3 is
    // added and gives 5.
    for (const Case& c : QList<Case>{{0, 0}, {3, 5}}) {
        SCOPED_TRACE(c.count);
        QJsonObject first = conversation(5, 0, "李一", 2);
        first["sendtime"] = "1700000000";
        addConversation(first);
        addConversation(conversation(7, 2, "项目讨论", 4));
        show();
        postUpdate({{"type", "notice"}, {"count", c.count}, {"name", "张三"}, {"content", "明早开会"}});
        const QVariantMap row = storedRow(5, 0);
        EXPECT_EQ(row.value("newMsgCount").toInt(), c.unread);
        // Name and content are joined by a colon. The payload names no conversation, so the first
        // row takes the notice whoever it belongs to, and its time becomes 0.
        EXPECT_EQ(row.value("msg").toString(), QStringLiteral("张三:明早开会"));
        EXPECT_EQ(row.value("sendtime").toString(), QStringLiteral("0"));
        EXPECT_EQ(storedRow(7, 2).value("newMsgCount").toInt(), 4);
        window.reset();
        resetService();
        DBUtil::sharedDB()->clearRecentMessage();
    }
}

TEST_F(MessageCentre, AStateChangeIsStoredButNotRecounted)
{
    addConversation(conversation(5, 0, "李一", 2));
    addConversation(conversation(7, 2, "项目讨论", 4));
    show();
    ASSERT_EQ(badgeTotal(), 6);
    // Mutes discussion 7 in the database only. The total stays at 2 and 4, that is 6, until the
    // list is read again and the 4 drop out.
    postUpdate({{"type", "state"}, {"fid", "7"}, {"ftype", 2}, {"isNoRemindWin", "1"}});
    EXPECT_EQ(storedRow(7, 2).value("isNoRemindWin").toString(), QStringLiteral("1"));
    EXPECT_EQ(badgeTotal(), 6);
    centre->IMLoadDBData();
    EXPECT_EQ(badgeTotal(), 2);
}

TEST_F(MessageCentre, APayloadWithoutKindAnnouncesItsCount)
{
    addConversation(conversation(5, 0, "李一", 2));
    show();
    NotificationSpy counts(QString::fromLatin1(Events::MessageCountChanged::kName));
    postUpdate({{"count", -200}});
    // Two announcements come in order: first the count the centre holds, 2, and then the number
    // from the payload, passed on as it is even when negative.
    ASSERT_EQ(counts.count(), 2);
    EXPECT_EQ(counts.entries().at(0).userInfo.value("count").toString(), QStringLiteral("2"));
    EXPECT_EQ(counts.entries().at(1).userInfo.value("count").toString(), QStringLiteral("-200"));
}

TEST_F(MessageCentre, AnEmptyPayloadReReadsTheDatabase)
{
    addConversation(conversation(5, 0, "李一", 0));
    show();
    QVariantMap added = conversation(8, 0, "赵六", 1).toVariantMap();
    DBUtil::sharedDB()->updateRecentMessage(added);
    // Writing to the database alone changes nothing on the screen. This shows that the new row
    // below comes from the empty payload.
    ASSERT_EQ(rowNames(), QStringList{"李一"});
    postUpdate({});
    EXPECT_EQ(rowNames().size(), 2);
    EXPECT_TRUE(rowNames().contains(QStringLiteral("赵六")));
}

TEST_F(MessageCentre, ASpaceSwitchEmptiesTheListAndReloadsWhileShown)
{
    addConversation(conversation(5, 0, "李一", 0));
    show();
    const int before = requestsTo("im/im_init");
    // Cleared before the notification is sent, so no stored rows are there to be read back. The
    // array is expected empty at once, before any answer of the service.
    DBUtil::sharedDB()->clearRecentMessage();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(Events::SpaceSwitched::kName));
    EXPECT_TRUE(centre->dataArray()->isEmpty());
    settle();
    EXPECT_EQ(requestsTo("im/im_init"), before + 1);
    // The service still lists the conversation, so the reload brings it back after the switch had
    // emptied the list.
    EXPECT_EQ(rowNames(), QStringList{"李一"});
    window->hide();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(Events::SpaceSwitched::kName));
    settle();
    EXPECT_EQ(requestsTo("im/im_init"), before + 1);
}

TEST_F(MessageCentre, ARowsSystemMessageReadsAsTheChatsNoticeRowInEveryKindOfRow)
{
    struct Case {
        const char* name;
        QString content;
        QString shown;
    };
    // Member events and a rename are worded from the data object and not from msg: the join case
    // shows the name 李雷 without its brackets. Plain text passes through, and an event without data
    // gets a fixed line.
    const QList<Case> cases{
        {"recall",
         R"({"action":"msg_del","msg":"该消息已经删除","data":{"memberId":"5","memberName":"周一鸣","msgId":57}})",
         "周一鸣 撤销了一条消息"},
        {"join", R"({"action":"tlz_joinMember","msg":"[李雷]加入了","data":{"memberId":"8","memberName":"李雷"}})",
         "李雷 加入了讨论组"},
        {"exit", R"({"action":"tlz_exitMember","msg":"[韩梅]已退出","data":{"memberId":"9","memberName":"韩梅"}})",
         "韩梅 退出了讨论组"},
        {"rename", R"({"action":"tlz_rename","msg":"改名为[营销]","data":{"newName":"营销"}})", "重命名讨论组：营销"},
        {"text", R"({"action":"msg","msg":"王经理 发起了讨论"})", "王经理 发起了讨论"},
        {"no data", R"({"action":"tlz_joinMember","msg":"[李雷]加入了"})", "服务器消息内容为空"},
    };
    const auto shownRows = [this] {
        QMap<QString, QString> shown;
        UITableView* table = ScreenDriverTables::frontTable(driver);
        // Without a front table the loop does not run and the map stays empty, so a caller can
        // poll while the screen is still coming up. Rows whose cell is missing are skipped.
        for (int row = 0; table && row < table->numberOfRowsInSection(0); ++row)
            if (auto* cell = qobject_cast<UIRecentlyTableViewCell*>(table->cellForRowAtIndexPath({0, row})))
                shown.insert(cell->senderLabel()->text(), cell->contentLabel()->text());
        return shown;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the chat's notice row shows for the message.
        const auto notice = BaseModel::withContent<IMMessageModel>(QVariantMap{{"mtype", "255"}, {"msg", c.content}});
        // The chat's own parser gives the reference text. The list is then compared with it and
        // not just with the table above, so the two places cannot drift apart.
        notice->parseMsg();
        EXPECT_EQ(notice->msgText(), c.shown);

        // The conversations the service lists with it as their last message.
        for (const auto& [id, type, name] : QList<std::tuple<int, int, QString>>{
                 {5, 0, "周一鸣"}, {6, 1, "销售部"}, {7, 2, "项目讨论"}}) {
            QJsonObject row = conversation(id, type, name, 0);
            row["msg"] = c.content;
            addConversation(row);
        }
        // This conversation starts with an ordinary message, as it is to receive the system
        // message over the socket and not from the list.
        addConversation(conversation(8, 0, "李四", 0));
        show();
        // The map is keyed by the shown name, so four entries mean that all four differently named
        // rows have their cells.
        ASSERT_TRUE(pumpUntil([&] { return shownRows().size() == 4; }));
        const QMap<QString, QString> listed = shownRows();
        for (const QString& name : {QStringLiteral("周一鸣"), QStringLiteral("销售部"), QStringLiteral("项目讨论")})
            EXPECT_EQ(listed.value(name), notice->msgText()) << name.toStdString();

        // The same message pushed over the socket into another conversation.
        delegate->dealMsg({{"type", "msg"}, {"qzid", "42"}, {"u", "8"}, {"mt", "255"}, {"c", c.content},
                           {"tl", "李四"}, {"st", "1700000000"}});
        // The pushed message comes from user 8 with type 255. It has to end up as the same words
        // in that person's row, and the check after this one finds them in the database too.
        ASSERT_TRUE(pumpUntil([&] { return shownRows().value(QStringLiteral("李四")) == notice->msgText(); }))
            << shownRows().value(QStringLiteral("李四")).toStdString();
        EXPECT_EQ(storedRow(8, 0).value("msg").toString(), c.shown);
        if (QLatin1String(c.name) == QLatin1String("recall"))
            ScreenDriver::screenshot(QStringLiteral("message_centre_system_rows.png"));
        window.reset();
        resetService();
        DBUtil::sharedDB()->clearRecentMessage();
    }
}

// The centre as the messages tab's first screen, the translucent tab bar
// over its foot: scrolled to the end, the list's last row and its footer's
// line show whole above the bar.
TEST_F(MessageCentre, ScrolledToItsEndTheFooterShowsAboveTheTabBar)
{
    // Thirty rows are more than fit on the screen, so the list really has an end to scroll to.
    for (int i = 1; i <= 30; ++i)
        addConversation(conversation(100 + i, 0, QStringLiteral("同事%1").arg(i), 0));
    // The window is built by hand here, because the centre has to sit inside a tab bar controller.
    // The service is installed first, before the centre exists and can ask for anything.
    im.install(backend);
    im.installChat(backend);
    centre = new ZQCommunicateViewController;
    auto* stack = new UINavigationController(centre);
    stack->tabBarItem()->setTitle(QStringLiteral("沟通"));
    auto* tabs = new UITabBarController;
    tabs->setViewControllers({stack});
    window = std::make_unique<UIWindow>();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    settle();
    ASSERT_EQ(rowNames().size(), 30);
    ASSERT_TRUE(tabs->tabBar()->isTranslucent());
    UITableView* table = centre->tableView();
    RefreshFooter* footer = table->refreshFooter();
    ASSERT_NE(footer, nullptr);
    const QPointF middle = ScreenDriver::screenPointOf(table);
    // At most twelve drags of 300 each, so a list that does not move ends in the failed check
    // below and not in an endless loop.
    for (int i = 0; i < 12 && table->contentOffset().y() < table->maximumContentOffset().y(); ++i) {
        driver.drag(middle + QPointF(0, 150), middle - QPointF(0, 150));
        // Waits for each drag to come to rest, since the loop decides by the offset whether
        // another one is needed.
        ASSERT_TRUE(pumpUntil([table] { return !table->isDecelerating() && !table->isDragging(); }));
    }
    ASSERT_EQ(table->contentOffset().y(), table->maximumContentOffset().y());
    settle();

    const double barTop = ScreenDriver::screenPointOf(tabs->tabBar(), QPointF()).y();
    EXPECT_EQ(footer->stateLabel()->text(), QStringLiteral("上拉加载更多"));
    // Converts the footer's lower edge to screen coordinates. It may touch the bar's top edge but
    // not go under it.
    EXPECT_LE(ScreenDriver::screenPointOf(footer, QPointF(0, footer->frame().height())).y(), barTop);
    // Nothing (the tab bar) lies over the footer's middle, where its line is.
    EXPECT_TRUE(ScreenDriver::reaches(footer));
    const QRectF lastRow = table->rectForRowAtIndexPath(IndexPath(0, table->numberOfRowsInSection(0) - 1));
    // The row's rectangle is in content coordinates, so the scroll offset is taken off first. The
    // row then has to end at least one footer's height above the bar, leaving the footer its full
    // room.
    EXPECT_LE(ScreenDriver::screenPointOf(table, lastRow.bottomLeft() - table->contentOffset()).y(),
              barTop - RefreshFooter::kHeight);
    ScreenDriver::screenshot(QStringLiteral("message_centre_end_above_tab_bar.png"));
}

TEST_F(MessageCentre, TheFirstRowStartsBelowTheBar)
{
    addConversation(conversation(5, 0, "李一", 2));
    show();
    UITableView* table = ScreenDriverTables::frontTable(driver);
    ASSERT_NE(table, nullptr);
    const auto path = ScreenDriverTables::findRowShowing(table, QStringLiteral("李一"));
    ASSERT_TRUE(path);
    UITableViewCell* cell = table->cellForRowAtIndexPath(*path);
    ASSERT_NE(cell, nullptr);
    const double barBottom = navigation()->navigationBar()->frame().bottom();
    // Content can lie beneath a translucent bar, so the table may start at the top of the screen.
    // The first row then needs an inset to come clear of the bar.
    ASSERT_TRUE(navigation()->navigationBar()->isTranslucent());
    EXPECT_EQ(barBottom, 64);
    // Both points are global, and taking one from the other leaves the row's distance from the
    // window's top, wherever the window itself stands.
    const int top = cell->mapToGlobal(QPoint(0, 0)).y() - window->mapToGlobal(QPoint(0, 0)).y();
    EXPECT_GE(top, barBottom);
    ScreenDriver::screenshot(QStringLiteral("message_centre_below_bar.png"));
}

} // namespace

namespace {

// A re-read that changes no row, arriving while a finger rests on a row (as
// the messenger's start and its push login answer do right after the list
// shows): the tap, released afterwards, still opens the chat.
TEST_F(MessageCentre, ATapAcrossARereadOfTheSameRowsOpensTheChat)
{
    addConversation(conversation(7, 0, "王五", 0));
    show();
    UITableView* table = ScreenDriverTables::frontTable(driver);
    UITableViewCell* cell = table->cellForRowAtIndexPath(IndexPath{0, 0});
    ASSERT_NE(cell, nullptr);
    // The point is worked out before the re-read, so the release does not depend on this cell
    // object still being the one in the row.
    const QPointF point = ScreenDriver::screenPointOf(cell);
    driver.press(point);
    // An empty payload makes the centre read its rows again between press and release. If that
    // replaced the touched cell or dropped the touch, the release would open nothing.
    postUpdate({});
    driver.release(point);
    ASSERT_TRUE(pumpUntil([&] { return qobject_cast<UIMessageDialogViewController*>(navigation()->topViewController()); }));
}

} // namespace
