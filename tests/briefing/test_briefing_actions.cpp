// What the user does on a briefing card of the feed, in the whole client
// against the fake back end: the pop-out, likes, comments and answers,
// deleting a comment or a briefing, editing, the create menu, and the four
// notifications of the detail screen and the editor.
#include "BriefingAppTest.h"
#include "BriefingWork.h"
#include "ManualTimerClock.h"
#include "ScreenDriverTables.h"
#include "briefing/BriefingListController.h"
#include "briefing/CreateBriefingViewController.h"
#include "briefing/ZQBriefingListResultModel.h"
#include "briefing/ZQDataSummaryViewController.h"
#include "briefing/ZQSelectDateView.h"
#include "briefing/ZQTheBriefingCell.h"
#include "device/Reachability.h"
#include "foundation/NotificationCenter.h"
#include "kits/briefingviews/BriefingView.h"
#include "kits/briefingviews/DataAggregationModel.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/timeline/WFPopView.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/WFTextView.h"
#include "kits/timeline/YMReplyInputView.h"
#include "records/WXClickModel.h"
#include "records/ZQBaseModel.h"
#include "records/ZQCustomRecordModel.h"
#include "server/RefreshFlagTool.h"
#include "shell/ZQNothingView.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UITextView.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

const QString kLikePath = QString::fromLatin1(CrmModel::kBriefingLikePath);
const QString kCommentPath = QString::fromLatin1(CrmModel::kBriefingCommentPath);
const QString kDeleteCommentPath = QString::fromLatin1(CrmModel::kBriefingDeleteCommentPath);
const QString kDeletePath = QString::fromLatin1(CrmModel::kBriefingDeletePath);

// The ID and name pair the back end uses for a comment's author and for a briefing's readers.
QJsonObject person(const QString& id, const QString& name) { return QJsonObject{{"ID", id}, {"Name", name}}; }

// Seeds the back end, opens the feed on it and performs the card gestures. Briefings are looked up
// by ID and not by row, because several tests reload the feed in another order while a request is
// under way.
class BriefingActions : public BriefingAppTest {
protected:
    // The manager's briefings of today: "b1" with a colleague's comment
    // and the manager's own comment; "b2" the manager's own, deletable.
    void seed(int ownCount = 1)
    {
        const QString me = idOf(kManager);
        const QString meName = platform.user(kManager).name;
        // Kept in the fixture so that tests can compare answers against the colleague's ID and
        // name.
        colleague = idOf(kSalesperson);
        colleagueName = platform.user(kSalesperson).name;
        CrmModel::Briefing first = briefingBy(QStringLiteral("b1"), kManager);
        first.record.insert("Comment", QJsonArray{
            QJsonObject{{"ID", "c1"}, {"OwnerID", person(colleague, colleagueName)}, {"Content", "客户很满意"}, {"Time", "10:00"}},
            QJsonObject{{"ID", "c2"}, {"OwnerID", person(me, meName)}, {"Content", "继续跟进"}, {"Time", "10:30"}}});
        QList<CrmModel::Briefing> all{first};
        // IDs go on from "b1": an `ownCount` of 2 adds "b2" and "b3", which makes three rows.
        for (int i = 0; i < ownCount; ++i) {
            CrmModel::Briefing own = briefingBy(QStringLiteral("b%1").arg(i + 2), kManager);
            own.record.insert("CanDel", "1");
            all.append(own);
        }
        crm.setBriefings(all);
    }
    BriefingListController* openSeeded(int ownCount = 1)
    {
        // The briefings must be in place before the feed opens, since its first load is what
        // brings them.
        seed(ownCount);
        auto* feed = openFeed(kManager);
        if (feed && !waitForRows(feed, 1 + ownCount))
            return nullptr;
        return feed;
    }
    // The shared pointer keeps a row's model alive after a reload has replaced it, so a test can
    // compare old and new. To see the row now in the feed, look it up again.
    static std::shared_ptr<ZQBriefingListResultModel> row(BriefingListController* feed, const QString& id)
    {
        for (const auto& r : feed->iListArray)
            if (r->ID() == id)
                return r;
        return nullptr;
    }
    static int rowOf(BriefingListController* feed, const QString& id)
    {
        for (int i = 0; i < feed->iListArray.size(); ++i)
            if (feed->iListArray.at(i)->ID() == id)
                return i;
        return -1;
    }
    // Expects the pop-out to be closed, because the same button closes an open one. The feed
    // reuses one pop-out view, so tests keep the returned pointer across later openings.
    WFPopView* openPopOut(BriefingListController* feed, const QString& id)
    {
        ZQTheBriefingCell* c = card(feed, rowOf(feed, id));
        if (!c || !driver.tap(c->replyBtn()))
            return nullptr;
        WFPopView* pop = feed->operationView();
        return pumpUntil([&] { return pop->shouldShowed(); }) ? pop : nullptr;
    }
    // Taps the comment line `index` of the card on its text, past the author's name.
    bool tapComment(BriefingListController* feed, const QString& id, int index)
    {
        const int at = rowOf(feed, id);
        ZQTheBriefingCell* c = card(feed, at);
        if (!c || index >= c->ymTextArray().size())
            return false;
        // Cards are taller than the screen: bring the line into view first.
        UITableView* table = feed->iTableView();
        // The line's top within its cell plus the row's top gives its place in the table. The
        // offset leaves 200 points above it: a row at 600 with a line at 350 scrolls to 750, and a
        // negative result is held at 0.
        const double lineTop = c->ymTextArray().at(index)->convertRectToView(QRectF(0, 0, 1, 1), c).top();
        table->setContentOffset(QPointF(0, qMax(0.0, table->rectForRowAtIndexPath(IndexPath(0, at)).top() + lineTop - 200)));
        ScreenDriver::pump(50);
        // Fetched again because scrolling may have given the row another cell with other line
        // views; the index is checked anew for the same reason.
        c = qobject_cast<ZQTheBriefingCell*>(table->cellForRowAtIndexPath(IndexPath(0, at)));
        if (!c || index >= c->ymTextArray().size())
            return false;
        WFTextView* line = c->ymTextArray().at(index);
        driver.tapAt(ScreenDriver::screenPointOf(line, QPointF(90, 12)));
        return true;
    }
    int sent(const QString& path) const { return int(backend.requestsTo(path).size()); }
    // Needs at least one recorded request to `path`, as last() must not be called on an empty
    // list. Wait for the request first.
    QJsonObject lastParam(const QString& path) const { return CrmModel::paramOf(backend.requestsTo(path).last()); }
    // Sends through the keyboard's return key, as a user would; false when no bar is open or the
    // typing fails.
    bool typeAndSend(BriefingListController* feed, const QString& text)
    {
        YMReplyInputView* bar = feed->replyView();
        return bar && driver.type(bar->textView(), text) && driver.pressReturn(bar->textView());
    }

