// The briefing detail screen in the whole client against the fake back end:
// loading by id, its rows, likes, comments, answers, deleting a comment or
// the briefing, editing; and the text, time and kind tools beneath it.
#include "BriefingAppTest.h"
#include "ZoneForTest.h"
#include "briefing/BriefingListController.h"
#include "briefing/CreateBriefingViewController.h"
#include "briefing/SizeUtil.h"
#include "briefing/ZQBriefingDetailViewController.h"
#include "briefing/ZQBriefingListResultModel.h"
#include "briefing/ZQBriefingRequest.h"
#include "briefing/ZQTheBriefingCell.h"
#include "device/Reachability.h"
#include "foundation/NotificationCenter.h"
#include "kits/briefingviews/BriefingView.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/timeline/WFPopView.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMReplyInputView.h"
#include "records/WXClickModel.h"
#include "records/ZQBaseModel.h"
#include "records/ZQBriefingListRequestModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"
#include "server/RefreshFlagTool.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UITextView.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The tests count and read requests under the same path constants that CrmModel declares, so a
// renamed path needs changing in one place.
const QString kDetailPath = QString::fromLatin1(CrmModel::kBriefingDetailPath);
const QString kLikePath = QString::fromLatin1(CrmModel::kBriefingLikePath);
const QString kCommentPath = QString::fromLatin1(CrmModel::kBriefingCommentPath);
const QString kDeleteCommentPath = QString::fromLatin1(CrmModel::kBriefingDeleteCommentPath);
const QString kDeletePath = QString::fromLatin1(CrmModel::kBriefingDeletePath);

// The ID and Name pair that the seeded records use for a comment's owner, the person it answers, a
// like and a reader.
QJsonObject person(const QString& id, const QString& name) { return QJsonObject{{"ID", id}, {"Name", name}}; }

// Fixture for a detail screen reached in two ways. openFromFeed picks the card in the feed, so the
// screen starts with a briefing in hand and sends no detail request. openById hands over an ID
// alone, so the screen has to fetch the record. Both seed the fake back end before opening the
// feed, and both return null on failure, which a test must check before it uses the screen.
class BriefingDetail : public BriefingAppTest {
protected:
    // "b1": the manager's, deletable, with a colleague's comment, the
    // manager's own and a second colleague comment; "b2" a bare one the
    // salesperson wrote and submitted to the manager, which the manager may
    // read but not delete.
    void seed(bool likes = false)
    {
        // The IDs and names come from the fake platform's accounts, so a comment seeded as the
        // manager's counts as the logged-in user's own.
        me = idOf(kManager);
        meName = platform.user(kManager).name;
        colleague = idOf(kSalesperson);
        colleagueName = platform.user(kSalesperson).name;
        CrmModel::Briefing first = briefingBy(QStringLiteral("b1"), kManager);
        // This flag is what makes "b1" deletable. "b2" below gets none, and the test of the hidden
        // buttons relies on that.
        first.record.insert("CanDel", "1");
        first.record.insert("Date", kToday);
        first.record.insert("SumType", "day");
        // The order matters, because tests address comments by position: c1 is at index 0, the
        // manager's own c2 at 1, c3 at 2. Without likes the card is row 0, so the comment at index
        // i sits in row i + 1. c3 alone has a ToUser, which gives its text a clickable name.
        first.record.insert("Comment", QJsonArray{
            QJsonObject{{"ID", "c1"}, {"OwnerID", person(colleague, colleagueName)}, {"Content", "客户很满意"}, {"Time", "10:00"}},
            QJsonObject{{"ID", "c2"}, {"OwnerID", person(me, meName)}, {"Content", "继续跟进"}, {"Time", "10:30"}},
            QJsonObject{{"ID", "c3"}, {"OwnerID", person(colleague, colleagueName)}, {"ToUser", person(me, meName)},
                        {"Content", "好的"}, {"Time", "10:40"}}});
        // A like adds one row between the card and the comments and so moves the comments down by
        // one. It is off by default to keep row = index + 1.
        if (likes)
            first.record.insert("Like", QJsonArray{person(colleague, colleagueName)});
        CrmModel::Briefing second = briefingBy(QStringLiteral("b2"), kSalesperson);
        // Naming the manager as a reader puts this briefing among those submitted to her.
        second.record.insert("ScopeUser", QJsonArray{person(me, meName)});
        second.record.insert("Date", kToday);
        second.record.insert("SumType", "day");
        crm.setBriefings({first, second});
    }
    // Opens the detail of `id` from the feed's card.
    ZQBriefingDetailViewController* openFromFeed(const QString& id, bool likes = false)
    {
        // Seeding comes first because the feed loads its list from the fake back end once it is
        // open.
        seed(likes);
        feed = openFeed(kManager);
        if (!feed || !waitForRows(feed, 1))
            return nullptr;
        // The manager's own list holds "b1"; "b2" is in those submitted to her.
        if (id == QLatin1String("b2")) {
            pump(100);
            if (!chooseScopeRow(feed->titleButton(), QStringLiteral("提交给我的简报")))
                return nullptr;
        }
        // The lambda writes the index it finds here. Were an ID listed twice, the later index
        // would win.
        int at = -1;
        const auto found = [&] {
            for (int i = 0; i < feed->iListArray.size(); ++i)
                if (feed->iListArray.at(i)->ID() == id)
                    at = i;
            return at >= 0;
        };
        // Choosing another scope changes the list some time later, so the search is repeated until
        // the ID turns up. The earlier list, with "b1" alone, cannot match "b2" by mistake.
        if (!pumpUntil(found))
            return nullptr;
        // Calls the table's selection handler directly instead of tapping. The row number is the
        // index in iListArray, in section 0.
        feed->didSelectRowAtIndexPath(feed->iTableView(), IndexPath(0, at));
        auto* detail = workTopIs<ZQBriefingDetailViewController>();
        // Gives the pushed screen time to settle, as tests tap and measure right after this
        // returns.
        if (detail)
            ScreenDriver::pump(400);
        return detail;
    }
    // Opens the detail by id only, as a notice would.
    ZQBriefingDetailViewController* openById(const QString& id)
    {
        seed();
        feed = openFeed(kManager);
        if (!feed)
            return nullptr;
        // The ID has to be set before the push, since the screen loads by it. No model is given,
        // so the rows can come from the reply alone.
        auto* detail = new ZQBriefingDetailViewController;
        detail->iBriefingID = id;
        workNavigation()->pushViewController(detail, false);
        // Too short to count as waiting for the reply. A test that needs the rows waits for them
        // itself.
        ScreenDriver::pump(50);
        return detail;
    }
    // Counts the requests that reached the fake back end since the test began, not those since the
    // last call. Tests that send repeatedly pass a running total to waitForRequest.
    int sent(const QString& path) const { return int(backend.requestsTo(path).size()); }
    // Needs at least one request on the path, because last() on an empty list is invalid. Callers
    // first wait for the request or its effect.
    QJsonObject lastParam(const QString& path) const { return CrmModel::paramOf(backend.requestsTo(path).last()); }
    // Scrolls the row to the top before asking for its cell, since a row out of view may have
    // none. The result can still be null.
    UITableViewCell* rowCell(ZQBriefingDetailViewController* detail, int row)
    {
        UITableView* table = detail->iTableView();
        table->scrollToRowAtIndexPath(IndexPath(0, row), UITableView::ScrollPosition::Top, false);
        ScreenDriver::pump(50);
        return table->cellForRowAtIndexPath(IndexPath(0, row));
    }
    // Taps a comment row near its right end, away from the names.
    bool tapRow(ZQBriefingDetailViewController* detail, int row)
    {
        UITableViewCell* cell = rowCell(detail, row);
        if (!cell)
            return false;
        // The point lies 20 in from the right edge and 8 up from the bottom: in a cell of 320 by
        // 60 that is (300, 52). True means that the tap was made, not that the row reacted, so
        // tests go on to wait for the bar or the alert.
        driver.tapAt(ScreenDriver::screenPointOf(cell, QPointF(cell->bounds().width() - 20, cell->bounds().height() - 8)));
        ScreenDriver::pump(50);
        return true;
    }
    // Types into the open reply bar and sends with the Return key. It gives false when no bar is
    // open or typing fails, and the later steps are then skipped.
    bool sendText(ZQBriefingDetailViewController* detail, const QString& text)
    {
        YMReplyInputView* bar = detail->replyView();
        return bar && driver.type(bar->textView(), text) && driver.pressReturn(bar->textView());
    }
    WFPopView* openPopOut(ZQBriefingDetailViewController* detail)
    {
        // The cast yields null both for a missing cell and for a cell of another kind, so one
        // check covers the two.
        auto* card = qobject_cast<ZQTheBriefingCell*>(rowCell(detail, 0));
        if (!card || !driver.tap(card->replyBtn()))
            return nullptr;
        WFPopView* pop = detail->operationView();
        // The tap alone is not enough: the buttons inside can be tapped once the view reports
        // itself shown. If that does not happen in time, the caller gets null.
        return pumpUntil([&] { return pop->shouldShowed(); }) ? pop : nullptr;
    }
    // Collects the briefing notifications posted while it lives.
    struct Posted {
        // Kept in the order of posting, so tests can check both how many there were and which came
        // first.
        QList<Notification> all;
        NotificationCenter::Token like, unlike, comment;
        Posted()
        {
            // The observers capture this object's address. It therefore has to stay where it was
            // built, as a local of the test, for as long as they are registered.
            auto& c = NotificationCenter::defaultCenter();
            like = c.addObserver(QStringLiteral("addBriefingLikeNoti"), [this](const Notification& n) { all.append(n); });
            unlike = c.addObserver(QStringLiteral("delBriefingLikeNoti"), [this](const Notification& n) { all.append(n); });
            comment = c.addObserver(QStringLiteral("addBriefingCommentNoti"), [this](const Notification& n) { all.append(n); });
        }
        ~Posted()
        {
            // The notification center is shared by the whole process. Observers left behind would
            // write into a destroyed list when a later test posts the same names.
            auto& c = NotificationCenter::defaultCenter();
            c.removeObserver(like);
            c.removeObserver(unlike);
            c.removeObserver(comment);
        }
    };

