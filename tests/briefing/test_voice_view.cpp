// The hold-to-talk panel and the voice clip row in a host view: prompts and
// codes of a finger on the record button, their layout and the play tap.
#include "../platform/ui/UiScreenTest.h"

#include "briefing/CreateVoiceView.h"
#include "briefing/VoiceView.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

// Puts a panel in a host view and records what it reports. The prompt is captured inside the
// callback, so a recorded pair also proves that the label had changed before the owner was told.
class VoicePanelTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        // The base class has to set up first, because the lines below already use its root view.
        UiScreenTest::SetUp();
        rootView()->setFrame(QRectF(0, 64, 320, 504));
        rootView()->setBackgroundColor(Qt::white);
    }
    // Every call adds another panel at the same place, so a test that needs several deletes each
    // one before making the next. The callback holds a plain pointer to its own view. The layout
    // comes last and puts the buttons where the driver will touch them.
    VoiceView* panel()
    {
        auto* view = new VoiceView(QRectF(0, 100, 320, 300));
        view->setCallback([this, view](qint64 code) { reports_.append({code, view->textLabel()->text()}); });
        rootView()->addSubview(view);
        view->layoutIfNeeded();
        return view;
    }
    QString prompt(VoiceView* view) const { return view->textLabel()->text(); }

    // Each report: the code and the prompt shown when it came.
    QList<std::pair<qint64, QString>> reports_;
};

