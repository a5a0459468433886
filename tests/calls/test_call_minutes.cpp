// The company's call minutes: the request, the two texts with their
// highlighted numbers and the bar's grey share, against the fake's IM model.
#include "CallScreenTest.h"

#include "calls/UIAppProTootleInfoViewController.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/NSAttributedString.h"
#include "ui/RefreshHeader.h"
#include "ui/Style.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

namespace {

// Both ways to load, open() and reloadWith(), wait first for a new request and then for the screen
// to come to rest, so that the checks after them see the answer applied. The helpers read the
// screen through `shown`, so open() has to come first. The grey share is measured from the two
// bars' frames and the texts are read from the labels, which tests what the card shows instead of
// the numbers behind it.
class CallMinutes : public CallScreenTest {
protected:
    UIAppProTootleInfoViewController* open()
    {
        auto* minutes = new UIAppProTootleInfoViewController;
        // The count is taken before the push; taken after it, a request already sent would be
        // included and the wait would run out.
        const auto before = asked().size();
        navigation()->pushViewController(minutes, false);
        shown = minutes;
        pumpUntil([&] { return asked().size() > before; });
        settle();
        return minutes;
    }
    // A pull-down's reload, once the account answers `data`.
    void reloadWith(const QJsonObject& data)
    {
        // The answer is set before the refresh, so that the reload started below receives it. It
        // does not lift a refusal set earlier, and the failure test relies on that.
        im.setTalkData("talk/getAccountInfo", data);
        const auto before = asked().size();
        shown->headerRefreshing();
        pumpUntil([&] { return asked().size() > before; });
        settle();
    }
    QList<RecordedRequest> asked() const { return backend.requestsTo(im.path("talk/getAccountInfo")); }
    // The grey part's share of the whole bar.
    double greyShare() const
    {
        // A ratio does not depend on the width of the screen. It needs a whole bar that is already
        // laid out with a width above zero.
        return shown->usedTimeBarLabel->frame().width() / shown->totalTimeBarLabel->frame().width();
    }
    bool idle() const
    {
        RefreshHeader* header = shown->tableView()->refreshHeader();
        // Loading shows in three places: the screen's own state, the pull-down header and the
        // shared wait view. All three have to be at rest, and a table without a header counts as
        // not refreshing.
        return shown->loadingType == 0 && (!header || !header->isRefreshing())
               && !WaitViewUtil::sharedWaitView()->isShowing();
    }

    QPointer<UIAppProTootleInfoViewController> shown;
};

// The used minutes are the total less the rest, shown even when negative, while the grey share is
// used / total kept between 0 and 1. For 600 and 150 that is 450 used and 450 / 600 = 0.75. A
// total of zero or less gives no grey: -10 and 5 would otherwise divide to -15 / -10 = 1.5.
TEST_F(CallMinutes, TheTextsShowTheNumbersAsComputedAndTheGreyShareStaysWithinTheBar)
{
    // Stands for a key that the reply does not have, as against one that is there with null. Both
    // count as 0.
    const QJsonValue missing = QJsonValue::Undefined;
    const struct {
        QJsonValue total;
        QJsonValue rest;
        const char* used;
        const char* left;
        double grey;
    } cases[] = {
        {600, 150, "已用 450 分钟", "剩余 150 分钟", 0.75},
        {600, 0, "已用 600 分钟", "剩余 0 分钟", 1},
        {0, 0, "已用 0 分钟", "剩余 0 分钟", 0},
        {0, 150, "已用 -150 分钟", "剩余 150 分钟", 0},
        {missing, 30, "已用 -30 分钟", "剩余 30 分钟", 0},
        {QJsonValue::Null, missing, "已用 0 分钟", "剩余 0 分钟", 0},
        {600, "120", "已用 480 分钟", "剩余 120 分钟", 0.8},
        {"600", 600, "已用 0 分钟", "剩余 600 分钟", 0},
        // More left than the month gave: no grey rather than a bar drawn backwards.
        {100, 150, "已用 -50 分钟", "剩余 150 分钟", 0},
        {-10, 5, "已用 -15 分钟", "剩余 5 分钟", 0},
    };
    im.setTalkData("talk/getAccountInfo", QJsonObject{{"total_time", 600}, {"rest_time", 150}});
    UIAppProTootleInfoViewController* minutes = open();
    EXPECT_EQ(minutes->title(), QStringLiteral("剩余时间"));
    EXPECT_EQ(minutes->navigationItem()->title(), QStringLiteral("剩余时间"));
    ASSERT_EQ(asked().size(), 1);
    EXPECT_EQ(asked().first().field(QStringLiteral("qz_id")), QStringLiteral("42"));
    EXPECT_TRUE(driver.findByText(QStringLiteral("已用 450 分钟")));
    EXPECT_TRUE(driver.findByText(QStringLiteral("剩余 150 分钟")));
    ScreenDriver::screenshot(QStringLiteral("call_minutes.png"));

    // All rows run on one screen, so each also checks that nothing stays from the row before. A
    // missing rest_time after 30 minutes must show 0, not 30.
    for (const auto& c : cases) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.total, c.rest}).toJson(QJsonDocument::Compact).toStdString());
        QJsonObject data;
        if (!c.total.isUndefined())
            data.insert("total_time", c.total);
        if (!c.rest.isUndefined())
            data.insert("rest_time", c.rest);
        reloadWith(data);
        EXPECT_EQ(minutes->usedTimeLabel->text(), QString::fromUtf8(c.used));
        EXPECT_EQ(minutes->restTimeLabel->text(), QString::fromUtf8(c.left));
        // The share comes from dividing two widths, so it is compared with a small tolerance.
        EXPECT_NEAR(greyShare(), c.grey, 1e-4);
        EXPECT_TRUE(minutes->totalTimeLabel->isHidden());
        EXPECT_TRUE(idle());
    }
    // Every reload asked once more, and the card stands alone over a table without rows.
    EXPECT_EQ(asked().size(), 1 + static_cast<qsizetype>(std::size(cases)));
    EXPECT_EQ(minutes->tableView()->numberOfRowsInSection(0), 0);
}