    QString colleague;
    QString colleagueName;
};

// The like request goes out only when the applause animation has run its time, while an unlike
// goes out on the tap. Both must update the service's list, the list drawn on the card and the
// height reserved for it.
TEST_F(BriefingActions, ALikeLeavesAfterTheApplauseAndAnUnlikeAtOnce)
{
    // Timers stand still until advance(), so the test decides when the applause ends. It is made
    // before the feed opens so that the screens' timers run on it.
    ManualTimerClock clock;
    auto* feed = openSeeded();
    ASSERT_NE(feed, nullptr);
    // A second tap on the comment button only closes the pop-out.
    WFPopView* pop = openPopOut(feed, "b1");
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-pop-out.png")).isEmpty());
    ASSERT_TRUE(driver.tap(card(feed, rowOf(feed, "b1"))->replyBtn()));
    ASSERT_TRUE(pumpUntil([&] { return !pop->shouldShowed(); }));

    ASSERT_NE(openPopOut(feed, "b1"), nullptr);
    ASSERT_TRUE(driver.tap(pop->likeButton()));
    ASSERT_TRUE(pumpUntil([&] { return feed->view()->viewWithTag(ZQCRMTool::kApplaudTag) != nullptr; }));
    // Real time passes here but the manual clock does not, so a like sent on the tap itself would
    // already show in the count.
    ScreenDriver::pump(50);
    EXPECT_EQ(sent(kLikePath), 0);
    clock.advance(1);
    EXPECT_EQ(driver.toastText(), QStringLiteral("加载中…"));
    ASSERT_TRUE(backend.waitForRequest(kLikePath));
    // "cancel" is "0" for a like and "1" for taking it back.
    EXPECT_EQ(lastParam(kLikePath), (QJsonObject{{"ID", "b1"}, {"cancel", "0"}}));
    const auto b1 = row(feed, "b1");
    ASSERT_TRUE(pumpUntil([&] { return b1->IsFavour() == QLatin1String("1"); }));
    EXPECT_TRUE(b1->hasFavour());
    const QString me = idOf(kManager);
    // Like() is the list of the record and favourArray() the one the card draws; they must agree.
    EXPECT_EQ(ids(b1->Like()), QStringList({me}));
    EXPECT_EQ(ids(b1->favourArray()), QStringList({me}));
    EXPECT_GT(b1->favourHeight(), 0);
    // The toast going marks the end of the first exchange, so the unlike starts from a settled
    // screen.
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));

    ASSERT_NE(openPopOut(feed, "b1"), nullptr);
    ASSERT_TRUE(driver.tap(pop->likeButton()));
    // Waits for the second request to this path. The clock is not advanced in between, which shows
    // that the unlike doesn't wait for an applause.
    ASSERT_TRUE(backend.waitForRequest(kLikePath, EventPump::kBoundMs, 2));
    EXPECT_EQ(feed->view()->viewWithTag(ZQCRMTool::kApplaudTag), nullptr);
    EXPECT_EQ(lastParam(kLikePath), (QJsonObject{{"ID", "b1"}, {"cancel", "1"}}));
    ASSERT_TRUE(pumpUntil([&] { return b1->IsFavour() == QLatin1String("0"); }));
    EXPECT_FALSE(b1->hasFavour());
    EXPECT_TRUE(ids(b1->Like()).isEmpty());
    EXPECT_TRUE(ids(b1->favourArray()).isEmpty());
    EXPECT_EQ(b1->favourHeight(), 0);
}

// The pending like must not depend on the feed controller being alive when the applause ends.
TEST_F(BriefingActions, ALikeWhoseApplauseEndsAfterTheFeedClosedIsStillSent)
{
    ManualTimerClock clock;
    auto* feed = openSeeded();
    ASSERT_NE(feed, nullptr);
    WFPopView* pop = openPopOut(feed, "b1");
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(driver.tap(pop->likeButton()));
    // This pointer turns null when the controller is destroyed. Waiting for that before the clock
    // moves makes sure the screen is really gone, not just covered.
    QPointer<BriefingListController> alive(feed);
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([&] { return alive.isNull(); }));
    clock.advance(1);
    ASSERT_TRUE(backend.waitForRequest(kLikePath));
    EXPECT_EQ(lastParam(kLikePath), (QJsonObject{{"ID", "b1"}, {"cancel", "0"}}));
    // The loading toast must also be taken down without the controller.
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
}

// Covers an unlike that finds nobody to remove, then an unlike the service fails.
TEST_F(BriefingActions, AnUnlikeWithoutTheUsersEntryOnlyTurnsTheFlagAndAFailureChangesNothing)
{
    auto* feed = openSeeded();
    ASSERT_NE(feed, nullptr);
    const auto b1 = row(feed, "b1");
    b1->setIsFavour(QStringLiteral("1"));
    // A person without an ID stands in the list while the flag says liked. The user's ID matches
    // no entry, so the flag must turn and the list keep its one entry.
    b1->Like()->append(recordVariant(std::make_shared<ZQPersonModel>()));
    WFPopView* pop = openPopOut(feed, "b1");
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(driver.tap(pop->likeButton()));
    ASSERT_TRUE(pumpUntil([&] { return b1->IsFavour() == QLatin1String("0"); }));
    EXPECT_EQ(b1->Like()->size(), 1);
    EXPECT_FALSE(b1->hasFavour());

    // Makes the next request to this path fail, which is the unlike sent below.
    crm.failNext(kLikePath);
    ASSERT_NE(openPopOut(feed, "b1"), nullptr);
    // Set by hand so that the tap sends an unlike again; if the failed request were applied, the
    // flag would turn to "0".
    b1->setIsFavour(QStringLiteral("1"));
    ASSERT_TRUE(driver.tap(pop->likeButton()));
    ASSERT_TRUE(backend.waitForRequest(kLikePath, EventPump::kBoundMs, 2));
    // An unchanged model gives nothing to wait for, so the failed answer simply gets 200 ms to
    // arrive.
    ScreenDriver::pump(200);
    EXPECT_EQ(b1->IsFavour(), QStringLiteral("1"));
    EXPECT_EQ(b1->Like()->size(), 1);
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty() || driver.toastText() == QLatin1String("操作失败"); }));
}

