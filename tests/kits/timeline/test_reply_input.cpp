// The comment bar on a screen, typed into as a person does.
#include "../../platform/ui/UiScreenTest.h"
#include "foundation/NotificationCenter.h"
#include "kits/timeline/YMReplyInputView.h"
#include "ui/Keyboard.h"
#include "ui/UILabel.h"
#include "ui/UITextField.h"
#include "ui/UITextView.h"

#include <QImage>
#include <QPointer>

namespace {

// The owner's side of the bar: what it received, in order.
class BarOwner final : public InputDelegate {
public:
    // Replies and dismissals go into one list, so a test can check their order as well as their
    // number.
    void YMReplyInputWithReply(const QString& text, const std::optional<IndexPath>& tag) override
    {
        events << QStringLiteral("reply:") + text;
        // A reply adds a tag and a dismissal does not, so positions here count replies and need
        // not match positions in events.
        tags << tag;
    }
    void destorySelf() override
    {
        events << QStringLiteral("destorySelf");
        // The pointer is null until SetUp fills it in, and again once the bar is deleted, hence
        // the check. Taking the bar off the screen leads to its deletion, which the tests observe
        // after flushDeletes.
        if (bar)
            bar->removeFromSuperview();
    }
    QStringList events;
    QList<std::optional<IndexPath>> tags;
    QPointer<YMReplyInputView> bar;
};

// Puts a new bar, 44 points high, along the bottom of the root view for each test. The bar is
// already open, focused and lifted when a test body starts, so tests can type straight away.
class ReplyInputTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        // The keyboard is one shared object, so state left by an earlier test is cleared before
        // the bar opens, and TearDown clears it again.
        Keyboard::sharedKeyboard().reset();
        const double h = rootView()->frame().height();
        bar_ = new YMReplyInputView(QRectF(0, h - 44, 320, 44), rootView());
        // The delegate, the tag and the owner's pointer are set before the bar joins the view
        // tree, so whatever its opening triggers finds them in place.
        bar_->setDelegate(&owner_);
        bar_->setReplyTag(IndexPath(0, 3));
        owner_.bar = bar_;
        rootView()->addSubview(bar_);
        ScreenDriver::pump(20);
    }
    void TearDown() override
    {
        ScreenDriver::pump(1100);   // the toasts run out
        UiScreenTest::TearDown();
        Keyboard::sharedKeyboard().reset();
    }
    // Both helpers dereference bar_, so they must not be called once the owner has dropped the
    // bar.
    UITextView* text() const { return bar_->textView(); }
    UIView* field() const { return bar_->textViewBackgroundView(); }
    // Text of `units` UTF-16 units ("a" repeated).
    static QString filler(int units) { return QString(units, u'a'); }

    BarOwner owner_;
    // Qt clears this pointer when the bar is deleted, which is how tests tell a bar that is gone
    // from one that is merely hidden.
    QPointer<YMReplyInputView> bar_;
};

TEST_F(ReplyInputTest, ItOpensDimmingTheScreenWithThePlaceholder)
{
    EXPECT_FALSE(bar_->isHidden());
    ASSERT_TRUE(bar_->tapView());
    EXPECT_FALSE(bar_->tapView()->isHidden());
    EXPECT_DOUBLE_EQ(bar_->tapView()->alpha(), 0.6);
    EXPECT_EQ(bar_->lblPlaceholder()->text(), QStringLiteral("评论..."));
    EXPECT_FALSE(bar_->lblPlaceholder()->isHidden());
    EXPECT_TRUE(bar_->autoResizeOnKeyboardVisibilityChanged());
    EXPECT_TRUE(text()->isFirstResponder());
    // Lifted above the keyboard by its height.
    EXPECT_DOUBLE_EQ(bar_->transform().dy(), -Keyboard::shownFrame().height());
    ScreenDriver::screenshot("timeline-comment-bar.png");
}