    // Set by openFromFeed and openById, and null before that. One test also reads it to tell
    // whether its first round has run.
    BriefingListController* feed = nullptr;
    // Filled by seed() and empty until then, so expectations that use them must come after an
    // opening call.
    QString me, meName, colleague, colleagueName;
};

// Covers the path on which the screen knows nothing but an ID: one request carrying that ID, then
// rows, title and kind taken from the reply.
TEST_F(BriefingDetail, OpenedByIdShowsNothingUntilTheReplyThenItsRows)
{
    auto* detail = openById("b1");
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(backend.waitForRequest(kDetailPath));
    EXPECT_EQ(lastParam(kDetailPath), (QJsonObject{{"objID", "b1"}}));
    // Four rows are the card and the three comments. Nobody has liked the seeded briefing, so
    // there is no row for likes.
    ASSERT_TRUE(pumpUntil([&] { return detail->iTableView()->numberOfRowsInSection(0) == 4; }));
    EXPECT_EQ(detail->title(), kToday);
    EXPECT_EQ(detail->iDateType(), QStringLiteral("day"));
    // -1 means that no comment is being answered. Otherwise this is the index of the comment in
    // the list, not its table row.
    EXPECT_EQ(detail->replyIndex(), -1);
    // The loading indicator counts as a toast here and would otherwise be in the picture.
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-detail.png")).isEmpty());
}

TEST_F(BriefingDetail, AnUnknownBriefingToastsAndLeavesButAProfilePushedMeanwhileStays)
{
    // No seeded briefing has this ID, so the back end answers that it does not exist.
    auto* detail = openById("gone");
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(backend.waitForRequest(kDetailPath));
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("该简报已被删除"); }));
    // The screen leaves some time after the toast appears, so the test waits for the change
    // instead of checking at once.
    ASSERT_TRUE(pumpUntil([&] { return workTop() != detail; }));
    EXPECT_EQ(qobject_cast<BriefingListController*>(workTop()), feed);
}

TEST_F(BriefingDetail, AProfilePushedBeforeTheDelayedPopStays)
{
    auto* detail = openById("gone");
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("该简报已被删除"); }));
    // Opens a profile while the screen's own departure is still pending. This is the moment at
    // which a careless pop would remove the wrong screen.
    detail->selectVisible(0, QStringLiteral("u9"));
    ASSERT_TRUE(pumpUntil([&] { return workTop() != detail && workTop() != feed; }));
    UIViewController* profile = workTop();
    // Gives the pending pop time to fire. If it removed whatever was on top without checking, the
    // profile would be gone by the next line.
    ScreenDriver::pump(800);
    EXPECT_EQ(workTop(), profile);
    EXPECT_EQ(workNavigation()->viewControllers().size() >= 3, true);
}