// An answer must be matched to its briefing by ID, because the rows and their models may have been
// replaced since the tap.
TEST_F(BriefingActions, ALikeAnsweredAfterAPullDownLandsOnItsBriefingOrNowhere)
{
    auto* feed = openSeeded(2);
    ASSERT_NE(feed, nullptr);
    // Each like's answer is held until the feed has reloaded.
    FakeHold* like = backend.hold(kLikePath);
    const auto before = row(feed, "b1");
    // Marked as liked so that the tap sends an unlike, which needs no applause first.
    before->setIsFavour(QStringLiteral("1"));
    WFPopView* pop = openPopOut(feed, "b1");
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(driver.tap(pop->likeButton()));
    ASSERT_TRUE(like->waitHeld());
    // The reload puts the colleague's briefing last, as new rows.
    QList<CrmModel::Briefing> reordered = crm.briefings();
    // The order b1, b2, b3 becomes b2, b3, b1.
    reordered.move(0, reordered.size() - 1);
    crm.setBriefings(reordered);
    const int loads = feedRequests();
    feed->iTableView()->refreshHeader()->beginRefreshing();
    // The request count alone only shows that the reload was asked for; the changed model for "b1"
    // shows that its rows have arrived.
    ASSERT_TRUE(pumpUntil([&] { return feedRequests() == loads + 1 && row(feed, "b1") != before; }));
    const auto after = row(feed, "b1");
    // The new model is marked liked too, so the held unlike has a visible effect when it lands on
    // it.
    after->setIsFavour(QStringLiteral("1"));
    like->release();
    ASSERT_TRUE(pumpUntil([&] { return after->IsFavour() == QLatin1String("0"); }));
    EXPECT_EQ(row(feed, "b2")->IsFavour(), QStringLiteral("0"));
    EXPECT_EQ(rowOf(feed, "b1"), 2);

    // Gone by the time the answer comes: nothing changes.
    ASSERT_NE(openPopOut(feed, "b1"), nullptr);
    // The release above let answers through, so the hold is set again before the next tap. The
    // flag is "0" by now, which makes this tap a like.
    like->hold();
    ASSERT_TRUE(driver.tap(pop->likeButton()));
    ASSERT_TRUE(like->waitHeld());
    ASSERT_EQ(backend.requestsTo(kLikePath).size(), 2);
    // Keeps "b2" and "b3" and drops "b1", the briefing whose answer is still held.
    crm.setBriefings(crm.briefings().mid(0, 2));
    feed->iTableView()->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(waitForRows(feed, 2));
    like->release();
    // No event marks an answer that changes nothing, so the test waits until the client is idle. A
    // like applied to a wrong row would have turned one of these flags to "1".
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(row(feed, "b2")->IsFavour(), QStringLiteral("0"));
    EXPECT_EQ(row(feed, "b3")->IsFavour(), QStringLiteral("0"));
}

// The limit is 200 units inclusive. The comment then shown must carry the ID and time from the
// service's answer, not values made up by the client.
TEST_F(BriefingActions, ACommentOfTwoHundredUnitsIsSentAndShownWithTheServicesIdAndTime)
{
    auto* feed = openSeeded();
    ASSERT_NE(feed, nullptr);
    WFPopView* pop = openPopOut(feed, "b2");
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(driver.tap(pop->replyButton()));
    ASSERT_TRUE(pumpUntil([&] { return feed->replyView() != nullptr; }));
    YMReplyInputView* bar = feed->replyView();
    // The bar rides on the keyboard it raised.
    EXPECT_EQ(bar->frame().size(), QSizeF(Style::kScreenWidth, 44));
    // An index of -1 means a new comment; an answer holds the index of the comment it replies to.
    EXPECT_EQ(feed->replyIndex(), -1);
    // These are 200 UTF-16 units but 600 bytes in UTF-8, so a limit counted in bytes would refuse
    // the text.
    const QString text = QString(200, QChar(u'好'));
    ASSERT_TRUE(typeAndSend(feed, text));
    ASSERT_TRUE(backend.waitForRequest(kCommentPath));
    EXPECT_EQ(lastParam(kCommentPath), (QJsonObject{{"ID", "b2"}, {"content", text}}));
    const auto b2 = row(feed, "b2");
    ASSERT_TRUE(pumpUntil([&] { return b2->replyDataSource()->size() == 1; }));
    const auto body = recordCast<WFReplyBody>(b2->replyDataSource()->last());
    // The ID the back end gave to the new comment; both the drawn line and the record must hold
    // it.
    EXPECT_EQ(body->messageID(), QStringLiteral("bc1"));
    EXPECT_FALSE(body->replyDate().isEmpty());
    EXPECT_EQ(body->replyID(), idOf(kManager));
    EXPECT_EQ(body->replyInfo(), text);
    // A new comment is addressed to nobody, so the drawn line has no target and the record's
    // ToUser() is null.
    EXPECT_TRUE(body->repliedUserID().isEmpty());
    const auto comment = recordCast<ZQCommentModel>(b2->Comment()->last());
    EXPECT_EQ(comment->ID(), QStringLiteral("bc1"));
    EXPECT_EQ(comment->ToUser(), nullptr);
    EXPECT_GT(b2->replyHeight(), 0);
    EXPECT_EQ(feed->replyView(), nullptr);

    // 201 units come only past the bar: refused before sending.
    for (const bool answer : {false, true}) {
        // The two passes reach the bar by different ways, because the wording of the refusal
        // depends on whether the text is a comment or an answer.
        if (answer) {
            ASSERT_TRUE(tapComment(feed, "b1", 0));
            ASSERT_TRUE(pumpUntil([&] { return feed->replyView() != nullptr; }));
        } else {
            ASSERT_NE(openPopOut(feed, "b2"), nullptr);
            ASSERT_TRUE(driver.tap(pop->replyButton()));
            ASSERT_TRUE(pumpUntil([&] { return feed->replyView() != nullptr; }));
        }
        // Calls the bar's callback directly with the tag of the open bar, so the callback still
        // knows which briefing is meant.
        feed->YMReplyInputWithReply(QString(201, QChar(u'a')), feed->replyView()->replyTag());
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
        EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
        EXPECT_EQ(driver.alertMessage(), answer ? QStringLiteral("回复文字不可超过200字！")
                                                : QStringLiteral("评论文字不可超过200字！"));
        EXPECT_EQ(driver.alertButtons(), QStringList({QStringLiteral("确定")}));
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
        // Closes the bar left from this pass, so that the next one opens its own.
        feed->destorySelf();
    }
    // Still only the 200-unit comment from the first half: neither refused text was sent.
    EXPECT_EQ(sent(kCommentPath), 1);
}