TEST_F(ReplyInputTest, TheLiftedBarIsPaintedWhiteOverTheDimmedScreen)
{
    ScreenDriver::pump(600);   // the lift's animation ends
    const QImage shot = window()->grab().toImage();
    const double scale = shot.devicePixelRatio();
    const QPointF origin = rootView()->mapTo(window(), QPoint(0, 0));
    // The shot covers the whole window in device pixels, while the test's points are relative to
    // the root view. With a ratio of 2 and the root view at the window's corner, point (160, 100)
    // reads pixel (320, 200).
    const auto colourAt = [&](const QPointF& point) {
        return shot.pixelColor(((origin + point) * scale).toPoint());
    };
    // Where the user sees the bar: its frame lifted by its transform.
    ASSERT_LT(bar_->transform().dy(), 0);
    // The lift is held in the transform and not in the frame, so the visible top is their sum: a
    // frame at y 436 lifted by 216 shows at 220.
    const double top = bar_->frame().y() + bar_->transform().dy();
    for (const QPointF& inside : {QPointF(2, top + 4), QPointF(160, top + 4), QPointF(318, top + 30)}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(inside.x()).arg(inside.y()).toStdString());
        EXPECT_EQ(colourAt(inside).rgb(), QColor(Qt::white).rgb());
    }
    // The screen above it stays dimmed.
    EXPECT_LT(colourAt(QPointF(160, top - 40)).lightness(), 160);
    ScreenDriver::screenshot("timeline-comment-bar-lifted.png");
}

TEST_F(ReplyInputTest, ReturnSendsTheTextAsTypedThenTheOwnerDropsTheBar)
{
    // Empty: nothing happens and the bar stays.
    ASSERT_TRUE(driver().pressReturn(text()));
    // The wait gives a delayed send time to appear, so an empty list afterwards means that Return
    // sent nothing.
    ScreenDriver::pump(200);
    EXPECT_TRUE(owner_.events.isEmpty());
    ASSERT_TRUE(bar_);
    EXPECT_FALSE(bar_->isHidden());
    // Spaces only are sent as they are.
    ASSERT_TRUE(driver().type(text(), QStringLiteral("  ")));
    ASSERT_TRUE(driver().pressReturn(text()));
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return owner_.events.size() == 2; }));
    EXPECT_EQ(owner_.events, (QStringList{QStringLiteral("reply:  "), QStringLiteral("destorySelf")}));
    // If no tag had arrived, value(0) would give an empty optional, so the check would fail as a
    // mismatch instead of reading past the end.
    EXPECT_EQ(owner_.tags.value(0), std::optional<IndexPath>(IndexPath(0, 3)));
    // The removed bar is deleted later, not at once; the pending deletes must run before the
    // pointer can be expected to be null.
    flushDeletes();
    EXPECT_FALSE(bar_);
}

// Return on the empty bar leaves nothing pending: what the user types in the
// moment after is not sent in its place.
TEST_F(ReplyInputTest, ReturnOnTheEmptyBarSendsNothingTypedAfterIt)
{
    ASSERT_TRUE(driver().pressReturn(text()));
    ASSERT_TRUE(driver().type(text(), QStringLiteral("半句")));
    ScreenDriver::pump(300);
    EXPECT_TRUE(owner_.events.isEmpty());
    ASSERT_TRUE(bar_);
    EXPECT_FALSE(bar_->isHidden());
    EXPECT_EQ(text()->text(), QStringLiteral("半句"));
}

TEST_F(ReplyInputTest, ATapOnTheDimmedAreaDismissesWithoutSending)
{
    UIView* overlay = bar_->tapView();
    driver().tapAt(ScreenDriver::screenPointOf(overlay, QPointF(160, 100)));
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return !owner_.events.isEmpty(); }));
    // Comparing the whole list also rules out a reply sent before or after the dismissal.
    EXPECT_EQ(owner_.events, QStringList{QStringLiteral("destorySelf")});
    flushDeletes();
    EXPECT_FALSE(bar_);
}

TEST_F(ReplyInputTest, TheBarGrowsUpwardsWithWrappedTextUpTo78Points)
{
    const double bottom = bar_->frame().bottom();
    EXPECT_DOUBLE_EQ(bar_->frame().height(), 44);
    // The field is the bar's height less 18 plus 3: 44 gives 29 here, and the full 78 gives 63
    // below.
    EXPECT_DOUBLE_EQ(field()->frame().height(), 26 + 3);
    ASSERT_TRUE(driver().type(text(), QStringLiteral("一行字")));
    ScreenDriver::pump(150);
    EXPECT_DOUBLE_EQ(bar_->frame().height(), 44);
    bar_->setText(QString(60, QChar(0x8bc4)));
    ScreenDriver::pump(150);
    EXPECT_GT(bar_->frame().height(), 44);
    EXPECT_LE(bar_->frame().height(), 78);
    EXPECT_DOUBLE_EQ(field()->frame().height(), bar_->frame().height() - 18 + 3);
    EXPECT_LE(text()->frame().bottom(), bar_->frame().height());
    EXPECT_DOUBLE_EQ(bar_->frame().bottom(), bottom);
    // 190 characters stay under the 200-unit limit, so nothing is cut and it is the bar's own
    // maximum that holds the height at 78.
    bar_->setText(QString(190, QChar(0x8bc4)));
    ScreenDriver::pump(150);
    EXPECT_DOUBLE_EQ(bar_->frame().height(), 78);
    EXPECT_DOUBLE_EQ(field()->frame().height(), 60 + 3);
    EXPECT_DOUBLE_EQ(bar_->frame().bottom(), bottom);
    bar_->setText(QString());
    ScreenDriver::pump(150);
    EXPECT_DOUBLE_EQ(bar_->frame().height(), 44);
    EXPECT_DOUBLE_EQ(bar_->frame().bottom(), bottom);
}

