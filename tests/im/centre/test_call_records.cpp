// The message centre's call records ("Tootle").
#include "MessageCentreTest.h"

#include "ScreenDriverTables.h"
#include "calls/UIAPPTootleChooseViewController.h"
#include "calls/UIAppProTootleRecordInfoViewController.h"
#include "calls/UIAppTootlePhoneViewController.h"
#include "device/ABAddressBook.h"
#include "foundation/AppConfig.h"
#include "foundation/NotificationCenter.h"
#include "im/client/ATalkService.h"
#include "routes/Events.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/RefreshFooter.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UINavigationItem.h"
#include "ui/UISegmentedControl.h"
#include "ui/UITableView.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using CallRecords = MessageCentreTest;

// The record's id and the call's talk_id are separate numbers, and the tests give them different
// values, so a request shows which of the two was sent: deleting record(2, 102) must send 102, not
// 2. The creation time is the same for every record, so the ids are what tell records apart.
QJsonObject record(int id, int talkId)
{
    return {{"id", id},
            {"talk_id", talkId},
            {"created", 1797156000},
            {"linker", QJsonArray{QJsonObject{{"name", "李一"}}, QJsonObject{{"name", "王五"}}}}};
}

// Reads the store under the centre's own cache key, so it shows what has been saved, apart from
// the rows the centre holds in dataArray().
QVariantList cached()
{
    return DBUtil::sharedDB()->loadCacheDataArrayByKey(QString::fromLatin1(ZQCommunicateViewController::kTalkCacheKey));
}

// Sets the index first, because the handler is then called by hand with the control as its
// argument. On return the first page may still be on its way; a test that needs the served rows
// calls settle() next.
void chooseTootle(ZQCommunicateViewController* centre)
{
    centre->segmentedControl()->setSelectedSegmentIndex(1);
    centre->segmentAction(centre->segmentedControl());
}

// Follows two pages through the list and the cache. The first page fills both with 25 rows; the
// second takes the list to 30 and leaves the cache at 25.
TEST_F(CallRecords, FirstPageReplacesTheCacheAndMorePagesAppend)
{
    // Thirty records are one full page of 25 and five left over for the second page.
    for (int i = 1; i <= 30; ++i)
        im.addTalkRecord(record(i, 100 + i));
    show();
    chooseTootle(centre);
    const auto first = backend.waitForRequest(im.path("talk/getRecentTalkRecord"));
    ASSERT_TRUE(first);
    // With no row to continue from, the first page asks for the widest range: from 0 up to
    // 2147483647, the largest signed 32-bit integer.
    EXPECT_EQ(first->field("max_id"), QStringLiteral("2147483647"));
    EXPECT_EQ(first->field("min_id"), QStringLiteral("0"));
    settle();
    EXPECT_EQ(centre->viewType, 1);
    EXPECT_EQ(centre->dataArray()->size(), 25);
    EXPECT_EQ(cached().size(), 25);
    ScreenDriver::screenshot(QStringLiteral("message_centre_tootle.png"));
    centre->loadMoreData();
    // The first page's request is already recorded under the same path, so the wait asks for the
    // second one; otherwise the check of max_id would read the first request again.
    const auto more = backend.waitForRequest(im.path("talk/getRecentTalkRecord"), EventPump::kBoundMs, 2);
    ASSERT_TRUE(more);
    // Records 30 down to 6 make up the first 25, so the lowest id in the list, 6, becomes the
    // upper bound of the next page, which brings the remaining five.
    EXPECT_EQ(more->field("max_id"), QStringLiteral("6"));
    settle();
    EXPECT_EQ(centre->dataArray()->size(), 30);
    // Only the first page is cached, so loading more must not make the cache grow.
    EXPECT_EQ(cached().size(), 25);
}