// Comments on the last briefing, reverses the feed while the answer is held, then checks that the
// comment goes to the same briefing at its new row.
TEST_F(BriefingActions, ACommentAnsweredAfterAPullDownLandsOnItsBriefing)
{
    auto* feed = openSeeded(2);
    ASSERT_NE(feed, nullptr);
    FakeHold* comment = backend.hold(kCommentPath);
    WFPopView* pop = openPopOut(feed, "b3");
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(driver.tap(pop->replyButton()));
    ASSERT_TRUE(pumpUntil([&] { return feed->replyView() != nullptr; }));
    ASSERT_TRUE(typeAndSend(feed, QStringLiteral("周五前给我")));
    ASSERT_TRUE(comment->waitHeld());
    QList<CrmModel::Briefing> reordered = crm.briefings();
    // "b3" moves from row 2 to row 0 and "b1" takes its old place, so an answer applied by row
    // would land on "b1".
    std::reverse(reordered.begin(), reordered.end());
    crm.setBriefings(reordered);
    feed->iTableView()->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(pumpUntil([&] { return rowOf(feed, "b3") == 0; }));
    // Looked up after the reload, since the model from before it is no longer in the feed.
    const auto b3 = row(feed, "b3");
    comment->release();
    // The answer lands on the shown briefing, once, whether or not the reload brought the comment.
    ASSERT_TRUE(pumpUntil([&] { return ids(b3->replyDataSource()).contains(QStringLiteral("bc1")); }));
    ASSERT_TRUE(waitIdle());
    // Counted in both lists, because a comment the reload already brought must not be added a
    // second time by the answer.
    EXPECT_EQ(ids(b3->replyDataSource()).count(QStringLiteral("bc1")), 1);
    EXPECT_EQ(ids(b3->Comment()).count(QStringLiteral("bc1")), 1);
    EXPECT_FALSE(ids(row(feed, "b1")->replyDataSource()).contains(QStringLiteral("bc1")));
    EXPECT_FALSE(ids(row(feed, "b2")->replyDataSource()).contains(QStringLiteral("bc1")));
}

TEST_F(BriefingActions, AnAnswerToAColleaguesCommentCarriesTheAuthorAndKeepsItsTarget)
{
    auto* feed = openSeeded();
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(tapComment(feed, "b1", 0));
    ASSERT_TRUE(pumpUntil([&] { return feed->replyView() != nullptr; }));
    YMReplyInputView* bar = feed->replyView();
    EXPECT_EQ(bar->lblPlaceholder()->text(), QStringLiteral("回复%1:").arg(colleagueName));
    EXPECT_EQ(feed->replyIndex(), 0);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-comment-bar.png")).isEmpty());
    // Another comment line while the bar is open changes neither bar nor target.
    feed->clickRichText(IndexPath(0, rowOf(feed, "b1")), 1);
    feed->clickRichText(IndexPath(0, rowOf(feed, "b2")), 0);
    EXPECT_EQ(feed->replyView(), bar);
    EXPECT_EQ(feed->replyIndex(), 0);
    EXPECT_EQ(driver.topAlert(), nullptr);
    ASSERT_TRUE(typeAndSend(feed, QStringLiteral("收到，谢谢")));
    ASSERT_TRUE(backend.waitForRequest(kCommentPath));
    // An answer differs from a comment only by "toUser", which holds the ID of the colleague and
    // not of the comment.
    EXPECT_EQ(lastParam(kCommentPath),
              (QJsonObject{{"ID", "b1"}, {"content", "收到，谢谢"}, {"toUser", colleague}}));
    const auto b1 = row(feed, "b1");
    // The two seeded comments plus the answer.
    ASSERT_TRUE(pumpUntil([&] { return b1->replyDataSource()->size() == 3; }));
    const auto body = recordCast<WFReplyBody>(b1->replyDataSource()->last());
    EXPECT_EQ(body->repliedUserID(), colleague);
    EXPECT_EQ(body->repliedUser(), colleagueName);
    const auto comment = recordCast<ZQCommentModel>(b1->Comment()->last());
    ASSERT_NE(comment->ToUser(), nullptr);
    EXPECT_EQ(comment->ToUser()->ID(), colleague);
    // The target is dropped after sending; left at 0, it would turn the next comment into an
    // answer.
    EXPECT_EQ(feed->replyIndex(), -1);
}