// The two characters before the number take positions 0 and 1, so the highlight starts at 2 with
// the space. For 999992 it is 6 digits and 2 spaces, 8 long, and ends at 10, where the unit
// begins. The expected length comes from the digits, so a one-digit number checks that the range
// follows the text.
TEST_F(CallMinutes, TheHighlightCoversTheNumberAndASpaceOnEachSide)
{
    // 999999 less 7 gives 999992, a long number on the used side against a single digit on the
    // other.
    im.setTalkData("talk/getAccountInfo", QJsonObject{{"total_time", 999999}, {"rest_time", 7}});
    UIAppProTootleInfoViewController* minutes = open();
    const struct {
        UILabel* label;
        const char* text;
        int numberLength;
        QColor colour;
    } cases[] = {{minutes->usedTimeLabel, "已用 999992 分钟", 6, QColor(0x23, 0x18, 0x15)},
                 {minutes->restTimeLabel, "剩余 7 分钟", 1, QColor(0x1c, 0xbf, 0x9b)}};
    const QColor grey(0x99, 0x99, 0x99);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const NSAttributedString text = c.label->attributedText();
        ASSERT_EQ(text.string(), QString::fromUtf8(c.text));
        NSRange range;
        // This also returns the whole stretch over which the attributes at position 2 hold, so the
        // range shows both edges of the highlight.
        const auto highlighted = text.attributesAt(2, &range);
        EXPECT_EQ(range, (NSRange{2, c.numberLength + 2}));
        EXPECT_EQ(NSAttributedString::colorOf(highlighted), c.colour);
        EXPECT_EQ(NSAttributedString::fontOf(highlighted), Style::systemFont(20));
        EXPECT_EQ(NSAttributedString::colorOf(text.attributesAt(0)), grey);
        // range.end() is the first position after the highlight, so this is the first character of
        // the unit.
        EXPECT_EQ(NSAttributedString::colorOf(text.attributesAt(range.end())), grey);
        EXPECT_NE(NSAttributedString::fontOf(text.attributesAt(range.end())), Style::systemFont(20));
    }
}

// The order matters: a failure with nothing loaded, a good load, then a failure with values to
// keep. Only the last shows that a failed load does not reset the card to zero.
TEST_F(CallMinutes, AFailedFirstLoadKeepsTheZeroRecordAndALaterOneTheLastValues)
{
    im.setTalkRefusal("talk/getAccountInfo", 500);
    UIAppProTootleInfoViewController* minutes = open();
    EXPECT_EQ(minutes->usedTimeLabel->text(), QStringLiteral("已用 0 分钟"));
    EXPECT_EQ(minutes->restTimeLabel->text(), QStringLiteral("剩余 0 分钟"));
    EXPECT_DOUBLE_EQ(minutes->usedTimeBarLabel->frame().width(), 0);
    EXPECT_TRUE(idle());
    // If the failure brought up an alert, it is answered here so that it does not stay over the
    // screen during the next loads.
    if (driver.topAlert())
        driver.answerAlert(driver.alertButtons().value(0));

    // A code of 0 lifts the refusal; without this the next reload would fail as well.
    im.setTalkRefusal("talk/getAccountInfo", 0);
    reloadWith(QJsonObject{{"total_time", 300}, {"rest_time", 200}});
    EXPECT_EQ(minutes->usedTimeLabel->text(), QStringLiteral("已用 100 分钟"));

    im.setTalkRefusal("talk/getAccountInfo", 500);
    // These values would give 0 used and 1 left, so the unchanged 100 and 200 below prove that
    // they were not applied.
    reloadWith(QJsonObject{{"total_time", 1}, {"rest_time", 1}});
    EXPECT_EQ(minutes->usedTimeLabel->text(), QStringLiteral("已用 100 分钟"));
    EXPECT_EQ(minutes->restTimeLabel->text(), QStringLiteral("剩余 200 分钟"));
    EXPECT_NEAR(greyShare(), 1.0 / 3, 1e-4);
    EXPECT_TRUE(idle());
}

// The margins are 15 on each side, hence the 30 taken from the width, and the two texts share what
// is left in halves. The bars start at 52: 15 above the texts, 22 for their height and 15 below.
// The grey bar has the same corner as the whole one and covers 450 / 600 of its width.
TEST_F(CallMinutes, TheCardLaysItsTextsAndBarsOutAcrossTheScreen)
{
    im.setTalkData("talk/getAccountInfo", QJsonObject{{"total_time", 600}, {"rest_time", 150}});
    UIAppProTootleInfoViewController* minutes = open();
    const double w = minutes->view()->bounds().width() - 30;
    EXPECT_EQ(minutes->usedTimeLabel->frame(), QRectF(15, 15, w / 2, 22));
    EXPECT_EQ(minutes->restTimeLabel->frame(), QRectF(15 + w / 2, 15, w / 2, 22));
    EXPECT_EQ(minutes->totalTimeBarLabel->frame(), QRectF(15, 52, w, 12));
    EXPECT_EQ(minutes->usedTimeBarLabel->frame(), QRectF(15, 52, w * 0.75, 12));
    // The bars end at 52 + 12 = 64, so a card of at least 80 holds them with room below.
    EXPECT_GE(minutes->topToolbarView()->frame().height(), 80);
    EXPECT_GE(minutes->tableView()->frame().top(), minutes->topToolbarView()->frame().height());
}

} // namespace