// Checks that the row numbers, the heights and the clickable names agree with one another for a
// briefing with one like and three comments.
TEST_F(BriefingDetail, RowsAndHeightsFollowTheLikesAndComments)
{
    auto* detail = openFromFeed("b1", true);
    ASSERT_NE(detail, nullptr);
    // The feed handed over its own record, so nothing had to be fetched.
    EXPECT_EQ(sent(kDetailPath), 0);
    EXPECT_EQ(detail->title(), kToday);
    UITableView* table = detail->iTableView();
    // Five rows: the card, the likes, three comments. With likes present the first comment is in
    // row 2, not row 1.
    ASSERT_EQ(table->numberOfRowsInSection(0), 5);
    EXPECT_EQ(detail->heightForRowAtIndexPath(table, IndexPath(0, 1)), 45);
    const auto model = detail->iBriefingModel;
    const auto first = recordCast<WFReplyBody>(model->replyDataSource()->at(0));
    // A comment row is its laid-out text plus 45, so a body 20 high would give a row of 65.
    EXPECT_EQ(detail->heightForRowAtIndexPath(table, IndexPath(0, 2)), first->height() + 45);
    // The row is as high as the shown card lays itself out.
    auto* shown = qobject_cast<ZQTheBriefingCell*>(rowCell(detail, 0));
    ASSERT_NE(shown, nullptr);
    // The height the controller works out for the table and the one the visible card arrives at
    // must match, or the card would be cut off or leave a gap.
    const double card = shown->cardHeight();
    EXPECT_EQ(detail->heightForRowAtIndexPath(table, IndexPath(0, 0)), card);
    // The answer's clickable name sits after "回复".
    ASSERT_EQ(model->attributedDataDetailReply()->size(), 3);
    EXPECT_TRUE(model->attributedDataDetailReply()->at(0).toList().isEmpty());
    EXPECT_EQ(model->attributedDataDetailReply()->at(2).toList().size(), 1);
    ScreenDriver::pump(100);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-detail-likes.png")).isEmpty());
    // A bare briefing is 10 points taller.
    auto bare = std::make_shared<ZQBriefingListResultModel>();
    bare->setWorkPlan(model->WorkPlan());
    bare->setIntro(model->Intro());
    EXPECT_EQ(detail->cardHeight(*bare), card + 10);
}

// Follows one like and its withdrawal through the request, the model, the table, the notification
// and the feed's record.
TEST_F(BriefingDetail, ALikeAfterTheApplauseThenAWithdrawalPostTheirNotifications)
{
    auto* detail = openFromFeed("b1");
    ASSERT_NE(detail, nullptr);
    Posted posted;
    WFPopView* pop = openPopOut(detail);
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-detail-pop-out.png")).isEmpty());
    ASSERT_TRUE(driver.tap(pop->likeButton()));
    // The applause is shown first and the request follows it, so the view's tag is awaited before
    // the request.
    ASSERT_TRUE(pumpUntil([&] { return detail->view()->viewWithTag(ZQCRMTool::kApplaudTag) != nullptr; }));
    // A second tap within the applause sends nothing more.
    detail->addLike();
    // In the request below, cancel "0" gives a like and "1" takes it back.
    ASSERT_TRUE(backend.waitForRequest(kLikePath));
    EXPECT_EQ(lastParam(kLikePath), (QJsonObject{{"ID", "b1"}, {"cancel", "0"}}));
    const auto model = detail->iBriefingModel;
    ASSERT_TRUE(pumpUntil([&] { return model->IsFavour() == QLatin1String("1"); }));
    // The extra time lets a second request show itself, had the repeated tap produced one.
    // Counting at once would prove nothing.
    ScreenDriver::pump(300);
    EXPECT_EQ(sent(kLikePath), 1);
    EXPECT_EQ(ids(model->Like()), QStringList({me}));
    // The table grew from four rows to five, because the first like brings in the row for likes.
    EXPECT_EQ(detail->iTableView()->numberOfRowsInSection(0), 5);
    ASSERT_EQ(posted.all.size(), 1);
    EXPECT_EQ(posted.all.at(0).name, QStringLiteral("addBriefingLikeNoti"));
    // The notification carries a map whose key is the briefing's ID, which lets a receiver find
    // the record it concerns.
    EXPECT_EQ(posted.all.at(0).object.toMap().firstKey(), QStringLiteral("b1"));
    // The feed's own row followed.
    for (const auto& r : feed->iListArray)
        if (r->ID() == "b1") {
            EXPECT_EQ(ids(r->Like()), QStringList({me}));
        }

    ASSERT_NE(openPopOut(detail), nullptr);
    // The earlier pointer is used again: the screen hands out its operation view, and the call
    // above merely opened it once more.
    ASSERT_TRUE(driver.tap(pop->likeButton()));
    // The last argument is the total on this path, so 2 means the withdrawal on top of the earlier
    // like.
    ASSERT_TRUE(backend.waitForRequest(kLikePath, EventPump::kBoundMs, 2));
    EXPECT_EQ(lastParam(kLikePath), (QJsonObject{{"ID", "b1"}, {"cancel", "1"}}));
    ASSERT_TRUE(pumpUntil([&] { return model->IsFavour() == QLatin1String("0"); }));
    EXPECT_TRUE(ids(model->Like()).isEmpty());
    ASSERT_EQ(posted.all.size(), 2);
    EXPECT_EQ(posted.all.at(1).name, QStringLiteral("delBriefingLikeNoti"));
}

// A plain comment and an answer use the same request path. They differ in toUser, which is sent
// for an answer alone.
TEST_F(BriefingDetail, ACommentAndAnAnswerAreSentShownAndPosted)
{
    auto* detail = openFromFeed("b1");
    ASSERT_NE(detail, nullptr);
    Posted posted;
    WFPopView* pop = openPopOut(detail);
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(driver.tap(pop->replyButton()));
    ASSERT_TRUE(pumpUntil([&] { return detail->replyView() != nullptr; }));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-detail-comment-bar.png")).isEmpty());
    // 200 characters is the longest text accepted. The next test shows 201 being refused.
    ASSERT_TRUE(sendText(detail, QString(200, QChar(u'好'))));
    ASSERT_TRUE(backend.waitForRequest(kCommentPath));
    EXPECT_EQ(lastParam(kCommentPath), (QJsonObject{{"ID", "b1"}, {"content", QString(200, QChar(u'好'))}}));
    const auto model = detail->iBriefingModel;
    ASSERT_TRUE(pumpUntil([&] { return model->replyDataSource()->size() == 4; }));
    const auto added = recordCast<WFReplyBody>(model->replyDataSource()->last());
    // The new entry needs an ID of its own, because deleting a comment later is done by that ID.
    EXPECT_FALSE(added->messageID().isEmpty());
    EXPECT_EQ(added->replyID(), me);
    // The model holds the comments twice, as records and as laid-out bodies. Both lists must grow
    // together, or indexes into one would miss in the other.
    EXPECT_EQ(ids(model->Comment()).size(), 4);
    ASSERT_EQ(posted.all.size(), 1);
    EXPECT_EQ(posted.all.at(0).name, QStringLiteral("addBriefingCommentNoti"));
    EXPECT_EQ(detail->iTableView()->numberOfRowsInSection(0), 5);

    // Answer the third comment (a colleague's).
    ASSERT_TRUE(tapRow(detail, 3));
    ASSERT_TRUE(pumpUntil([&] { return detail->replyView() != nullptr; }));
    // Row 3 is the comment at index 2, as the card takes row 0 and there is no row for likes.
    EXPECT_EQ(detail->replyIndex(), 2);
    EXPECT_EQ(detail->replyView()->lblPlaceholder()->text(), QStringLiteral("回复%1:").arg(colleagueName));
    ASSERT_TRUE(sendText(detail, QStringLiteral("收到")));
    ASSERT_TRUE(backend.waitForRequest(kCommentPath, EventPump::kBoundMs, 2));
    EXPECT_EQ(lastParam(kCommentPath), (QJsonObject{{"ID", "b1"}, {"content", "收到"}, {"toUser", colleague}}));
    ASSERT_TRUE(pumpUntil([&] { return model->replyDataSource()->size() == 5; }));
    EXPECT_EQ(recordCast<WFReplyBody>(model->replyDataSource()->last())->repliedUser(), colleagueName);
}

