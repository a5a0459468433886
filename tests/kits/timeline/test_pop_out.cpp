/*
 * Checks the three small overlays of a timeline: the strip with the like and comment buttons, the
 * toast and the comment action sheet. The strip is one object that is shown, shrunk and shown
 * again, so its tests look at its frame, its parent view and the tags its completion block
 * receives. Toasts run on a manual clock, which lets a test stop just before the end of the
 * animation. The sheet is answered through the test driver, and its delegate notes which button
 * and which index path came back.
 */
#include "../../platform/ui/UiScreenTest.h"
#include "ManualTimerClock.h"
#include "kits/timeline/WFActionSheet.h"
#include "kits/timeline/WFHudView.h"
#include "kits/timeline/WFPopView.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

#include <QPointer>
#include <memory>

namespace {

// A record row's worth of host: a name, a text and the action button the
// pop-out slides out of.
class PopOutTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        rootView()->setBackgroundColor(Style::whiteColor());
        auto* name = new UILabel(QRectF(15, 80, 200, 20));
        name->setText(QStringLiteral("王小明"));
        name->setTextColor(Style::themeColor());
        rootView()->addSubview(name);
        auto* text = new UILabel(QRectF(15, 104, 290, 20));
        text->setText(QStringLiteral("今天拜访了客户，谈得不错。"));
        rootView()->addSubview(text);
        // The fixture owns the strip for the whole test; dismissing only takes it out of its view.
        popView_.reset(WFPopView::initailzerWFOperationView());
        popView_->setDidSelectedOperationCompletion([this](int tag) {
            tags_ << tag;
            // Notes whether the strip still counts as shown at the moment the block runs, which
            // gives the order of dismissal and report.
            shownWhenCalled_ << popView_->shouldShowed();
        });
    }
    void TearDown() override
    {
        // The strip may still sit in the root view, so its owner lets go of it before the base
        // class takes the screen down.
        popView_.reset();
        UiScreenTest::TearDown();
    }

    const QRectF actionRect_{285, 140, 25, 20};
    std::unique_ptr<WFPopView> popView_;
    QList<int> tags_;
    QList<bool> shownWhenCalled_;
};

TEST_F(PopOutTest, TheStripGrowsLeftOutOfTheRectangle)
{
    popView_->showAtView(rootView(), actionRect_, false);
    EXPECT_TRUE(popView_->shouldShowed());
    EXPECT_EQ(popView_->superview(), rootView());
    // The strip's right edge lies on the rectangle's left edge, 285, and its top 5 points above
    // it, 140 - 5 = 135. Its 156 points hold two buttons of 78.
    EXPECT_EQ(popView_->frame(), QRectF(285 - 156, 135, 156, 39));
    EXPECT_EQ(popView_->likeButton()->frame(), QRectF(0, -1, 78, 39));
    EXPECT_EQ(popView_->replyButton()->frame(), QRectF(78, 1, 78, 39));
    EXPECT_EQ(popView_->likeButton()->tag(), 1);
    EXPECT_EQ(popView_->replyButton()->tag(), 0);
    ScreenDriver::screenshot("timeline-pop-out.png");
}

TEST_F(PopOutTest, EachButtonDismissesFirstThenReportsItsTag)
{
    struct Case {
        const char* name;
        bool like;
        int tag;
    };
    // Both turns use the same strip, so the second one also proves that a dismissed strip can be
    // shown again.
    for (const Case& c : {Case{"like", true, 1}, Case{"comment", false, 0}}) {
        tags_.clear();
        shownWhenCalled_.clear();
        popView_->showAtView(rootView(), actionRect_, false);
        UIButton* button = c.like ? popView_->likeButton() : popView_->replyButton();
        ASSERT_TRUE(driver().tap(button)) << c.name;
        EXPECT_EQ(tags_, QList<int>{c.tag}) << c.name;
        // One false means the block ran once, with the strip already counted as hidden.
        EXPECT_EQ(shownWhenCalled_, QList<bool>{false}) << c.name;
        // Shrunk into the rectangle's left edge and gone from the row, but
        // kept for the next show.
        EXPECT_EQ(popView_->frame(), QRectF(285, 135, 0, 39)) << c.name;
        // Runs the pending deletes first: had the removal scheduled the strip for deletion,
        // `popView_` would now dangle.
        flushDeletes();
        EXPECT_EQ(popView_->superview(), nullptr) << c.name;
    }
}

TEST_F(PopOutTest, TheLikeButtonShowsWhetherTheRecordIsLikedOnceOut)
{
    // Liked comes first, so the second turn has to put the plain image back on the same button.
    for (const bool liked : {true, false}) {
        popView_->showAtView(rootView(), actionRect_, liked);
        EXPECT_EQ(popView_->likeButton()->imageForState(UIButton::StateNormal).name(),
                  liked ? QStringLiteral("btn_img_110_h") : QStringLiteral("btn_img_110_n"));
        // Without this the next call would meet a strip that is still out.
        popView_->dismiss();
    }
}

TEST_F(PopOutTest, ASecondShowOnlyMovesWhereTheStripWillShrinkTo)
{
    popView_->showAtView(rootView(), actionRect_, false);
    const QRectF second(285, 300, 25, 20);
    popView_->showAtView(rootView(), second, true);
    // The frame still belongs to the first rectangle: 285 - 156 = 129, and 140 - 5 = 135.
    EXPECT_EQ(popView_->frame(), QRectF(129, 135, 156, 39));
    EXPECT_EQ(popView_->targetRect(), second);
    popView_->dismiss();
    // The shrink ends at the second rectangle, 5 points above its top: 300 - 5 = 295, with no
    // width left.
    EXPECT_EQ(popView_->frame(), QRectF(285, 295, 0, 39));
    EXPECT_FALSE(popView_->shouldShowed());
    // A dismiss while hidden does nothing.
    popView_->dismiss();
    EXPECT_EQ(popView_->frame(), QRectF(285, 295, 0, 39));
}