// Goes from chats to records and back, checking at each stop that the list, the bar item and the
// footer belong to the chosen segment.
TEST_F(CallRecords, TheSegmentsSwapTheListTheItemAndTheFooter)
{
    for (int i = 1; i <= 30; ++i)
        im.addTalkRecord(record(i, 100 + i));
    addConversation(conversation(5, 0, "李一", 0));
    show();
    ASSERT_EQ(rowNames(), QStringList{"李一"});
    // One conversation does not fill a page, so the footer starts as finished. The switch to
    // records has to replace this state, and the switch back has to restore it.
    ASSERT_TRUE(centre->tableView()->refreshFooter()->isNoMoreData());
    chooseTootle(centre);
    EXPECT_EQ(centre->viewType, 1);
    EXPECT_TRUE(centre->dataArray()->isEmpty()); // nothing cached yet; the page is on its way
    // The empty list is shown without the shared wait view, even though the first page has not
    // arrived.
    EXPECT_FALSE(WaitViewUtil::sharedWaitView()->isShowing());
    UIBarButtonItem* item = centre->navigationItem()->rightBarButtonItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->image().name(), QStringLiteral("nav_icon_tootle"));
    settle();
    // A full first page: the footer is ready for more.
    EXPECT_EQ(centre->dataArray()->size(), 25);
    EXPECT_FALSE(centre->tableView()->refreshFooter()->isNoMoreData());
    // Both sides are shared pointers, so this compares identity: the table must show the record
    // list itself, not an equal copy.
    EXPECT_EQ(centre->dataArray(), centre->tootleDataArray);

    // The item set by the segment must also act for it: here it opens the chooser, which hides the
    // bottom bar.
    item->trigger();
    ASSERT_TRUE(pumpUntil([&] { return qobject_cast<UIAPPTootleChooseViewController*>(top()) != nullptr; }));
    EXPECT_TRUE(top()->hidesBottomBarWhenPushed());
    // The chooser is popped, and the centre awaited as the top screen, before the segment changes
    // again.
    navigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return top() == centre; }));

    centre->segmentedControl()->setSelectedSegmentIndex(0);
    centre->segmentAction(centre->segmentedControl());
    EXPECT_EQ(centre->viewType, 0);
    EXPECT_EQ(centre->navigationItem()->rightBarButtonItem()->image().name(), QStringLiteral("icon_message_create"));
    // Checked before settle(), so the finished footer has to come back with the switch itself and
    // not wait for a new reply.
    EXPECT_TRUE(centre->tableView()->refreshFooter()->isNoMoreData());
    settle();
    // After the requests have ended the list still holds the conversation alone; no record has
    // found its way into the chats.
    EXPECT_EQ(rowNames(), QStringList{"李一"});
    EXPECT_EQ(centre->dataArray(), centre->imDataArray);
}

// The tap goes through the driver to the real table. The opened screen carries the row's data in
// dataDic, where talk_id 101 shows that it is the tapped call.
TEST_F(CallRecords, ARowOpensItsRecord)
{
    im.addTalkRecord(record(1, 101));
    show();
    chooseTootle(centre);
    settle();
    UITableView* table = ScreenDriverTables::frontTable(driver);
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, table, IndexPath{0, 0}));
    ASSERT_TRUE(pumpUntil([&] { return qobject_cast<UIAppProTootleRecordInfoViewController*>(top()) != nullptr; }));
    auto* info = qobject_cast<UIAppProTootleRecordInfoViewController*>(top());
    EXPECT_EQ(info->dataDic.value("talk_id").toInt(), 101);
}

// Shown inside another screen, the centre opens a record on that screen's
// stack and leaves its own alone.
TEST_F(CallRecords, ARowOpensItsRecordOnTheHostsStackWhenShownInside)
{
    im.addTalkRecord(record(1, 101));
    show();
    auto* host = new UIViewController;
    // A second stack that is not the window's root. The record has to land here, while top() goes
    // on reporting the centre's own stack.
    const std::unique_ptr<UINavigationController> hostStack = std::make_unique<UINavigationController>(host);
    // Set before the tap, because the host decides which stack the opened record is pushed on.
    centre->fromViewController = host;
    chooseTootle(centre);
    settle();
    UITableView* table = ScreenDriverTables::frontTable(driver);
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, table, IndexPath{0, 0}));
    ASSERT_TRUE(pumpUntil([&] {
        return qobject_cast<UIAppProTootleRecordInfoViewController*>(hostStack->topViewController()) != nullptr;
    }));
    auto* info = qobject_cast<UIAppProTootleRecordInfoViewController*>(hostStack->topViewController());
    EXPECT_EQ(info->dataDic.value("talk_id").toInt(), 101);
    EXPECT_EQ(top(), centre);
}