// Tapping one's own comment leads to a deletion question and never to the answer bar. Both ways
// out of the question must forget the chosen comment.
TEST_F(BriefingActions, OnesOwnCommentIsOfferedForDeletionOnly)
{
    auto* feed = openSeeded();
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(tapComment(feed, "b1", 1));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("删除评论？"));
    EXPECT_TRUE(driver.alertButtons().contains(QStringLiteral("取消")));
    EXPECT_TRUE(driver.alertButtons().contains(QStringLiteral("确定")));
    EXPECT_EQ(feed->replyView(), nullptr);
    // The index is kept while the question is open, as it tells the confirmation which comment to
    // delete.
    EXPECT_EQ(feed->replyIndex(), 1);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-delete-comment-sheet.png")).isEmpty());
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    // Cancelling has to reset the index, since the comment bar reads the same field.
    EXPECT_EQ(feed->replyIndex(), -1);
    // The next comment from the pop-out is a new comment again.
    WFPopView* pop = openPopOut(feed, "b1");
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(driver.tap(pop->replyButton()));
    ASSERT_TRUE(pumpUntil([&] { return feed->replyView() != nullptr; }));
    EXPECT_EQ(feed->replyIndex(), -1);
    feed->destorySelf();
    EXPECT_EQ(sent(kDeleteCommentPath), 0);

    ASSERT_TRUE(tapComment(feed, "b1", 1));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    EXPECT_EQ(driver.toastText(), QStringLiteral("删除中..."));
    ASSERT_TRUE(backend.waitForRequest(kDeleteCommentPath));
    // The request names only the comment, not the briefing it belongs to.
    EXPECT_EQ(lastParam(kDeleteCommentPath), (QJsonObject{{"ID", "c2"}}));
    const auto b1 = row(feed, "b1");
    ASSERT_TRUE(pumpUntil([&] { return b1->replyDataSource()->size() == 1; }));
    // Only the colleague's comment is left, and in both lists: the lines drawn on the card and the
    // comments of the record.
    EXPECT_EQ(ids(b1->replyDataSource()), QStringList({"c1"}));
    EXPECT_EQ(ids(b1->Comment()), QStringList({"c1"}));
    EXPECT_EQ(feed->replyIndex(), -1);
}

// Neither a failed comment nor a refused deletion may touch the two lists of the card; in the
// second case the user must also read the server's own words.
TEST_F(BriefingActions, AFailedCommentChangesNothingAndARefusedDeletionToastsTheServersText)
{
    auto* feed = openSeeded();
    ASSERT_NE(feed, nullptr);
    const auto b1 = row(feed, "b1");
    crm.failNext(kCommentPath);
    WFPopView* pop = openPopOut(feed, "b1");
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(driver.tap(pop->replyButton()));
    ASSERT_TRUE(pumpUntil([&] { return feed->replyView() != nullptr; }));
    ASSERT_TRUE(typeAndSend(feed, QStringLiteral("收到")));
    ASSERT_TRUE(backend.waitForRequest(kCommentPath));
    // Time for the failure to arrive, as the lists should give no sign of it.
    ScreenDriver::pump(300);
    EXPECT_EQ(ids(b1->replyDataSource()), QStringList({"c1", "c2"}));
    EXPECT_EQ(ids(b1->Comment()), QStringList({"c1", "c2"}));
    // The request path tells of the refusal itself.
    if (driver.topAlert())
        driver.answerAlert(0);
    // Waits up to 8 seconds for the first failure's messages to go, so that the toast checked
    // below can only come from the deletion.
    ASSERT_TRUE(pumpUntil([&] { return !driver.topAlert() && driver.toastText().isEmpty(); }, 8000));
    EXPECT_EQ(feed->replyView(), nullptr);

    crm.failNext(kDeleteCommentPath, CrmModel::ScriptedError, QStringLiteral("评论已被删除"));
    ASSERT_TRUE(tapComment(feed, "b1", 1));
    // Waits for this title and not for just an alert, so that no other alert is answered by
    // mistake.
    ASSERT_TRUE(pumpUntil([&] { return driver.alertTitle() == QStringLiteral("删除评论？"); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().contains(QStringLiteral("评论已被删除")); }));
    EXPECT_EQ(ids(b1->replyDataSource()), QStringList({"c1", "c2"}));
}

// Declining must send nothing. After a confirmed deletion with rows left, the footer stays and the
// empty view stays away.
TEST_F(BriefingActions, DeletingABriefingAsksFirstAndLeavesTheEmptyViewOrTheFooter)
{
    auto* feed = openSeeded(2);
    ASSERT_NE(feed, nullptr);
    ZQTheBriefingCell* own = card(feed, rowOf(feed, "b2"));
    ASSERT_TRUE(driver.tap(own->iDeleteBtn()));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("确认删除该条简报吗？"));
    EXPECT_EQ(driver.alertButtons(), QStringList({QStringLiteral("算了"), QStringLiteral("删除")}));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-delete-alert.png")).isEmpty());
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("算了")));
    // Gives a wrongly sent request time to be recorded before the count is checked.
    ScreenDriver::pump(100);
    EXPECT_EQ(sent(kDeletePath), 0);

    ASSERT_TRUE(driver.tap(card(feed, rowOf(feed, "b2"))->iDeleteBtn()));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("删除")));
    EXPECT_EQ(driver.toastText(), QStringLiteral("删除中..."));
    ASSERT_TRUE(backend.waitForRequest(kDeletePath));
    // A briefing is named by "objID" here, while the comment requests use "ID".
    EXPECT_EQ(lastParam(kDeletePath), (QJsonObject{{"objID", "b2"}}));
    // Three rows were seeded, so two are left, and the lookup below confirms that the right one
    // went.
    ASSERT_TRUE(waitForRows(feed, 2));
    EXPECT_EQ(rowOf(feed, "b2"), -1);
    EXPECT_EQ(feed->iTableView()->backgroundView(), nullptr);
    EXPECT_FALSE(feed->iTableView()->refreshFooter()->isHidden());
}

TEST_F(BriefingActions, DeletingTheOnlyBriefingShowsTheEmptyView)
{
    // The lambda is called on the spot to build the list's only element, since "CanDel" has to be
    // added to the sample record.
    crm.setBriefings({[this] {
        CrmModel::Briefing own = briefingBy(QStringLiteral("b9"), kManager);
        own.record.insert("CanDel", "1");
        return own;
    }()});
    auto* feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(waitForRows(feed, 1));
    ASSERT_TRUE(driver.tap(card(feed, 0)->iDeleteBtn()));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("删除")));
    ASSERT_TRUE(waitForRows(feed, 0));
    // With the last row gone the table shows the feed's empty view as its background and hides the
    // footer.
    EXPECT_EQ(feed->iTableView()->backgroundView(), feed->nothingView());
    EXPECT_TRUE(feed->iTableView()->refreshFooter()->isHidden());
}