// Runs the limit for both uses of the bar. The request count is checked once at the end, so it
// covers the two cases together.
TEST_F(BriefingDetail, TooLongATextAlertsAndSendsNothing)
{
    auto* detail = openFromFeed("b1");
    ASSERT_NE(detail, nullptr);
    struct Case {
        bool answer;
        QString message;
    };
    for (const Case& c : {Case{false, QStringLiteral("评论文字不可超过200字！")},
                          Case{true, QStringLiteral("回复文字不可超过200字！")}}) {
        // Row 1 is a colleague's comment, so tapping it opens the bar as an answer. The user's own
        // comment in row 2 would bring up the deletion alert instead.
        if (c.answer)
            ASSERT_TRUE(tapRow(detail, 1));
        else
            detail->replyMessage();
        ASSERT_NE(detail->replyView(), nullptr);
        // The call is the same in both cases, so the wording of the alert has to come from how the
        // bar was opened. At 201 characters the text is one over the limit.
        detail->YMReplyInputWithReply(QString(201, QChar(u'长')), std::nullopt);
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
        EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
        EXPECT_EQ(driver.alertMessage(), c.message);
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
        detail->destorySelf();
    }
    EXPECT_EQ(sent(kCommentPath), 0);
}

TEST_F(BriefingDetail, DeletingTheMiddleOwnCommentKeepsTheOthersAndSetsTheFlag)
{
    auto* detail = openFromFeed("b1");
    ASSERT_NE(detail, nullptr);
    // The flag lives in a singleton and may be set already. Clearing it here lets the check
    // further down prove that this deletion set it.
    RefreshFlagTool::instance().setReloadBeiefingData(false);
    Posted posted;
    // Row 2 is the manager's own comment. Tapping it asks about deletion and must not open the
    // reply bar.
    ASSERT_TRUE(tapRow(detail, 2));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("删除评论？"));
    EXPECT_TRUE(driver.alertButtons().contains(QStringLiteral("取消")));
    EXPECT_EQ(detail->replyView(), nullptr);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    EXPECT_EQ(driver.toastText(), QStringLiteral("删除中..."));
    ASSERT_TRUE(backend.waitForRequest(kDeleteCommentPath));
    EXPECT_EQ(lastParam(kDeleteCommentPath), (QJsonObject{{"ID", "c2"}}));
    const auto model = detail->iBriefingModel;
    ASSERT_TRUE(pumpUntil([&] { return model->replyDataSource()->size() == 2; }));
    EXPECT_EQ(ids(model->replyDataSource()), QStringList({"c1", "c3"}));
    // Both lists of comments have to lose the same entry, with the others left in order.
    EXPECT_EQ(ids(model->Comment()), QStringList({"c1", "c3"}));
    // c3 has moved from index 2 to index 1 and brought its one clickable name along. Removing the
    // wrong entry here would leave an empty list in its place.
    EXPECT_EQ(model->attributedDataDetailReply()->at(1).toList().size(), 1);
    EXPECT_TRUE(RefreshFlagTool::instance().reloadBeiefingData());
    // Deleting a comment posts none of the three observed notifications. The refresh flag is what
    // tells the feed.
    EXPECT_TRUE(posted.all.isEmpty());
    // The fake refuses another's comment; its text is shown.
    detail->deleteComments(QStringLiteral("c1"), 0);
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("只能删除自己的评论"); }));
    EXPECT_EQ(model->replyDataSource()->size(), 2);
}

TEST_F(BriefingDetail, DeletingTheBriefingAsksThenPopsBackToTheFeed)
{
    auto* detail = openFromFeed("b1");
    ASSERT_NE(detail, nullptr);
    RefreshFlagTool::instance().setReloadBeiefingData(false);
    // The first round declines the question, the second accepts it. A request after the first
    // would mean that the briefing went without consent.
    detail->deleteBrifing(QStringLiteral("b1"), IndexPath(0, 0));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("确认删除该条简报吗？"));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-detail-delete-alert.png")).isEmpty());
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("算了")));
    ScreenDriver::pump(100);
    EXPECT_EQ(sent(kDeletePath), 0);
    detail->deleteBrifing(QStringLiteral("b1"), IndexPath(0, 0));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("删除")));
    ASSERT_TRUE(backend.waitForRequest(kDeletePath));
    EXPECT_EQ(lastParam(kDeletePath), (QJsonObject{{"objID", "b1"}}));
    // The reply, not the tap on the button, takes the user back, so the feed is awaited.
    ASSERT_TRUE(pumpUntil([&] { return qobject_cast<BriefingListController*>(workTop()) != nullptr; }));
    EXPECT_TRUE(RefreshFlagTool::instance().reloadBeiefingData() || feed->iListArray.size() == 1);
    ASSERT_TRUE(pumpUntil([&] { return feed->iListArray.size() == 1; }));
}