// Entering the old call opens the call screen with openType 2 and the stored session id. The id
// stays stored afterwards, unlike after hanging up, which clears it.
TEST_F(CallRecords, EnteringTheStaleCallPresentsItsScreen)
{
    // Stored before show(), since showing the centre is what raises the question; the test does
    // nothing else to bring it up.
    ATalkService::saveTalkSessionId(QStringLiteral("s-4"));
    show();
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("进入上次会议")));
    ASSERT_TRUE(pumpUntil([&] { return centre->presentedViewController() != nullptr; }));
    // The call screen is presented inside a navigation container of its own, so it has to be
    // looked up as that container's top screen.
    auto* container = qobject_cast<UINavigationController*>(centre->presentedViewController());
    ASSERT_NE(container, nullptr);
    auto* call = qobject_cast<UIAppTootlePhoneViewController*>(container->topViewController());
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->openType, 2);
    EXPECT_EQ(call->session_id, QStringLiteral("s-4"));
    EXPECT_EQ(ATalkService::checkTalkSession(), QStringLiteral("s-4"));
}

// A redial with a session still stored asks about the old one first and presents no call.
// Cancelling changes nothing: the id stays and no closeTalk request goes out.
TEST_F(CallRecords, AStaleSessionStopsACallAgainAndCancelKeepsIt)
{
    im.addTalkRecord(record(1, 101));
    show();
    chooseTootle(centre);
    settle();
    // Stored after the centre is shown and idle, so the alert that follows comes from phoneAction
    // and not from opening the screen.
    ATalkService::saveTalkSessionId(QStringLiteral("s-5"));
    centre->phoneAction(0);
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("上次会议可能未正常关闭，请选择"));
    EXPECT_EQ(centre->presentedViewController(), nullptr);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    settle();
    EXPECT_EQ(ATalkService::checkTalkSession(), QStringLiteral("s-5"));
    EXPECT_EQ(requestsTo("talk/closeTalk"), 0);
}

TEST_F(CallRecords, WithoutCallerNumbersTheAddressBookIsLeftAlone)
{
    // Access is granted so that the empty list of caller numbers is what keeps the address book
    // unchanged, not a missing permission.
    ABAddressBook::setAccessGranted(true);
    ASSERT_TRUE(AppConfig::shared().talkCallerNumbers().isEmpty());
    const QList<ABPerson> before = ABAddressBook::storedPeople();
    show();
    // Leaves time for a late write to the address book to show up before the count is compared.
    pump(50);
    EXPECT_EQ(ABAddressBook::storedPeople().size(), before.size());
    // The permission is static state shared beyond this test, so it goes back to undecided.
    ABAddressBook::setAccessGranted(std::nullopt);
}

// A successful but empty page counts as an answer: the seeded row is shown until the reply comes,
// and then both the list and the cache are emptied.
TEST_F(CallRecords, AnEmptyFirstPageEmptiesTheCache)
{
    DBUtil::sharedDB()->saveCacheDataArray(QVariantList{QVariantMap{{"id", 1}, {"talk_id", 9}}},
                                           QString::fromLatin1(ZQCommunicateViewController::kTalkCacheKey));
    show();
    chooseTootle(centre);
    EXPECT_EQ(centre->dataArray()->size(), 1); // the cache first
    settle();
    EXPECT_TRUE(centre->dataArray()->isEmpty());
    EXPECT_TRUE(cached().isEmpty());
}