TEST_F(ReplyInputTest, OverTheLimitTheChangeGoesInAtItsPlaceCutToWholeCharacters)
{
    const QString emoji = QStringLiteral("\U0001F600");
    struct Case {
        const char* name;
        QString before;
        int cursor;        // where the change goes in
        QString inserted;  // committed in one piece (a paste)
        QString after;
    };
    // Sizes are in UTF-16 units, with a limit of 200. The paste makes 190 + 20 = 210, so it goes
    // in whole and 10 units are lost from the text after it, leaving 10 + 20 + 170. An emoji takes
    // two units: after 199 it would reach 201, and half of it cannot be kept, so 199 remain; after
    // 198 it fits exactly.
    const Case cases[] = {
        {"typing at the end of a full text", filler(200), 200, QStringLiteral("b"), filler(200)},
        {"a paste in the middle", filler(190), 10, QString(20, u'b'),
         filler(10) + QString(20, u'b') + filler(170)},
        {"an emoji at the limit", filler(199), 199, emoji, filler(199)},
        {"an emoji inside the limit", filler(198), 198, emoji, filler(198) + emoji},
    };
    for (const Case& c : cases) {
        bar_->setText(c.before);
        text()->setSelectedRange(NSRange{c.cursor, 0});
        ASSERT_TRUE(driver().commit(text(), c.inserted)) << c.name;
        ScreenDriver::pump(20);
        EXPECT_EQ(text()->text(), c.after) << c.name;
        EXPECT_LE(text()->text().size(), 200) << c.name;
        // The last case ends at exactly 200 and so expects no toast, but its absence is not
        // checked, as one from an earlier case may still be showing.
        if (c.before.size() + c.inserted.size() > 200) {
            EXPECT_EQ(driver().toastText(), QStringLiteral("超过字数限制啦！")) << c.name;
        }
    }
}

TEST_F(ReplyInputTest, AComposedTextIsCutOnlyOnceTheInputMethodCommits)
{
    bar_->setText(filler(198));
    text()->setSelectedRange(NSRange{198, 0});
    // Six marked letters bring the text to 204 units, over the limit on purpose.
    ASSERT_TRUE(driver().compose(text(), QStringLiteral("pinyin")));
    ScreenDriver::pump(20);
    // The marked text stays whole while it is being composed.
    EXPECT_EQ(text()->text(), filler(198) + QStringLiteral("pinyin"));
    // The commit replaces the marked letters with four characters, 198 + 4 = 202, so the last two
    // are dropped.
    ASSERT_TRUE(driver().commit(text(), QStringLiteral("拼音输入")));
    ScreenDriver::pump(20);
    EXPECT_EQ(text()->text(), filler(198) + QStringLiteral("拼音"));
    EXPECT_EQ(driver().toastText(), QStringLiteral("超过字数限制啦！"));
}

TEST_F(ReplyInputTest, KeyboardNoticesWithoutUsableValuesLeaveThePrevious)
{
    // A string stands where the frame's rectangle belongs, so the bar must keep the height it
    // already had.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(Keyboard::kWillShowNotification), {},
                                             {{QString::fromLatin1(Keyboard::kFrameEndUserInfoKey), QStringLiteral("x")}});
    EXPECT_DOUBLE_EQ(bar_->keyboardHeight(), Keyboard::shownFrame().height());
    // A proper rectangle is taken up: its height, 268, becomes the keyboard height, whatever its y
    // is.
    NotificationCenter::defaultCenter().post(
        QString::fromLatin1(Keyboard::kWillShowNotification), {},
        {{QString::fromLatin1(Keyboard::kFrameEndUserInfoKey), QRectF(0, 300, 320, 268)}});
    EXPECT_DOUBLE_EQ(bar_->keyboardHeight(), 268);
}

} // namespace