// First the service turns the deletion down, then there is no network. The row must stay both
// times, but only the refusal brings a toast; offline an alert speaks instead.
TEST_F(BriefingActions, ARefusedDeletionToastsTheServersTextAndOfflineNothing)
{
    auto* feed = openSeeded();
    ASSERT_NE(feed, nullptr);
    // The service refuses a briefing the user did not write.
    QList<CrmModel::Briefing> all = crm.briefings();
    // Index 1 is "b2" in the seeded order. Its author changes only at the back end, so the feed
    // still lists the row it loaded and the service is the one to refuse.
    all[1] = briefingBy(QStringLiteral("b2"), kSalesperson);
    crm.setBriefings(all);
    feed->deleteBrifing(QStringLiteral("b2"), IndexPath(0, rowOf(feed, "b2")));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("删除")));
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().contains(QStringLiteral("您没有权限删除该简报")); }));
    EXPECT_NE(rowOf(feed, "b2"), -1);
    // An alert may come along with the refusal; it is closed so that the offline part starts with
    // none.
    if (driver.topAlert())
        driver.answerAlert(0);
    // The old toast has to be gone, because the offline part ends by expecting an empty one.
    ASSERT_TRUE(pumpUntil([&] { return !driver.topAlert() && driver.toastText().isEmpty(); }, 8000));

    Reachability::setForcedReachable(false);
    feed->deleteBrifing(QStringLiteral("b2"), IndexPath(0, rowOf(feed, "b2")));
    // Waits for the button "删除" so that the question is told apart from the network alert that
    // follows it.
    ASSERT_TRUE(pumpUntil([&] { return driver.alertButtons().contains(QStringLiteral("删除")); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("删除")));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("网络连接中断，请检查网络"); }));
    // Leaves time for a toast that should not appear.
    ScreenDriver::pump(200);
    EXPECT_EQ(driver.toastText(), QString());
    EXPECT_NE(rowOf(feed, "b2"), -1);
    // The forced state is static and would otherwise reach the tests that follow.
    Reachability::setForcedReachable(true);
}

// The feed reloads in reverse order while the deletion is held. Once it is answered, "b2" must be
// gone and its two neighbours still there.
TEST_F(BriefingActions, ADeletionAnsweredAfterAReloadRemovesItsOwnBriefing)
{
    auto* feed = openSeeded(2);
    ASSERT_NE(feed, nullptr);
    FakeHold* deletion = backend.hold(kDeletePath);
    feed->deleteBrifing(QStringLiteral("b2"), IndexPath(0, rowOf(feed, "b2")));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("删除")));
    ASSERT_TRUE(deletion->waitHeld());
    QList<CrmModel::Briefing> reordered = crm.briefings();
    std::reverse(reordered.begin(), reordered.end());
    crm.setBriefings(reordered);
    feed->iTableView()->refreshHeader()->beginRefreshing();
    // "b3" at row 0 shows that the new order is on screen, so the answer is released only after
    // the reload.
    ASSERT_TRUE(pumpUntil([&] { return rowOf(feed, "b3") == 0; }));
    deletion->release();
    ASSERT_TRUE(waitForRows(feed, 2));
    EXPECT_EQ(rowOf(feed, "b2"), -1);
    EXPECT_NE(rowOf(feed, "b1"), -1);
    EXPECT_NE(rowOf(feed, "b3"), -1);
}

// The editor must take everything from the card: kind, period, both texts, the readers and the ID,
// and then show the week's figures from the back end.
TEST_F(BriefingActions, EditingOpensTheEditorFilledFromTheCard)
{
    CrmModel::Briefing own = briefingBy(QStringLiteral("b7"), kManager);
    // `kind` and `period` are kept beside the record, while "SumType" and "Date" inside it are the
    // fields the client gets. Both sides describe the same week, 14 to 20 December, which contains
    // the fixed date.
    own.kind = QStringLiteral("week");
    own.period = QStringLiteral("2026-12-14");
    own.record.insert("CanDel", "1");
    own.record.insert("SumType", "week");
    own.record.insert("Date", "2026.12.14-2026.12.20");
    own.record.insert("ScopeUser", QJsonArray{person("u1", "a"), person("u2", "b"), person("u3", "c")});
    // A week of the manager's work that counts 1 to 13, each counter its own figure.
    BriefingWork{.won = 1, .paid = 2, .customersMade = 3, .customersVisited = 4, .dealsFound = 5, .dealsMoved = 6,
                 .dealsWon = 7, .dealsLost = 8, .contactsMade = 9, .contactsReached = 10, .records = 11, .dynamics = 12,
                 .checkIns = 13}
        .layDown(crm, idOf(kManager), QDate(2026, 12, 15));
    crm.setBriefings({own});
    auto* feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    // Type 1 is the week. The type, the date and the bar are moved together, so that the feed asks
    // for the period this briefing belongs to.
    feed->briefType = 1;
    feed->selectDate = QStringLiteral("2026.12.14-2026.12.20");
    feed->setButtonStatus(feed->selectDate, 1);
    ASSERT_TRUE(waitForRows(feed, 1));
    ASSERT_TRUE(driver.tap(card(feed, 0)->iEditBtn()));
    auto* editor = workTopIs<CreateBriefingViewController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->briefingType(), 1);
    EXPECT_EQ(editor->contentType(), 0);
    EXPECT_EQ(editor->title(), QStringLiteral("本周总结"));
    EXPECT_EQ(editor->briefingPlanText(), QStringLiteral("简报01的计划"));
    EXPECT_EQ(editor->briefingSummaryText(), QStringLiteral("简报01的总结"));
    EXPECT_EQ(editor->selectedDateString(), QStringLiteral("2026.12.14-2026.12.20"));
    EXPECT_TRUE(editor->isEdit());
    EXPECT_EQ(editor->briefingID(), QStringLiteral("b7"));
    // The readers' names are joined by commas in the order of "ScopeUser"; the person list beside
    // it keeps their IDs.
    EXPECT_EQ(editor->selectedOptionLimitPersons(), QStringLiteral("a,b,c"));
    ASSERT_EQ(editor->arrayOptionLimitPersons().size(), 3);
    EXPECT_EQ(editor->arrayOptionLimitPersons().at(2)->ID(), QStringLiteral("u3"));
    ASSERT_NE(editor->briefingView(), nullptr);
    const BriefingView::Rows rows = editor->briefingView()->dataList;
    ASSERT_EQ(rows.size(), 5);
    // One entry for each row of the figures view: its type, then four pairs of number and caption,
    // with unused pairs empty. Because all the figures differ, a swapped counter shows up:
    // dealsMoved = 6 must stand before "进展生意" in row 2, and checkIns = 13 is the third pair of row
    // 4. The two amounts in row 0 have two decimals, the counts none.
    const struct {
        qint64 type;
        QStringList pairs;
    } expected[] = {
        {0, {"1.00", "成交", "2.00", "回款", "", "", "", ""}},
        {1, {"3", "新增客户", "4", "拜访客户", "", "", "", ""}},
        {2, {"5", "新增生意", "6", "进展生意", "7", "赢单生意", "8", "输单生意"}},
        {3, {"9", "新增联系人", "10", "联络联系人", "", "", "", ""}},
        {4, {"11", "记录", "12", "动态", "13", "轨迹", "", ""}},
    };
    for (int i = 0; i < 5; ++i) {
        const DataAggregationModel& r = *rows.at(i);
        EXPECT_EQ(r.type, expected[i].type);
        EXPECT_EQ(QStringList({r.number1, r.text1, r.number2, r.text2, r.number3, r.text3, r.number4, r.text4}),
                  expected[i].pairs)
            << i;
    }
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-edit.png")).isEmpty());
}

