// The briefing detail with a long briefing, a briefing deleted before its
// detail opened, and the feed hearing of a like it never showed.
#include "../kits/timeline/TypedLineInk.h"
#include "BriefingAppTest.h"

#include "briefing/BriefingListController.h"
#include "briefing/ZQBriefingDataView.h"
#include "briefing/ZQBriefingDetailViewController.h"
#include "briefing/ZQBriefingListResultModel.h"
#include "briefing/ZQTheBriefingCell.h"
#include "foundation/NotificationCenter.h"
#include "kits/timeline/WFPopView.h"
#include "kits/timeline/YMButton.h"
#include "records/ZQCustomerModel.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

#include <QPointer>

namespace {

// Runs the briefing feed, its detail screen and its comment bar in the client against a CRM model
// that holds one briefing. A test changes the briefing's record first, then openWith hands it to
// the model and opens the feed, and openDetail goes on from the feed's first row. Screens and
// views appear some time after the call that causes them, so the tests wait with pumpUntil before
// they read or tap anything.
QJsonObject person(const QString& id, const QString& name) { return QJsonObject{{"ID", id}, {"Name", name}}; }

// Eighteen full-width characters fill a 236-point line but not the card's
// narrower one, so the text takes more lines on the card than a measure at
// the screen's width gives.
QString linesOfEighteen(int lines)
{
    // The text has no line breaks, so the line count comes from wrapping alone: 8 lines are 144
    // characters in one run.
    return QString(18 * lines, QChar(0x8BA1));
}

} // namespace

class BriefingMending : public BriefingAppTest {
protected:
    // The model is filled before the feed opens, so the first load already finds the briefing.
    // Null means that the feed did not open or never came to one row, and callers must check for
    // it.
    BriefingListController* openWith(const CrmModel::Briefing& briefing)
    {
        crm.setBriefings({briefing});
        auto* feed = openFeed(kManager);
        return feed && waitForRows(feed, 1) ? feed : nullptr;
    }
    ZQBriefingDetailViewController* openDetail(BriefingListController* feed)
    {
        // Calls the table's delegate method directly instead of tapping, so row 0 must already be
        // loaded, as openWith makes sure.
        feed->didSelectRowAtIndexPath(feed->iTableView(), IndexPath(0, 0));
        return workTopIs<ZQBriefingDetailViewController>();
    }
};

TEST_F(BriefingMending, ALongBriefingsDetailShowsItsWholeCardAboveTheLikes)
{
    CrmModel::Briefing b = briefingBy(QStringLiteral("b1"), kManager);
    b.record.insert("WorkPlan", linesOfEighteen(8));
    b.record.insert("Intro", linesOfEighteen(8));
    b.record.insert("Like", QJsonArray{person(idOf(kSalesperson), platform.user(kSalesperson).name)});
    auto* feed = openWith(b);
    ASSERT_NE(feed, nullptr);
    auto* detail = openDetail(feed);
    ASSERT_NE(detail, nullptr);
    UITableView* table = detail->iTableView();
    ASSERT_TRUE(pumpUntil([&] { return table->cellForRowAtIndexPath(IndexPath(0, 0)) != nullptr; }));
    auto* card = qobject_cast<ZQTheBriefingCell*>(table->cellForRowAtIndexPath(IndexPath(0, 0)));
    ASSERT_NE(card, nullptr);
    const double row = detail->heightForRowAtIndexPath(table, IndexPath(0, 0));
    const UIView* lastCounters = card->dataViews().last();
    // The counters' bounds are converted to the card's coordinates, where 0 is the top of the row,
    // so their bottom edge can be compared with the row height.
    EXPECT_LE(lastCounters->convertRectToView(lastCounters->bounds(), card).bottom(), row);
    EXPECT_LE(card->replyBtn()->frame().bottom(), row);
    // The comment button is reachable: scrolled into view, a tap opens the pop-out.
    table->setContentOffset(QPointF(0, row - 200));
    pump(50);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-detail-long.png")).isEmpty());
    ASSERT_TRUE(driver.tap(card->replyBtn()));
    EXPECT_TRUE(pumpUntil([&] { return detail->operationView() && detail->operationView()->shouldShowed(); }));
}