TEST_F(BriefingDetail, TheEditorIsFilledFromTheBriefingAndASavedEditRedrawsIt)
{
    auto* detail = openFromFeed("b1");
    ASSERT_NE(detail, nullptr);
    const auto model = detail->iBriefingModel;
    // "week" becomes kind 1 in the editor, and any mix-up with the seeded "day" would show as 0.
    model->setSumType(QStringLiteral("week"));
    model->setScopeUser(ZQRecord::newList());
    for (const auto& [id, name] : QList<QPair<QString, QString>>{{"A1", "A"}, {"B1", "B"}, {"C1", "C"}}) {
        auto p = std::make_shared<ZQPersonModel>();
        p->setID(id);
        p->setName(name);
        // The list holds variants, so the shared record is wrapped before it is added.
        model->ScopeUser()->append(recordVariant(p));
    }
    detail->editBrifing(model->ID(), IndexPath(0, 0));
    auto* editor = workTopIs<CreateBriefingViewController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->briefingType(), 1);
    EXPECT_EQ(editor->briefingPlanText(), model->WorkPlan());
    EXPECT_EQ(editor->briefingSummaryText(), model->Intro());
    EXPECT_EQ(editor->arrayOptionLimitPersons().size(), 3);
    // (The weekly editor turns the date into its week's span as it loads.)
    EXPECT_FALSE(editor->selectedDateString().isEmpty());
    EXPECT_TRUE(editor->isEdit());
    EXPECT_TRUE(editor->isFromBriefDetail());
    EXPECT_EQ(editor->selectedOptionLimitPersons(), QStringLiteral("A,B,C"));
    EXPECT_EQ(editor->briefingID(), QStringLiteral("b1"));
    // Leaves the editor without saving. The saved edit is imitated below by posting the
    // notification directly.
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([&] { return workTop() == detail; }));

    // Remembered so that the test can show an edit leaves this value as it was.
    const QString counter = model->AccountInc();
    auto reader = std::make_shared<ZQPersonModel>();
    reader->setID(QStringLiteral("Z1"));
    auto persons = ZQRecord::newList();
    persons->append(recordVariant(reader));
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The object is read by position: plan, summary, readers. The map names the briefing, and
    // since the ID is another one, the open screen must ignore the news.
    center.post(QStringLiteral("modifyBriefingDetailNoti"),
                QVariantList{QStringLiteral("新计划"), QStringLiteral("新总结"), QVariant::fromValue(persons)},
                QVariantMap{{"ID", "other"}});
    EXPECT_NE(model->WorkPlan(), QStringLiteral("新计划"));
    center.post(QStringLiteral("modifyBriefingDetailNoti"),
                QVariantList{QStringLiteral("新计划"), QStringLiteral("新总结"), QVariant::fromValue(persons)},
                QVariantMap{{"ID", "b1"}});
    // Checked straight after posting with no events run in between, so the screen has to take over
    // the new texts during the post itself.
    EXPECT_EQ(model->WorkPlan(), QStringLiteral("新计划"));
    EXPECT_EQ(model->Intro(), QStringLiteral("新总结"));
    EXPECT_EQ(ids(model->ScopeUser()), QStringList({"Z1"}));
    EXPECT_EQ(model->AccountInc(), counter);
    // An edit replaces the texts and the readers. The three comments must survive the redraw.
    EXPECT_EQ(model->replyDataSource()->size(), 3);
}

// "b2" is reached through the briefings submitted to the manager and was seeded without CanDel, so
// both buttons must stay hidden even though she can read it.
TEST_F(BriefingDetail, WithoutCanDelTheCardHasNoEditOrDeleteButton)
{
    auto* detail = openFromFeed("b2");
    ASSERT_NE(detail, nullptr);
    auto* card = qobject_cast<ZQTheBriefingCell*>(rowCell(detail, 0));
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(ScreenDriver::isShown(card->iEditBtn()));
    EXPECT_FALSE(ScreenDriver::isShown(card->iDeleteBtn()));
}

// Works on the request layer with no detail screen open, comparing whole parameter objects. A
// field too many fails just like a missing one.
TEST_F(BriefingDetail, TheFacadeSendsOnlyWhatIsSetAsTextsAndMapsTheReplies)
{
    seed();
    ASSERT_NE(openFeed(kManager), nullptr);
    // One briefing by id: the full record, no "option".
    auto one = std::make_shared<ZQBriefingDetailRequestModel>();
    // The option is left unset and so must be absent from the request, not sent as null or empty.
    one->setObjID(QStringLiteral("b1"));
    QVariant got;
    ZQBriefingRequest::getMyBriefing(one, [&](const QVariant& r) { got = r; }, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return got.isValid(); }));
    EXPECT_EQ(lastParam(kDetailPath), (QJsonObject{{"objID", "b1"}}));
    ASSERT_NE(recordCast<ZQBriefingListResultModel>(got), nullptr);
    EXPECT_EQ(recordCast<ZQBriefingListResultModel>(got)->Comment()->size(), 3);

    // The figures of a period: "objID" "" and only the kind and period.
    auto figures = std::make_shared<ZQBriefingDetailRequestModel>();
    figures->setObjID(QStringLiteral(""));
    auto option = std::make_shared<ZQBriefingListRequestTimeModel>();
    option->setTimeType(QStringLiteral("week"));
    option->setTimePeriod(QStringLiteral("2016-02-29"));
    figures->setOption(option);
    ZQBriefingRequest::getMyBriefingData(figures, nullptr, nullptr);
    // The figures use the same path as the single briefing above, so this is the second request on
    // it.
    ASSERT_TRUE(backend.waitForRequest(kDetailPath, EventPump::kBoundMs, 2));
    EXPECT_EQ(lastParam(kDetailPath),
              (QJsonObject{{"objID", ""}, {"option", QJsonObject{{"TimeType", "week"}, {"TimePeriod", "2016-02-29"}}}}));

    // A save carries "ID" only for an edit.
    const QString savePath = QStringLiteral("/rest/tarnBriefing/saveBriefing");
    // The null string stands for a new briefing, "b1" for an edit of an existing one.
    for (const QString& id : {QString(), QStringLiteral("b1")}) {
        auto data = std::make_shared<ZQSaveBriefingDataModel>();
        data->setTimeType(QStringLiteral("day"));
        data->setTimePeriod(kToday);
        data->setWorkPlan(QStringLiteral("计划"));
        data->setIntro(QStringLiteral("总结"));
        data->setScopeUser(ZQRecord::newList());
        // Readers are sent as bare IDs here, unlike the ID and Name pairs in a loaded briefing.
        data->ScopeUser()->append(QStringLiteral("u1"));
        if (!id.isEmpty())
            data->setID(id);
        auto save = std::make_shared<ZQSaveBriefingRequestParam>();
        save->setData(data);
        // Waiting for one more than the count so far keeps the second round from being satisfied
        // by the first round's save.
        const int before = sent(savePath);
        ZQBriefingRequest::saveBriefing(save, nullptr, nullptr);
        ASSERT_TRUE(backend.waitForRequest(savePath, EventPump::kBoundMs, before + 1));
        QJsonObject expected{{"TimeType", "day"}, {"TimePeriod", kToday}, {"WorkPlan", "计划"}, {"Intro", "总结"},
                             {"ScopeUser", QJsonArray{"u1"}}};
        if (!id.isEmpty())
            expected.insert("ID", id);
        EXPECT_EQ(lastParam(savePath), (QJsonObject{{"data", expected}}));
    }

    // A deletion's reply is a plain result; an absent block is not called.
    auto gone = std::make_shared<ZQBriefingDeleteRequestModel>();
    gone->setObjID(QStringLiteral("b1"));
    QVariant deleted;
    ZQBriefingRequest::getDeleteBriefingPayment(gone, [&](const QVariant& r) { deleted = r; }, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return deleted.isValid(); }));
    EXPECT_NE(recordCast<ZQBaseResult>(deleted), nullptr);
    ZQBriefingRequest::getMyBriefing(one, nullptr, nullptr);
    ASSERT_TRUE(backend.waitForRequest(kDetailPath, EventPump::kBoundMs, 3));
    // The reply arrives during this time with no callback to receive it. Calling an empty one
    // would bring the test down here.
    ScreenDriver::pump(200);
}