TEST_F(VoicePanelTest, AFingerOnTheRecordButtonShowsItsPromptsAndReportsTheirCodes)
{
    struct Case {
        const char* what;
        // Driver and button are passed in because each case gets a fresh panel, made after this
        // table.
        std::function<void(ScreenDriver&, UIButton*)> finger;
        QList<std::pair<qint64, QString>> reports;
        QString prompt;
    };
    auto inside = [](UIButton* b) { return ScreenDriver::screenPointOf(b); };
    // 200 points down is twice the button's height of 100, so the finger leaves the button from
    // wherever in it the press began.
    auto outside = [](UIButton* b) { return ScreenDriver::screenPointOf(b) + QPointF(0, 200); };
    const QList<Case> cases = {
        {"pressed",
         [&](ScreenDriver& d, UIButton* b) { d.press(inside(b)); },
         {{3, "松开结束"}}, "松开结束"},
        {"released inside",
         [&](ScreenDriver& d, UIButton* b) { d.press(inside(b)); d.release(inside(b)); },
         {{3, "松开结束"}, {4, "录音完成"}}, "录音完成"},
        {"released outside: idle again",
         [&](ScreenDriver& d, UIButton* b) { d.press(inside(b)); d.moveTo(outside(b)); d.release(outside(b)); },
         {{3, "松开结束"}, {2, "按住说话"}}, "按住说话"},
        {"dragged out and in, released inside",
         [&](ScreenDriver& d, UIButton* b) {
             // Leaving and re-entering must add no report of their own: only the press (3) and the
             // release inside (4) are expected.
             d.press(inside(b));
             d.moveTo(outside(b));
             d.moveTo(inside(b));
             d.release(inside(b));
         },
         {{3, "松开结束"}, {4, "录音完成"}}, "录音完成"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VoiceView* view = panel();
        EXPECT_EQ(prompt(view), QStringLiteral("按住说话"));
        // Drops the reports of the case before, so the comparison sees this finger alone.
        reports_.clear();
        c.finger(driver(), view->recordButton());
        EXPECT_EQ(reports_, c.reports);
        EXPECT_EQ(prompt(view), c.prompt);
        // Left in place, this panel would share its frame with the next one.
        delete view;
    }
}

// Dragging sends no code, so its effect can be seen in the label alone.
TEST_F(VoicePanelTest, DraggingOutAndInShowsReleaseToEnd)
{
    VoiceView* view = panel();
    UIButton* record = view->recordButton();
    const QPointF in = ScreenDriver::screenPointOf(record);
    driver().press(in);
    // The press has already set the expected prompt. Overwriting it shows that the move out writes
    // it again; the same is done before the move back in.
    view->textLabel()->setText("x");
    driver().moveTo(in + QPointF(0, 200));
    EXPECT_EQ(prompt(view), QStringLiteral("松开结束"));
    view->textLabel()->setText("x");
    driver().moveTo(in);
    EXPECT_EQ(prompt(view), QStringLiteral("松开结束"));
    driver().release(in);
    EXPECT_EQ(prompt(view), QStringLiteral("录音完成"));
}

// Every code reaches the callback, but only 2, 3 and 4 have prompts. Each unknown code follows a
// known one, so 9 must leave the text of 3 standing and -1 that of 4.
TEST_F(VoicePanelTest, CodesSetTheirPromptsAndOtherCodesKeepIt)
{
    struct Case {
        qint64 code;
        QString prompt;
    };
    VoiceView* view = panel();
    for (const Case& c : {Case{3, "松开结束"}, Case{9, "松开结束"}, Case{4, "录音完成"}, Case{-1, "录音完成"},
                          Case{2, "按住说话"}}) {
        SCOPED_TRACE(c.code);
        reports_.clear();
        view->updateVoiceAction(c.code);
        // Stops the test here when nothing was reported, since first() on an empty list is not
        // allowed.
        ASSERT_EQ(reports_.size(), 1);
        EXPECT_EQ(reports_.first().first, c.code);
        EXPECT_EQ(prompt(view), c.prompt);
    }
    // Without a callback the prompt still follows.
    view->setCallback({});
    // The last prompt was that of code 2, so the change to that of 3 is visible.
    view->updateVoiceAction(3);
    EXPECT_EQ(prompt(view), QStringLiteral("松开结束"));
    // The action is the owner's to keep.
    view->setAction(7);
    // Code 4 passes through without replacing the stored 7.
    view->updateVoiceAction(4);
    EXPECT_EQ(view->action(), 7);
}

// Across, the frames add up to the panel's width: 25 + 60 + 25 + 100 + 25 + 60 + 25 = 320. Down,
// all three buttons are centred on y = 120: 70 + 50 for the large one, 90 + 30 for the small ones.
TEST_F(VoicePanelTest, ThePanelLaysOutItsButtonsAndPromptAndPlayStaysOff)
{
    VoiceView* view = panel();
    // 320 × 300: gaps 25 across and 35 down.
    EXPECT_EQ(view->recordButton()->frame(), QRectF(110, 70, 100, 100));
    EXPECT_EQ(view->playButton()->frame(), QRectF(25, 90, 60, 60));
    EXPECT_EQ(view->deleteButton()->frame(), QRectF(235, 90, 60, 60));
    EXPECT_EQ(view->textLabel()->frame(), QRectF(0, 220, 320, 25));
    EXPECT_EQ(view->textLabel()->textAlignment(), NSTextAlignment::Center);
    EXPECT_FALSE(view->playButton()->isEnabled());
    EXPECT_TRUE(view->deleteButton()->isEnabled());
    EXPECT_EQ(view->recordButton()->imageForState(UIControl::StateNormal).name(), QStringLiteral("second"));
    EXPECT_EQ(view->playButton()->imageForState(UIControl::StateNormal).name(), QStringLiteral("first"));
    // The names alone would not show that the pictures were found, so the placeholder flag is
    // checked too.
    EXPECT_FALSE(view->recordButton()->imageForState(UIControl::StateNormal).isPlaceholder());
    EXPECT_FALSE(view->playButton()->imageForState(UIControl::StateNormal).isPlaceholder());
    // A tap on the disabled play button changes nothing; delete only logs.
    driver().tap(view->playButton());
    driver().tap(view->deleteButton());
    EXPECT_TRUE(reports_.isEmpty());
    EXPECT_EQ(prompt(view), QStringLiteral("按住说话"));
    view->playButton()->setEnabled(true);
    EXPECT_TRUE(view->playButton()->isEnabled());
    // Switched off again so that the screenshot shows the panel as it starts.
    view->playButton()->setEnabled(false);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-voice-panel.png")).isEmpty());
}

// Covers the row's creation, its layout and the flag passed on each play tap.
TEST_F(VoicePanelTest, TheClipRowNeedsItsCallbackAndReportsWhetherItPlays)
{
    // An empty callback is refused with null, so callers have to check the result.
    EXPECT_EQ(CreateVoiceView::initWithFrame(QRectF(0, 0, 200, 40), {}), nullptr);

    // Declared before the row because the callback refers to it.
    QList<bool> taps;
    CreateVoiceView* row = CreateVoiceView::initWithFrame(QRectF(20, 420, 200, 40), [&](bool p) { taps.append(p); });
    ASSERT_NE(row, nullptr);
    rootView()->addSubview(row);
    row->layoutIfNeeded();
    // The parts fill the 200 points from left to right: a button as wide as the row is high (40),
    // the line (0.5), a gap of 5, the voice view (124.5), a gap of 5, the duration (20) and a last
    // gap of 5.
    EXPECT_EQ(row->playButton()->frame(), QRectF(0, 0, 40, 40));
    EXPECT_EQ(row->lineView()->frame(), QRectF(40, 8, 0.5, 24));
    EXPECT_EQ(row->voiceView()->frame(), QRectF(45.5, 0, 124.5, 40));
    EXPECT_EQ(row->durationLabel()->frame(), QRectF(175, 0, 20, 40));
    EXPECT_EQ(row->borderWidth(), 0.5);
    EXPECT_EQ(row->borderColor(), QColor(0xad, 0xb0, 0xa7));
    EXPECT_EQ(row->lineView()->backgroundColor(), QColor(0xad, 0xb0, 0xa7));
    EXPECT_EQ(row->durationLabel()->font(), Style::systemFont(10));
    EXPECT_TRUE(row->durationLabel()->text().isEmpty());

    // The state is given as an image name and lands directly on the play button.
    row->setVoicePlayState(QStringLiteral("first"));
    EXPECT_EQ(row->playButton()->imageForState(UIControl::StateNormal).name(), QStringLiteral("first"));
    // The callback's flag follows whether the voice view is animating at the moment of the tap.
    // Nothing runs yet, so this one reports false.
    ASSERT_TRUE(driver().tap(row->playButton()));
    row->voiceView()->setAnimationImages({UIImage::imageNamed("VoicePlaying001"), UIImage::imageNamed("VoicePlaying002")});
    row->voiceView()->startAnimating();
    ASSERT_TRUE(driver().tap(row->playButton()));
    row->voiceView()->stopAnimating();
    ASSERT_TRUE(driver().tap(row->playButton()));
    // The taps came before the animation, during it and after it was stopped. The button itself
    // never starts or stops it here.
    EXPECT_EQ(taps, (QList<bool>{false, true, false}));
}

} // namespace