// The newest record is listed first, so row 0 is record 2 and the request carries its call's id,
// 102. Afterwards the list and the cache hold one row each.
TEST_F(CallRecords, DeletingSendsTheTalkIdAndLeavesTheCache)
{
    im.addTalkRecord(record(1, 101));
    im.addTalkRecord(record(2, 102));
    show();
    chooseTootle(centre);
    settle();
    ASSERT_EQ(centre->dataArray()->size(), 2);
    centre->commitEditingStyle(centre->tableView(), UITableViewCell::EditingStyle::Delete, IndexPath{0, 0});
    const auto sent = backend.waitForRequest(im.path("talk/deleteTalkRecord"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("id"), QStringLiteral("102"));
    settle();
    EXPECT_EQ(centre->dataArray()->size(), 1);
    EXPECT_EQ(cached().size(), 1);
}

// A talk id of 0, a missing one and the text "x" each give a toast and no call; 5 opens the call
// screen with openType 1.
TEST_F(CallRecords, CallingAgainNeedsAValidTalkId)
{
    struct Case {
        QVariant talkId;
        bool opens;
    };
    // The redialled call's log, so the call screen stays open.
    im.setTalkLog("s1", {{"linker", QJsonArray{QJsonObject{{"name", "李雷"}, {"mobile", "13800138000"}, {"is_caller", 1}}}}});
    // The invalid QVariant stands for a row without the talk_id key, which is why the key is
    // inserted only when the value is valid.
    for (const Case& c : QList<Case>{{0, false}, {QVariant(), false}, {"x", false}, {5, true}}) {
        SCOPED_TRACE(c.talkId.toString().toStdString());
        show();
        QVariantMap row{{"id", 1}};
        if (c.talkId.isValid())
            row.insert("talk_id", c.talkId);
        // The row is put straight into the record list, so that phoneAction(0) reads exactly this
        // talk id, whatever the service has served.
        centre->viewType = 1;
        centre->tootleDataArray = std::make_shared<QVariantList>(QVariantList{row});
        centre->reloadTableData();
        centre->phoneAction(0);
        pump(50);
        auto* presented = centre->presentedViewController();
        if (c.opens) {
            ASSERT_NE(presented, nullptr);
            auto* nav = qobject_cast<UINavigationController*>(presented);
            ASSERT_NE(nav, nullptr);
            auto* call = qobject_cast<UIAppTootlePhoneViewController*>(nav->topViewController());
            ASSERT_NE(call, nullptr);
            EXPECT_EQ(call->openType, 1);
            EXPECT_EQ(call->talk_id, 5);
        } else {
            EXPECT_EQ(presented, nullptr);
            EXPECT_EQ(driver.toastText(), QStringLiteral("非法的通话请求"));
        }
        // The presenter is shared, so a call screen left open would still be there in the next
        // case. It is dismissed before its window goes, and show() then builds a new centre and
        // window.
        UIPresenter::sharePresenter().dismissAllForTesting();
        window.reset();
    }
}

TEST_F(CallRecords, AStaleSessionIsOfferedAndHungUp)
{
    ATalkService::saveTalkSessionId(QStringLiteral("s-1"));
    // The service has to know the session as running for closeTalk to succeed. Without this line
    // the reply is the one for an ended call, as in the next test.
    im.addRunningSession(QStringLiteral("s-1"));
    show();
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("上次会议可能未正常关闭，请选择"));
    ScreenDriver::screenshot(QStringLiteral("message_centre_stale_call.png"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("挂断上次会议")));
    ASSERT_TRUE(backend.waitForRequest(im.path("talk/closeTalk")));
    settle();
    EXPECT_TRUE(ATalkService::checkTalkSession().isEmpty());
}

// The service knows no running session s-2, so hanging up is refused as already ended. The stored
// id is cleared all the same; if it were kept, the question would return the next time the centre
// is shown.
TEST_F(CallRecords, AnEndedStaleSessionIsClearedWithANote)
{
    ATalkService::saveTalkSessionId(QStringLiteral("s-2"));
    show();
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("挂断上次会议")));
    // Waits for the title, because the alert just answered and the note that follows it are both
    // alerts; the mere presence of one would not tell them apart.
    ASSERT_TRUE(pumpUntil([&] { return driver.alertTitle() == QStringLiteral("提示"); }));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("会议结束失败，原因为会议已经结束"));
    EXPECT_TRUE(ATalkService::checkTalkSession().isEmpty());
}

TEST_F(CallRecords, AFailedFirstPageClosesNoOpenScreen)
{
    im.setFailing("talk/getRecentTalkRecord", true);
    show();
    // The spy starts before the segment is chosen, so it counts the notification of the very first
    // failed page.
    NotificationSpy back(QString::fromLatin1(ZQCommunicateViewController::kNoBindPhoneNotification));
    chooseTootle(centre);
    auto* other = new UIViewController;
    // Pushed before settle() lets the failure arrive, so the centre is no longer on top when it
    // handles the error. It must post its notification once and leave this screen in place.
    navigation()->pushViewController(other, false);
    settle();
    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(navigation()->topViewController(), other);
}

// The question about session s-3 is left unanswered, and the update event must still bring one new
// request for the records.
TEST_F(CallRecords, ACallEndingReloadsTheRecordsEvenWithAStaleSession)
{
    ATalkService::saveTalkSessionId(QStringLiteral("s-3"));
    show();
    chooseTootle(centre);
    settle();
    // Counted after settle(), so the request made by choosing the segment is not mistaken for the
    // reload.
    const int before = requestsTo("talk/getRecentTalkRecord");
    NotificationCenter::defaultCenter().post(QString::fromLatin1(Events::TalkUpdated::kName));
    settle();
    EXPECT_EQ(requestsTo("talk/getRecentTalkRecord"), before + 1);
}

} // namespace