TEST_F(BriefingMending, TheDeletedBriefingsToastOutlivesItsScreen)
{
    auto* feed = openWith(briefingBy(QStringLiteral("b1"), kManager));
    ASSERT_NE(feed, nullptr);
    auto* opened = new ZQBriefingDetailViewController;
    opened->iBriefingID = QStringLiteral("gone");
    // The screen is destroyed during the test. The QPointer turns null at that moment, whereas the
    // raw pointer would dangle.
    QPointer<ZQBriefingDetailViewController> detail(opened);
    workNavigation()->pushViewController(opened, false);
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("该简报已被删除"); }));
    // The screen must be gone before the toast is read again, or the last check would not show
    // that the toast outlives it.
    ASSERT_TRUE(pumpUntil([&] { return detail.isNull(); }));
    EXPECT_EQ(workTop(), feed);
    EXPECT_EQ(driver.toastText(), QStringLiteral("该简报已被删除"));
}

TEST_F(BriefingMending, AnUnlikeNoticeAboutSomeoneNotAmongTheLikersChangesNothing)
{
    const QString me = idOf(kManager);
    CrmModel::Briefing b = briefingBy(QStringLiteral("b1"), kManager);
    b.record.insert("Like", QJsonArray{person(me, platform.user(kManager).name)});
    auto* feed = openWith(b);
    ASSERT_NE(feed, nullptr);
    const auto row = feed->iListArray.first();
    ASSERT_EQ(row->IsFavour(), QStringLiteral("1"));
    // Kept as it is found, since the test asks that the notice leave this flag unchanged, not that
    // it have a certain value.
    const bool shownLiked = row->hasFavour();
    auto stranger = std::make_shared<ZQPersonModel>();
    stranger->setID(QStringLiteral("u77"));
    stranger->setName(QStringLiteral("钱七"));
    // The notice maps a briefing's ID to the person who took the like back. The ID matches the row
    // but u77 is not in its list, so neither the flag nor the list may change.
    NotificationCenter::defaultCenter().post(QStringLiteral("delBriefingLikeNoti"),
                                             QVariantMap{{"b1", recordVariant(stranger)}});
    EXPECT_EQ(row->IsFavour(), QStringLiteral("1"));
    EXPECT_EQ(row->hasFavour(), shownLiked);
    EXPECT_EQ(ids(row->Like()), QStringList({me}));
    EXPECT_EQ(ids(row->favourArray()), QStringList({me}));
}

TEST_F(BriefingMending, TheFeedsCommentBarShowsTypedTextWhole)
{
    auto* feed = openWith(briefingBy(QStringLiteral("b1"), kManager));
    ASSERT_NE(feed, nullptr);
    ZQTheBriefingCell* c = card(feed, 0);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(driver.tap(c->replyBtn()));
    ASSERT_TRUE(pumpUntil([&] { return feed->operationView()->shouldShowed(); }));
    ASSERT_TRUE(driver.tap(feed->operationView()->replyButton()));
    ASSERT_TRUE(pumpUntil([&] { return feed->replyView() != nullptr; }));
    YMReplyInputView* bar = feed->replyView();
    ASSERT_TRUE(driver.type(bar->textView(), QStringLiteral("评论很好")));
    // The hidden placeholder shows that the typed text has reached the bar, so its glyphs can be
    // measured.
    ASSERT_TRUE(pumpUntil([&] { return bar->lblPlaceholder()->isHidden(); }));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-comment-bar-typed.png")).isEmpty());
    const int whole = typed_line_ink::freeGlyphRows(bar->textView()->font(), QStringLiteral("评"), 2);
    EXPECT_GE(typed_line_ink::barGlyphRows(bar), whole - 2);
    // The whole line, against the same text drawn freely: no row of its
    // glyphs is cut by the text view's edge.
    const QPair<int, int> rows = typed_line_ink::typedLineRows(bar);
    // Without this floor the next check would pass on an empty picture, as 0 is not less than 0 -
    // 1.
    EXPECT_GE(rows.second, 10);
    EXPECT_GE(rows.first, rows.second - 1) << "of " << rows.second;
}