// "quarter" is no kind the client knows, so the editor falls back to type 0, the day. Without
// readers both the joined names and the person list must be empty.
TEST_F(BriefingActions, EditingWithoutReadersOrAKnownKindOpensADailyEditorWithNoNames)
{
    CrmModel::Briefing own = briefingBy(QStringLiteral("b8"), kManager);
    own.record.insert("CanDel", "1");
    own.record.insert("SumType", "quarter");
    crm.setBriefings({own});
    auto* feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(waitForRows(feed, 1));
    // Called directly with the ID and row, without going through the card's button.
    feed->editBrifing(QStringLiteral("b8"), IndexPath(0, 0));
    auto* editor = workTopIs<CreateBriefingViewController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->briefingType(), 0);
    EXPECT_EQ(editor->selectedOptionLimitPersons(), QString());
    EXPECT_TRUE(editor->arrayOptionLimitPersons().isEmpty());
}

// The detail screen reports its changes by notifications whose map goes from briefing ID to
// record. The feed must apply them to the briefing with that ID and ignore IDs it doesn't list.
TEST_F(BriefingActions, TheDetailScreensNotificationsChangeTheShownBriefingOnly)
{
    auto* feed = openSeeded();
    ASSERT_NE(feed, nullptr);
    const auto b1 = row(feed, "b1");
    auto liker = std::make_shared<ZQPersonModel>();
    liker->setID(QStringLiteral("u77"));
    liker->setName(QStringLiteral("钱七"));
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(QStringLiteral("addBriefingLikeNoti"), QVariantMap{{"b1", recordVariant(liker)}});
    // Checked right after the post without waiting, so the feed has to handle the notification
    // synchronously.
    EXPECT_EQ(ids(b1->favourArray()), QStringList({"u77"}));
    EXPECT_EQ(ids(b1->Like()), QStringList({"u77"}));
    // The flag turns even though the liker "u77" is not the signed-in user: the notification
    // itself stands for the user's like.
    EXPECT_EQ(b1->IsFavour(), QStringLiteral("1"));
    EXPECT_TRUE(b1->hasFavour());
    EXPECT_GT(b1->favourHeight(), 0);
    // No briefing has this ID, so neither post may add a liker to "b1" or remove the one it has.
    center.post(QStringLiteral("addBriefingLikeNoti"), QVariantMap{{"nope", recordVariant(liker)}});
    center.post(QStringLiteral("delBriefingLikeNoti"), QVariantMap{{"nope", recordVariant(liker)}});
    EXPECT_EQ(b1->favourArray()->size(), 1);
    center.post(QStringLiteral("delBriefingLikeNoti"), QVariantMap{{"b1", recordVariant(liker)}});
    EXPECT_TRUE(b1->favourArray()->isEmpty());
    EXPECT_TRUE(b1->Like()->isEmpty());
    EXPECT_EQ(b1->IsFavour(), QStringLiteral("0"));

    auto reply = std::make_shared<WFReplyBody>();
    reply->setMessageID(QStringLiteral("c9"));
    reply->setReplyID(QStringLiteral("u77"));
    reply->setReplyUser(QStringLiteral("钱七"));
    reply->setRepliedUserID(colleague);
    reply->setRepliedUser(colleagueName);
    reply->setReplyInfo(QStringLiteral("同意"));
    reply->setReplyDate(QStringLiteral("11:00"));
    center.post(QStringLiteral("addBriefingCommentNoti"), QVariantMap{{"b1", recordVariant(reply)}});
    center.post(QStringLiteral("addBriefingCommentNoti"), QVariantMap{{"nope", recordVariant(reply)}});
    // The two seeded comments plus one; the post for the unknown ID added nothing.
    ASSERT_EQ(b1->replyDataSource()->size(), 3);
    const auto shown = recordCast<WFReplyBody>(b1->replyDataSource()->last());
    // The feed keeps an object of its own with the same content, so the list does not share the
    // posted one with its sender.
    EXPECT_NE(shown, reply);
    EXPECT_EQ(shown->replyInfo(), QStringLiteral("同意"));
    EXPECT_EQ(shown->repliedUser(), colleagueName);
    const auto comment = recordCast<ZQCommentModel>(b1->Comment()->last());
    EXPECT_EQ(comment->ID(), QStringLiteral("c9"));
    ASSERT_NE(comment->ToUser(), nullptr);
    // The record's target person is built from the replied user's ID in the posted line.
    EXPECT_EQ(comment->ToUser()->ID(), colleague);
    EXPECT_EQ(row(feed, "b2")->replyDataSource()->size(), 0);
}