TEST_F(PopOutTest, AShowDuringTheShrinkKeepsTheStripInItsView)
{
    // Animations must take time here, or the shrink would be over before the second show could
    // interrupt it.
    UIView::setAnimationsFinishImmediately(false);
    popView_->showAtView(rootView(), actionRect_, false);
    UIView::finishAllAnimations();
    popView_->dismiss();
    // The shrink's end would take the strip out of its view; coming after this show, it must leave
    // the strip alone.
    popView_->showAtView(rootView(), actionRect_, false);
    UIView::finishAllAnimations();
    // The setting is static and outlives the test, so it is put back for the tests that follow.
    UIView::setAnimationsFinishImmediately(true);
    flushDeletes();
    EXPECT_EQ(popView_->superview(), rootView());
    EXPECT_TRUE(popView_->shouldShowed());
}

// --- The toast.

class ToastTest : public UiScreenTest {};

TEST_F(ToastTest, TheLabelSitsHigherWhenTheTextWraps)
{
    struct Case {
        QString text;
        double top;
    };
    const QList<Case> cases = {
        {QStringLiteral("已复制"), 18},
        {QStringLiteral("id=20138;name=王小明，这是一段很长的提示文字，会折成好几行"), 8},
    };
    for (const Case& c : cases) {
        std::unique_ptr<WFHudView> toast(WFHudView::initWithMsg(c.text));
        EXPECT_EQ(toast->bounds(), QRectF(0, 0, 160, 50)) << c.text.toStdString();
        // The expected frame uses the toast's own measurement, so the check holds for whatever
        // font is installed; only the top, 18 or 8, is fixed per case.
        const QSizeF size = toast->getSizeFromString(c.text);
        EXPECT_EQ(toast->labelText()->frame(), QRectF((160 - size.width()) / 2, c.top, size.width(), size.height()))
            << c.text.toStdString();
        // Zero means no limit on the number of lines, which lets the long text wrap.
        EXPECT_EQ(toast->labelText()->numberOfLines(), 0);
        EXPECT_DOUBLE_EQ(toast->totalDuration(), 1.2);
        EXPECT_DOUBLE_EQ(toast->animationTopScale(), 1.2);
    }
}

TEST_F(ToastTest, AToastIsCentredAndLeavesItsWindowWhenItsAnimationEnds)
{
    // The clock has to exist before the toast, so that the animation runs on it from the start.
    ManualTimerClock clock;
    QPointer<WFHudView> toast = WFHudView::showMsg(QStringLiteral("id=20138;name=王小明"));
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->superview(), window());
    EXPECT_EQ(toast->center(), QPointF(160, 284));
    ScreenDriver::screenshot("timeline-toast.png");
    // 1.1 of the 1.2 seconds have passed, so the toast is still up; the next 0.1 completes them.
    clock.advance(1.1);
    EXPECT_EQ(toast->superview(), window());
    clock.advance(0.1);
    flushDeletes();
    EXPECT_TRUE(toast.isNull());
}

TEST_F(ToastTest, WithoutAVisibleWindowOnlyAGivenViewGetsAToast)
{
    ManualTimerClock clock;
    // Hiding the only window of the test leaves no front window to find.
    window()->setVisible(false);
    EXPECT_EQ(WFHudView::getUnhiddenFrontWindowOfApplication(), nullptr);
    EXPECT_EQ(WFHudView::showMsg(QStringLiteral("无窗口")), nullptr);
    // A given view means the key window, shown or not.
    WFHudView* toast = WFHudView::showMsg(QStringLiteral("有视图"), rootView());
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->superview(), WFHudView::getWindow());
}

// --- The comment action sheet.

class SheetAnswer final : public UIActionSheetDelegate {
public:
    void actionSheet(UIActionSheet* sheet, int buttonIndex) override
    {
        chosen << buttonIndex;
        // The delegate is handed the base type, so the cast picks out sheets that carry an index
        // path; for other sheets only the button is noted.
        if (auto* commentSheet = qobject_cast<WFActionSheet*>(sheet))
            indexes << commentSheet->actionIndex();
    }
    QList<int> chosen;
    QList<IndexPath> indexes;
};

TEST_F(ToastTest, TheCommentSheetCarriesItsCommentToTheChosenButton)
{
    SheetAnswer answer;
    auto* sheet = new WFActionSheet(QStringLiteral("删除评论？"), &answer, QStringLiteral("取消"),
                                    QStringLiteral("确定"), {});
    // The path travels on the sheet itself, so the delegate needs no state of its own to know
    // which comment was meant.
    sheet->setActionIndex(IndexPath(2, 3));
    sheet->showInView(rootView());
    EXPECT_EQ(driver().alertTitle(), QStringLiteral("删除评论？"));
    EXPECT_EQ(driver().alertButtons(), (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    ASSERT_TRUE(driver().answerAlert(QStringLiteral("确定")));
    // The confirm button is listed before cancel and therefore has index 0.
    EXPECT_EQ(answer.chosen, QList<int>{0});
    EXPECT_EQ(answer.indexes, QList<IndexPath>{IndexPath(2, 3)});
}

} // namespace