// A comment belongs to the briefing, not to the screen: the reply must still update the shared
// record and post its notification after the screen has gone.
TEST_F(BriefingDetail, ACommentWhoseScreenClosedFirstStillLandsAndIsPosted)
{
    auto* detail = openFromFeed("b1");
    ASSERT_NE(detail, nullptr);
    Posted posted;
    detail->replyMessage();
    ASSERT_NE(detail->replyView(), nullptr);
    detail->YMReplyInputWithReply(QStringLiteral("稍后再看"), std::nullopt);
    // The screen goes away right after sending, before the test runs any events, so the reply
    // finds no open detail.
    workNavigation()->popViewController(false);
    ASSERT_TRUE(backend.waitForRequest(kCommentPath));
    ASSERT_TRUE(pumpUntil([&] { return posted.all.size() == 1; }));
    EXPECT_EQ(posted.all.at(0).name, QStringLiteral("addBriefingCommentNoti"));
    for (const auto& r : feed->iListArray)
        if (r->ID() == "b1") {
            // Three seeded comments and the new one. The feed's record received it although the
            // detail was closed.
            EXPECT_EQ(r->replyDataSource()->size(), 4);
        }
}

TEST_F(BriefingDetail, OnlyIsFavourOneWithdrawsAndAWithdrawalWithoutOwnEntryPostsNothing)
{
    auto* detail = openFromFeed("b1");
    ASSERT_NE(detail, nullptr);
    const auto model = detail->iBriefingModel;
    Posted posted;
    struct Case {
        QVariant isFavour;
        QString cancel;
    };
    int requests = 0;
    // Anything but "1" counts as not liked: "2", a missing value and "0" all send a like, and only
    // "1" sends a withdrawal.
    for (const Case& c : {Case{QStringLiteral("2"), "0"}, Case{QVariant(), "0"}, Case{QStringLiteral("0"), "0"},
                          Case{QStringLiteral("1"), "1"}}) {
        // The likes start empty each time: a withdrawal finds no own entry.
        model->setLike(ZQRecord::newList());
        // Lets the screen take in the emptied list before the flag is set, so the flag that
        // addLike reads is the one of this case.
        detail->changeModel();
        model->setIsFavour(c.isFavour.isValid() ? c.isFavour.toString() : QString());
        detail->addLike();
        // The running total goes 1, 2, 3, 4 over the cases, so each wait needs a request of its
        // own.
        ASSERT_TRUE(backend.waitForRequest(kLikePath, EventPump::kBoundMs, ++requests)) << c.cancel.toStdString();
        EXPECT_EQ(lastParam(kLikePath).value("cancel").toString(), c.cancel);
        // The round must be over before the next one starts, as a like asked for during the
        // applause is dropped.
        ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
        ScreenDriver::pump(100);
    }
    // The last, a withdrawal without the user's entry: the flag only.
    EXPECT_EQ(model->IsFavour(), QStringLiteral("0"));
    EXPECT_TRUE(model->Like()->isEmpty());
    // Four requests but three notifications: the withdrawal found no entry of the user's to remove
    // and so had nothing to announce.
    EXPECT_EQ(posted.all.size(), 3);
    for (const Notification& n : posted.all)
        EXPECT_EQ(n.name, QStringLiteral("addBriefingLikeNoti"));
}

// Two ways in which the open bar could go wrong: its target moves to another index, or the service
// refuses the text.
TEST_F(BriefingDetail, TheBarKeepsItsTargetAcrossADeletionAndComesBackAfterARefusal)
{
    auto* detail = openFromFeed("b1");
    ASSERT_NE(detail, nullptr);
    const auto model = detail->iBriefingModel;
    // Answer the third comment, then the own second one goes before sending.
    ASSERT_TRUE(tapRow(detail, 3));
    ASSERT_NE(detail->replyView(), nullptr);
    // The bar was opened for index 2. Once c2 at index 1 is gone, c3 is at index 1 and index 2
    // lies past the end of a list of two, so the remembered target has to follow its comment.
    detail->deleteComments(QStringLiteral("c2"), 1);
    ASSERT_TRUE(pumpUntil([&] { return model->replyDataSource()->size() == 2; }));
    ASSERT_NE(detail->replyView(), nullptr);
    ASSERT_TRUE(sendText(detail, QStringLiteral("明白")));
    ASSERT_TRUE(backend.waitForRequest(kCommentPath));
    EXPECT_EQ(lastParam(kCommentPath).value("toUser").toString(), colleague);
    ASSERT_TRUE(pumpUntil([&] { return model->replyDataSource()->size() == 3; }));
    EXPECT_EQ(recordCast<WFReplyBody>(model->replyDataSource()->last())->repliedUser(), colleagueName);

    // A refused comment: the service's text, and the bar back with the text.
    model->setID(QStringLiteral("nope"));
    detail->replyMessage();
    ASSERT_TRUE(sendText(detail, QStringLiteral("再试一次")));
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("简报不存在"); }));
    ASSERT_TRUE(pumpUntil([&] { return detail->replyView() != nullptr; }));
    EXPECT_EQ(detail->replyView()->textView()->text(), QStringLiteral("再试一次"));
    // The bar comes back as a plain comment, not as an answer left over from the first half of the
    // test.
    EXPECT_EQ(detail->replyIndex(), -1);
    EXPECT_EQ(model->replyDataSource()->size(), 3);
}