// Publishing only moves the date bar and raises a reload flag; the request itself waits until the
// feed appears again.
TEST_F(BriefingActions, APublishedBriefingMovesTheBarAndReloadsAtTheNextAppearance)
{
    auto* feed = openSeeded();
    ASSERT_NE(feed, nullptr);
    const int loads = feedRequests();
    // The payload is a list of the date text and the kind, in that order.
    NotificationCenter::defaultCenter().post(QStringLiteral("saveBriefingNoti"),
                                             QStringList({"2026.12.07-2026.12.13", "week"}));
    ZQSelectDateView* bar = feed->iSelectDateView();
    EXPECT_EQ(feed->briefType, 1);
    EXPECT_EQ(feed->selectDate, QStringLiteral("2026.12.07-2026.12.13"));
    EXPECT_EQ(bar->iTimeBtn()->currentTitle(), QStringLiteral("2026.12.07-2026.12.13"));
    EXPECT_EQ(bar->iTimeBtn()->currentTitleColor(), Style::colorFromHex(QStringLiteral("#1cbf9b")));
    EXPECT_EQ(bar->iBrforDayBtn()->currentTitle(), QStringLiteral("前一周"));
    EXPECT_EQ(bar->iAfterDayBtn()->currentTitle(), QStringLiteral("后一周"));
    EXPECT_TRUE(bar->iBrforDayBtn()->isEnabled());
    // The next week can be chosen because 7 to 13 December lies before the week of the fixed date.
    EXPECT_TRUE(bar->iAfterDayBtn()->isEnabled());
    EXPECT_TRUE(RefreshFlagTool::instance().reloadBeiefingData());
    ScreenDriver::pump(100);
    // The feed is on screen all this time, so an early reload would raise the count above `loads`.
    EXPECT_EQ(feedRequests(), loads);
    // Shown again: the published week loads.
    workNavigation()->pushViewController(new UIViewController, false);
    ScreenDriver::pump(50);
    workNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return feedRequests() == loads + 1; }));
    // Requests are counted from 1, so `loads` + 1 is the new one. The period sent is the first day
    // of the range: "2026.12.07-2026.12.13" becomes "2026-12-07".
    const QJsonObject option = nthFeedParam(loads + 1)->value("option").toObject();
    EXPECT_EQ(option.value("TimeType").toString(), QStringLiteral("week"));
    EXPECT_EQ(option.value("TimePeriod").toString(), QStringLiteral("2026-12-07"));

    // "yearly" is not a known kind, so the feed falls back to the day. The day is today, which
    // leaves no later day to go to and disables that button.
    NotificationCenter::defaultCenter().post(QStringLiteral("saveBriefingNoti"), QStringList({kToday, "yearly"}));
    EXPECT_EQ(feed->briefType, 0);
    EXPECT_EQ(bar->iBrforDayBtn()->currentTitle(), QStringLiteral("前一天"));
    EXPECT_FALSE(bar->iAfterDayBtn()->isEnabled());
}

// The position of a menu entry is the editor's type, so one index serves the button, the type and
// the title: 2 is "发月报", type 2 and "本月总结".
TEST_F(BriefingActions, TheCreateMenuOpensTheEditorOfTheChosenKind)
{
    auto* feed = openSeeded();
    ASSERT_NE(feed, nullptr);
    const QStringList kinds{"发日报", "发周报", "发月报", "发年报"};
    const QStringList titles{"今日总结", "本周总结", "本月总结", "今年总结"};
    ASSERT_TRUE(driver.tapTag(BriefingListController::kCreateItemTag));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertButtons(), QStringList({"发日报", "发周报", "发月报", "发年报", "取消"}));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    ScreenDriver::pump(100);
    // Cancelling must leave the feed on top.
    EXPECT_EQ(workTop(), feed);
    for (int kind = 0; kind < 4; ++kind) {
        ASSERT_TRUE(driver.tapTag(BriefingListController::kCreateItemTag));
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
        ASSERT_TRUE(driver.answerAlert(kinds.at(kind)));
        auto* editor = workTopIs<CreateBriefingViewController>();
        ASSERT_NE(editor, nullptr) << kind;
        EXPECT_EQ(editor->briefingType(), kind);
        EXPECT_EQ(editor->title(), titles.at(kind));
        EXPECT_FALSE(editor->isEdit());
        ASSERT_TRUE(driver.back());
        // The create button belongs to the feed, so the next pass may start only once the feed is
        // the top screen again.
        ASSERT_TRUE(pumpUntil([&] { return workTop() == feed; }));
    }
}

TEST_F(BriefingActions, ARangeNameOpensTheProfileAndTheDataButtonTheSummary)
{
    auto* feed = openSeeded();
    ASSERT_NE(feed, nullptr);
    feed->selectVisible(0, QStringLiteral("u5"));
    ASSERT_TRUE(pumpUntil([&] { return workTop() != feed; }));
    // Compared by class name through the meta-object, so the test doesn't need the profile
    // screen's header.
    EXPECT_EQ(QString::fromLatin1(workTop()->metaObject()->className()), QStringLiteral("ZQProfileViewController"));
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([&] { return workTop() == feed; }));
    UIButton* data = feed->iDataAgregationBtn();
    // The button can still be hidden when the feed comes back, and a hidden button can't be
    // tapped.
    ASSERT_TRUE(pumpUntil([&] { return !data->isHidden(); }));
    ASSERT_TRUE(driver.tap(data));
    auto* summary = workTopIs<ZQDataSummaryViewController>();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->title(), QStringLiteral("数据汇总"));
    EXPECT_TRUE(data->isSelected());
}

} // namespace