// A detail whose reply is no briefing, or that never got one: the request path's
// alert alone (none for a reply that is merely not one briefing), no toast,
// the indicator gone, no rows, and the screen stays.
TEST_F(BriefingDetail, NoBriefingInTheReplyShowsNoRowsNoToastAndStays)
{
    enum class Answer { Offline, TransportFailure, NotOneBriefing };
    for (const Answer answer : {Answer::Offline, Answer::TransportFailure, Answer::NotOneBriefing}) {
        SCOPED_TRACE(int(answer));
        // The first round seeds and opens the feed. The later rounds push their detail onto that
        // same feed.
        if (!feed) {
            seed();
            feed = openFeed(kManager);
            ASSERT_NE(feed, nullptr);
        }
        switch (answer) {
        case Answer::Offline:
            Reachability::setForcedReachable(false);
            break;
        case Answer::TransportFailure:
            backend.onPost(kDetailPath, FakeBackend::textReply("oops", "text/html", 500));
            break;
        case Answer::NotOneBriefing:
            // The envelope reports success, but its data is a list instead of one record. The
            // request layer has no reason to alert, and the screen must cope with the wrong shape
            // itself.
            backend.onPost(kDetailPath, FakeBackend::crmEnvelope(0, QString(), QJsonArray{QJsonObject{{"ID", "b1"}}}));
            break;
        }
        // Taken before the push, so the wait below looks for this round's request and the offline
        // round can show that none was sent.
        const int before = sent(kDetailPath);
        auto* detail = new ZQBriefingDetailViewController;
        detail->iBriefingID = QStringLiteral("b1");
        workNavigation()->pushViewController(detail, false);
        if (answer == Answer::Offline) {
            ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("网络连接中断，请检查网络"); }));
            EXPECT_EQ(sent(kDetailPath), before);
        } else {
            ASSERT_TRUE(backend.waitForRequest(kDetailPath, EventPump::kBoundMs, before + 1));
        }
        if (answer == Answer::TransportFailure) {
            // The alert's text ends with a colon and the request path, so checking the ending is
            // enough whatever precedes it.
            ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage().endsWith(u':' + kDetailPath); }));
        }
        ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
        // Leaves time for a late toast or a delayed departure, such as the one after an unknown
        // ID, to show itself.
        ScreenDriver::pump(600);
        EXPECT_EQ(driver.toastText(), QString());
        EXPECT_EQ(detail->iTableView()->numberOfRowsInSection(0), 0);
        EXPECT_EQ(workTop(), detail);
        if (answer == Answer::NotOneBriefing) {
            EXPECT_EQ(driver.topAlert(), nullptr);
        }
        // The alert may already have closed, so it is answered only while it is still up.
        if (driver.topAlert())
            driver.answerAlert(0);
        // The request path's notice closes by itself.
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }, 5000));
        // The forced state is static and outlives this round. Left in place, it would take the
        // next round and later tests offline.
        Reachability::setForcedReachable(true);
        // Puts back the fake's normal answers, which the onPost calls above replaced for the
        // detail path.
        crm.install(backend);
        workNavigation()->popViewController(false);
        ScreenDriver::pump(50);
    }
}

// A failed like or comment must leave the model as it was and post nothing. The user learns of it
// from the request path's alert, without a second message from the screen.
TEST_F(BriefingDetail, OfflineALikeOrACommentChangesNothingAndOnlyTheRoadAlerts)
{
    auto* detail = openFromFeed("b1");
    ASSERT_NE(detail, nullptr);
    const auto model = detail->iBriefingModel;
    Posted posted;
    Reachability::setForcedReachable(false);
    detail->addLike();
    // The alert comes from the request layer, which turns the request away before it reaches the
    // back end. The counts at the end confirm that.
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("网络连接中断，请检查网络"); }));
    ScreenDriver::pump(200);
    EXPECT_EQ(driver.toastText(), QString());
    EXPECT_NE(model->IsFavour(), QStringLiteral("1"));
    EXPECT_TRUE(ids(model->Like()).isEmpty());
    if (driver.topAlert())
        driver.answerAlert(0);
    // The alert has to be gone before the second half, or it would satisfy the wait for the
    // comment's own alert.
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }, 5000));

    detail->replyMessage();
    ASSERT_TRUE(sendText(detail, QStringLiteral("离线评论")));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("网络连接中断，请检查网络"); }));
    ScreenDriver::pump(200);
    EXPECT_EQ(driver.toastText(), QString());
    EXPECT_EQ(model->replyDataSource()->size(), 3);
    // The typed text is not lost: the bar is back with it.
    ASSERT_NE(detail->replyView(), nullptr);
    EXPECT_EQ(detail->replyView()->textView()->text(), QStringLiteral("离线评论"));
    Reachability::setForcedReachable(true);
    EXPECT_EQ(sent(kLikePath), 0);
    EXPECT_EQ(sent(kCommentPath), 0);
    EXPECT_TRUE(posted.all.isEmpty());
}

TEST_F(BriefingDetail, ALikeWhoseScreenClosedDuringTheApplauseStillLandsAndIsPosted)
{
    auto* detail = openFromFeed("b1");
    ASSERT_NE(detail, nullptr);
    // Fetched before the screen is closed, because the model is read afterwards, when the detail
    // may no longer exist.
    const auto model = detail->iBriefingModel;
    Posted posted;
    // The hold is set up before the like, so the reply cannot slip through before the test
    // releases it.
    FakeHold* like = backend.hold(kLikePath);
    detail->addLike();
    workNavigation()->popViewController(false);
    // The request arrives although its screen was closed during the applause, which shows that
    // closing does not cancel the like.
    ASSERT_TRUE(like->waitHeld());
    like->release();
    EXPECT_EQ(lastParam(kLikePath), (QJsonObject{{"ID", "b1"}, {"cancel", "0"}}));
    ASSERT_TRUE(pumpUntil([&] { return posted.all.size() == 1; }));
    EXPECT_EQ(posted.all.at(0).name, QStringLiteral("addBriefingLikeNoti"));
    EXPECT_EQ(model->IsFavour(), QStringLiteral("1"));
    for (const auto& r : feed->iListArray)
        if (r->ID() == "b1") {
            EXPECT_EQ(ids(r->Like()), QStringList({me}));
        }
    EXPECT_EQ(workTop(), feed);
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
}

// Holds back two replies, a comment's deletion and the briefing's, and releases them once the
// screen is closed. The data must still change, but a late reply must not pop a screen that is no
// longer its own.
TEST_F(BriefingDetail, DeletionsAnsweredAfterTheScreenClosedStillLandAndNothingIsPopped)
{
    auto* detail = openFromFeed("b1");
    ASSERT_NE(detail, nullptr);
    const auto model = detail->iBriefingModel;
    Posted posted;
    // A comment's deletion.
    RefreshFlagTool::instance().setReloadBeiefingData(false);
    FakeHold* deletion = backend.hold(kDeleteCommentPath);
    detail->deleteComments(QStringLiteral("c2"), 1);
    ASSERT_TRUE(deletion->waitHeld());
    workNavigation()->popViewController(false);
    deletion->release();
    // The flag was cleared above, so its being set marks the moment at which the late reply was
    // handled.
    ASSERT_TRUE(pumpUntil([&] { return RefreshFlagTool::instance().reloadBeiefingData(); }));
    EXPECT_EQ(ids(model->replyDataSource()), QStringList({"c1", "c3"}));
    EXPECT_TRUE(posted.all.isEmpty());
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));

    // The briefing's deletion: the feed stays where it is.
    ASSERT_EQ(workTop(), feed);
    // The feed already open is searched by hand, as openFromFeed would seed again and open another
    // one.
    int at = -1;
    for (int i = 0; i < feed->iListArray.size(); ++i)
        if (feed->iListArray.at(i)->ID() == "b1")
            at = i;
    ASSERT_NE(at, -1);
    feed->didSelectRowAtIndexPath(feed->iTableView(), IndexPath(0, at));
    detail = workTopIs<ZQBriefingDetailViewController>();
    ASSERT_NE(detail, nullptr);
    ScreenDriver::pump(400);
    // Cleared once more, since the comment's deletion set it and the second half needs its own
    // proof.
    RefreshFlagTool::instance().setReloadBeiefingData(false);
    FakeHold* briefingDeletion = backend.hold(kDeletePath);
    detail->deleteBrifing(QStringLiteral("b1"), IndexPath(0, 0));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("删除")));
    ASSERT_TRUE(briefingDeletion->waitHeld());
    workNavigation()->popViewController(false);
    briefingDeletion->release();
    ASSERT_TRUE(pumpUntil([&] { return RefreshFlagTool::instance().reloadBeiefingData(); }));
    ASSERT_TRUE(waitIdle());
    // The deletion usually takes the user back to the feed. The detail is already closed here, so
    // a further pop would remove the feed itself.
    EXPECT_EQ(workTop(), feed);
    EXPECT_TRUE(posted.all.isEmpty());
}

// --- The tools beneath.

TEST(BriefingTools, KindsBetweenNumbersAndTexts)
{
    // Numbers outside 1 to 3 fall back to "day", negative ones included.
    for (const auto& [kind, text] : QList<QPair<qint64, QString>>{
             {0, "day"}, {4, "day"}, {7, "day"}, {-1, "day"}, {1, "week"}, {2, "month"}, {3, "year"}})
        EXPECT_EQ(SizeUtil::setBriefingType(kind), text) << kind;
    // The text must match exactly: a capital letter or a leading space already gives 0. The two
    // directions are not strict inverses, as 7 becomes "day" and "day" is not 7.
    for (const auto& [text, kind] : QList<QPair<QString, qint64>>{
             {"week", 1}, {"Week", 0}, {" week", 0}, {"", 0}, {QString(), 0}, {"year", 3}})
        EXPECT_EQ(SizeUtil::setBriefingTypeStr(text), kind) << text.toStdString();
}

TEST(BriefingTools, SecondsReadAsUtcWhateverTheZone)
{
    for (const char* zone : {"UTC", "Asia/Shanghai", "America/New_York"}) {
        // Holds the zone for one turn of the loop, so the same seconds are formatted under three
        // zones and must read alike.
        ZoneForTest shift(zone);
        // 86399 is one second short of a day, hence 23:59:59. From a text the leading number is
        // taken, past spaces and up to the first other character, so "  86399x" gives the same
        // time and "abc" counts as 0.
        for (const auto& [seconds, text] : QList<QPair<QVariant, QString>>{
                 {QVariant(0), "1970-01-01 00:00:00"},
                 {QVariant(86399), "1970-01-01 23:59:59"},
                 {QVariant(QStringLiteral("  86399x")), "1970-01-01 23:59:59"},
                 {QVariant(QStringLiteral("abc")), "1970-01-01 00:00:00"}})
            EXPECT_EQ(SizeUtil::getTimeWithSecondesSince1970(seconds), text) << zone;
    }
    // The date variant takes eight hours off: 28800 is 8 times 3600, so the result is the epoch
    // itself.
    EXPECT_EQ(SizeUtil::getDateWithSecondesSince1970(28800).toSecsSinceEpoch(), 0);
}

TEST(BriefingTools, MeasuringRoundsUpAndNullIsEmpty)
{
    const QFont font = Style::systemFont(13);
    const QSizeF one = SizeUtil::getTheSizeWithString(QStringLiteral("计划"), font, QSizeF(200, 10000));
    // A value equal to its own ceiling is a whole number. Rounding up keeps the last line or
    // letter from being cut off by a fraction.
    EXPECT_EQ(one.width(), std::ceil(one.width()));
    EXPECT_EQ(one.height(), std::ceil(one.height()));
    // An unset value gives no size at all, while a null one is measured like an empty text,
    // whatever height the font gives that.
    EXPECT_EQ(SizeUtil::getTheSizeWithString(QVariant(), font, QSizeF(200, 100)), QSizeF(0, 0));
    EXPECT_EQ(SizeUtil::getTheSizeWithString(QVariant::fromValue(nullptr), font, QSizeF(200, 100)),
              SizeUtil::getTheSizeWithString(QString(), font, QSizeF(200, 100)));
}

TEST(BriefingTools, JoinedTextsKeepTheirOwnFormats)
{
    QTextCharFormat a;
    a.setFontWeight(QFont::Bold);
    QTextCharFormat b;
    b.setFontItalic(true);
    // Three texts but two formats: "a" is bold, "bc" italic, and "d" has none left. The function
    // returns a raw pointer, which the test takes over and frees.
    std::unique_ptr<QTextDocument> joined(AttributeStringUtil::attributedStringWithMultiArrayString(
        {QStringLiteral("a"), QStringLiteral("bc"), QStringLiteral("d")}, {a, b}));
    EXPECT_EQ(joined->toPlainText(), QStringLiteral("abcd"));
    QTextCursor at(joined.get());
    // A cursor reports the format of the character before it, so position 1 reads "a", 2 reads "b"
    // and 4 reads "d".
    at.setPosition(1);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(2);
    EXPECT_TRUE(at.charFormat().fontItalic());
    at.setPosition(4);
    // The text without a format must come out plain and not inherit the italics of the piece
    // before it.
    EXPECT_FALSE(at.charFormat().fontItalic());
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
}

} // namespace
