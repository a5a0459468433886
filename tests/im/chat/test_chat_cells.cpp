// The message rows: side geometry, avatars, pictures, voice titles, the
// rich-text label (runs, taps, copy menu) and the row actions of the screen.
#include "ChatTest.h"

#include "im/centre/UIWebViewController.h"
#include "im/chat/UIMessageTableViewCells.h"
#include "toolkit/richtext/VKRichTextRunAt.h"
#include "toolkit/richtext/VKRichTextRunShortURL.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UIMenuController.h"
#include "ui/UIPasteboard.h"
#include "ui/UITableViewMenu.h"
#include "ui/UITapGestureRecognizer.h"

#include <QImage>
#include <gtest/gtest.h>
#include <limits>

namespace {

using ChatCells = ChatTest;

// Builds a message the way the layout tests need it, without the store or an open screen: the
// fields become a model, parseMsg runs on it, and toMsg, the conversation screen's own static
// step, comes last. laidOut expects a model that has been through all three.
std::shared_ptr<IMMessageModel> record(const QVariantMap& fields)
{
    auto model = BaseModel::withContent<IMMessageModel>(fields);
    model->parseMsg();
    UIMessageDialogViewController::toMsg(model);
    return model;
}

// Makes a cell without a table. The 320 point width matters to the expected numbers: a right-hand
// bubble 100 points wide ends at 255, so it starts at 155. The frame and the model are set before
// layoutSubviews, which places the subviews from them. The cell has no parent, so the caller must
// delete it.
template <class Cell>
Cell* laidOut(const std::shared_ptr<IMMessageModel>& model)
{
    auto* cell = new Cell(UITableViewCell::CellStyle::Default, QStringLiteral("x"));
    cell->setFrame(QRectF(0, 0, 320, model->calcHeight()));
    cell->prepare();
    cell->setModel(model);
    cell->layoutSubviews();
    return cell;
}

// Stands in for the conversation screen as the label's delegate. A tap on plain text arrives as a
// null run and is stored too, so the calls and their runs stay in step.
struct Recorder : VKRichTextViewDelegate {
    QList<VKRichTextRunPtr> runs;
    int calls = 0;
    void touchEndRun(VKRichTextView*, const VKRichTextRunPtr& run) override
    {
        ++calls;
        runs.append(run);
    }
};

// Paints the label once, as the screen would.
void draw(VKRichTextView* label) { label->grab(); }

TEST_F(ChatCells, SidesPlaceAvatarTailAndBubbleAndAHiddenTimeSavesTwentyFivePoints)
{
    // Hiding the time moves the avatar and bubble up by 15 points (25 to 10), while a group row's
    // bubble sits 25 points lower than a one-to-one bubble with the same avatar position (50
    // against 25, or 35 against 10).
    struct Case {
        const char* name;
        bool own;
        bool group;
        bool hideTime;
        double avatarX;
        double avatarY;
        double bubbleX;
        double bubbleY;
    };
    // A text of 100 x 40 points in its bubble.
    const QList<Case> cases{
        {"left", false, false, false, 10, 25, 65, 25},       {"left hidden", false, false, true, 10, 10, 65, 10},
        {"group", false, true, false, 10, 25, 65, 50},       {"group hidden", false, true, true, 10, 10, 65, 35},
        {"right", true, false, false, 270, 25, 255 - 100, 25}, {"right hidden", true, false, true, 270, 10, 155, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = record({{"uid", c.own ? "7" : "1024"}, {"ftype", c.group ? "2" : "0"}, {"mtype", "0"},
                             {"msg", "你好"}, {"sendtime", "1700000000"}, {"mh", "韩梅梅"}});
        model->setHideTime(c.hideTime);
        // The height is calculated first and the content size replaced afterwards. laidOut
        // calculates the height again, and the 100 x 40 bubble expected below shows that the
        // replaced size survives that second call.
        model->calcHeight();
        model->setContentSize(QSizeF(100, 40));
        UIMessageTableViewCellBase* cell = nullptr;
        if (c.own)
            cell = laidOut<UIMessageTableViewCellRightText>(model);
        else if (c.group)
            cell = laidOut<UIMessageTableViewCellGroupLeftText>(model);
        else
            cell = laidOut<UIMessageTableViewCellLeftText>(model);
        EXPECT_EQ(cell->avatarImageView->frame().topLeft(), QPointF(c.avatarX, c.avatarY));
        EXPECT_EQ(cell->bgView->frame(), QRectF(c.bubbleX, c.bubbleY, 100, 40));
        // The message view is inset by 10 points on every side of the bubble, which leaves 100 -
        // 20 by 40 - 20.
        EXPECT_EQ(cell->messageView->frame(), QRectF(10, 10, 80, 20));
        // A hidden time is both transparent and of zero height, so it takes no room in the row.
        EXPECT_EQ(cell->timeLabel->alpha(), c.hideTime ? 0 : 1);
        EXPECT_EQ(cell->timeLabel->frame().height(), c.hideTime ? 0 : 15);
        delete cell;
    }
    // Both records have the same fields, so the difference in height can come from the hidden time
    // alone. It is 25 points, more than the 15 by which the contents move up.
    auto shown = record({{"uid", "1024"}, {"ftype", "0"}, {"mtype", "0"}, {"msg", "你好"}, {"sendtime", "1"}});
    auto hidden = record({{"uid", "1024"}, {"ftype", "0"}, {"mtype", "0"}, {"msg", "你好"}, {"sendtime", "1"}});
    hidden->setHideTime(true);
    EXPECT_EQ(shown->calcHeight() - hidden->calcHeight(), 25);
}

TEST_F(ChatCells, AvatarAddressesGetTheThumbnailSuffixOnce)
{
    // A string of 11 characters gives no address and one of 13 gets the suffix, while an address
    // that already ends in the suffix comes back unchanged. The number has 14 digits and still
    // gives an empty result, so length alone is not enough: the value's type counts as well.
    struct Case {
        QVariant avatar;
        const char* expected;
    };
    const QList<Case> cases{
        {QStringLiteral("http://a/bc"), ""}, // 11 characters
        {QStringLiteral("http://a/b/cd"), "http://a/b/cd.thumb.jpg?0"},
        {QStringLiteral("http://x/y.thumb.jpg?0"), "http://x/y.thumb.jpg?0"},
        {QVariant(12345678901234LL), ""},
        {QVariant(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.avatar.toString().toStdString());
        EXPECT_EQ(UIMessageTableViewCellBase::processAvatar(c.avatar), QString::fromLatin1(c.expected));
    }
}

TEST_F(ChatCells, PicturesAreFittedNeverEnlarged)
{
    // The longer side is limited to 145 points and the other follows in proportion: 400 x 200 is
    // scaled by 145 / 400 = 0.3625, giving 145 x 72.5. A 100 x 50 picture is within the limit and
    // keeps its size.
    struct Case {
        QSizeF picture;
        QSizeF shown;
    };
    const QList<Case> cases{{{100, 50}, {100, 50}},
                            {{400, 200}, {145, 72.5}},
                            {{200, 400}, {72.5, 145}},
                            {{300, 300}, {145, 145}}};
    for (const Case& c : cases)
        EXPECT_EQ(MessageCells::fittedImageSize(c.picture), c.shown);
}

TEST_F(ChatCells, APictureRowStartsSquareAndTakesItsFittedSizeAfterOneReload)
{
    const QString picture = im.addPicture(backend, 800, 400);
    personMessage("1024", false, 1, picture, kStart);
    auto* chat = openUser(QStringLiteral("1024"));
    ASSERT_EQ(chat->messages().size(), 1);
    const auto model = chat->messages().first();
    // The picture is loaded asynchronously, so the test watches the screen's own model until a
    // height appears.
    EXPECT_TRUE(pumpUntil([&] { return model->imageSize().height() > 0; }));
    // 800 x 400 pixels are 400 x 200 points at scale 2.
    EXPECT_EQ(model->imageSize(), QSizeF(145, 72.5));
    // The row is 40 points taller than its picture, 112.5 in all.
    EXPECT_EQ(model->calcHeight(), 72.5 + 40);
    // Gives the table time to show the row at its new size before the screenshot, which is not
    // compared with anything here.
    pump(50);
    ScreenDriver::screenshot(QStringLiteral("chat_picture.png"));
}

TEST_F(ChatCells, VoiceTitlesReadSecondsOrMilliseconds)
{
    // Values up to 1000 are read as seconds and larger ones as milliseconds rounded up, so 1000
    // stays 1000 but 1001 becomes 2 and 3500 becomes 4. A fraction of a second is dropped: 59.9
    // gives 59. Huge values stop at the largest signed 64-bit number and are not divided. Missing,
    // zero, negative and not-a-number durations give a single space, not an empty title.
    struct Case {
        QVariant duration;
        const char* title;
    };
    const QList<Case> cases{{QVariant(), " "},     {QStringLiteral("0"), " "},       {QStringLiteral("1"), "1\""},
                            {QStringLiteral("1000"), "1000\""}, {QStringLiteral("1001"), "2\""},
                            {QStringLiteral("3500"), "4\""},    {QStringLiteral("60000"), "60\""},
                            {1e300, "9223372036854775807\""},  {QStringLiteral("1e300"), "9223372036854775807\""},
                            {-1e300, " "},                      {std::numeric_limits<double>::quiet_NaN(), " "},
                            {QStringLiteral("nan"), " "},       {59.9, "59\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(MessageCells::voiceTitle(c.duration), QString::fromLatin1(c.title));
    }
}

TEST_F(ChatCells, ANewLabelHasItsDefaults)
{
    VKRichTextView label;
    EXPECT_EQ(label.runTypeList(), 0x10115u);
    EXPECT_EQ(label.lineSpace(), 3);
    EXPECT_EQ(label.font().pointSizeF(), Style::systemFont(14).pointSizeF());
    EXPECT_EQ(label.textColor(), QColor(45, 45, 45));
    EXPECT_EQ(label.runColor(), QColor(255, 255, 255));
    EXPECT_TRUE(label.enableTap());
    EXPECT_TRUE(label.enableLongPress());
    // Asking for touch changes nothing: the getter still answers false.
    label.setEnableTouch(true);
    EXPECT_FALSE(label.enableTouch());
    // Tapping is on from the start, so switching it off and on again must leave one tap
    // recogniser, not add a second. The cast leaves recognisers of other kinds out of the count.
    label.setEnableTap(false);
    label.setEnableTap(true);
    int taps = 0;
    for (UIGestureRecognizer* recognizer : label.gestureRecognizers())
        taps += qobject_cast<UITapGestureRecognizer*>(recognizer) ? 1 : 0;
    EXPECT_EQ(taps, 1);
}

TEST_F(ChatCells, AMentionDrawsAsItsNameAndATapReportsItsMember)
{
    VKRichTextView label(QRectF(0, 0, 200, 40));
    label.setFont(Style::systemFont(16));
    label.setText(QStringLiteral("@1024@@Lin hi"));
    Recorder recorder;
    label.setDelegage(&recorder);
    // The runs get their rectangles when the label is painted, so this must come before runRects
    // and before a tap that is aimed at one.
    draw(&label);
    // The id between the at signs is left out of the shown text and kept in the run as its uid,
    // which the tap below reads back.
    EXPECT_EQ(label.showText(), QStringLiteral("@Lin hi"));
    ASSERT_EQ(label.runRects().size(), 1);
    const QRectF mention = label.runRects().first().first;
    label.tapAt(mention.center());
    ASSERT_EQ(recorder.calls, 1);
    const auto at = std::dynamic_pointer_cast<VKRichTextRunAt>(recorder.runs.first());
    ASSERT_TRUE(at);
    EXPECT_EQ(at->uid(), QStringLiteral("1024"));
    EXPECT_EQ(label.touchRun(), recorder.runs.first());
    // "hi" lies right of the mention.
    label.tapAt(QPointF(mention.right() + 12, mention.center().y()));
    // A tap beside the mention still reaches the delegate, with a null run, so a receiver must
    // check for null.
    ASSERT_EQ(recorder.calls, 2);
    EXPECT_EQ(recorder.runs.last(), nullptr);
}

TEST_F(ChatCells, ATapWhileTheCopyMenuShowsOnlyHidesIt)
{
    VKRichTextView label(QRectF(0, 0, 200, 40));
    label.setText(QStringLiteral("[蛋糕]word"));
    Recorder recorder;
    label.setDelegage(&recorder);
    // Nothing reaches the pasteboard while the label is still unpainted. The same call further
    // down, after painting and with the menu open, does copy.
    label.copy();
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), QString());
    draw(&label);
    label.longPressBegan();
    EXPECT_TRUE(label.isShowMenu());
    EXPECT_TRUE(UIMenuController::sharedMenuController().isMenuVisible());
    label.copy();
    // The emoji is copied as one blank, not as its bracketed name.
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), QStringLiteral(" word"));
    // The first tap is used up by closing the menu and is not reported. The second, at the same
    // point, finds no menu and reaches the delegate.
    label.tapAt(QPointF(5, 5));
    EXPECT_EQ(recorder.calls, 0);
    EXPECT_FALSE(label.isShowMenu());
    EXPECT_FALSE(UIMenuController::sharedMenuController().isMenuVisible());
    label.tapAt(QPointF(5, 5));
    EXPECT_EQ(recorder.calls, 1);
}

TEST_F(ChatCells, TextsWithLinksEmojiAndMentionsStayInsideTheirBubbles)
{
    const QStringList texts{QStringLiteral("看看 http://example.com/a/b?c=1 这个"),
                            QStringLiteral("[微笑][蛋糕][微笑]好的[大笑]"),
                            QStringLiteral("@1024@@Lin 明天的会议改到下午三点，请准时参加 #周会#"),
                            QStringLiteral("一段很长很长的中文文字，用来检查换行以后文字是否仍然完全落在气泡里面，不会被截掉。"),
                            // An emoji that no longer fits the line it ends.
                            QStringLiteral("照常开，我带上报价单[蛋糕]"),
                            QStringLiteral("下午三点的会议还开吗？看看这个[微笑]")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        auto model = record({{"uid", "1024"}, {"ftype", "0"}, {"mtype", "0"}, {"msg", text}, {"sendtime", "1"}});
        auto* cell = laidOut<UIMessageTableViewCellLeftText>(model);
        VKRichTextView* label = cell->messageLabel;
        draw(label);
        // A text without runs, such as the long one, never enters the loop below, so this is the
        // check that still applies to it.
        EXPECT_EQ(label->showText().isEmpty(), false);
        // The bounds are widened by half a point on each side, so that rounding in the text layout
        // does not fail the test.
        const QRectF inside = label->rect();
        for (const auto& [rect, run] : label->runRects())
            EXPECT_TRUE(inside.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect)) << rect.x() << "," << rect.y();
        delete cell;
    }
}

TEST_F(ChatCells, OneVoicePlaysAtATime)
{
    auto* chat = openUser(QStringLiteral("1024"));
    KRVVoiceView first(QRectF(0, 0, 80, 40));
    KRVVoiceView second(QRectF(0, 0, 80, 40));
    // The answer tells whether the view was already the current one: false makes it current, true
    // means the same view was started again. A different view takes the place of the first and
    // gets false.
    EXPECT_FALSE(chat->voiceViewPlay(&first));
    EXPECT_EQ(chat->currentVoiceView(), &first);
    EXPECT_TRUE(chat->voiceViewPlay(&first));
    EXPECT_FALSE(chat->voiceViewPlay(&second));
    EXPECT_EQ(chat->currentVoiceView(), &second);
}

TEST_F(ChatCells, ALinkOpensThePageAndAMentionNothing)
{
    auto* chat = openUser(QStringLiteral("1024"));
    auto mention = std::make_shared<VKRichTextRunAt>();
    mention->setUid(QStringLiteral("1024"));
    // The delegate method is called directly with no label, so no text has to be laid out or hit.
    // The null run is what a label sends for a tap on plain text.
    chat->touchEndRun(nullptr, mention);
    chat->touchEndRun(nullptr, nullptr);
    auto other = std::make_shared<VKRichTextRunShortURL>();
    other->setUrl(QStringLiteral("javascript:alert(1)"));
    chat->touchEndRun(nullptr, other);
    // Waiting first gives a wrongly pushed page time to appear, so the check that the chat is
    // still on top means something.
    settle();
    EXPECT_EQ(top(), chat);
    auto link = std::make_shared<VKRichTextRunShortURL>();
    link->setUrl(url(QStringLiteral("/page")));
    chat->touchEndRun(nullptr, link);
    settle();
    auto* page = qobject_cast<UIWebViewController*>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->url(), url(QStringLiteral("/page")));
}

// Rows are filled again whenever the table reloads or reuses them; a tap on
// an avatar still opens one profile, the one of the row's person.
TEST_F(ChatCells, ATapOnTheAvatarOfARowFilledManyTimesOpensOneProfile)
{
    // The rows follow the sending times: row 0 is the colleague's message and row 1, sent 60
    // seconds later, is the user's own.
    personMessage("1024", false, 0, "早上好", kStart);
    personMessage("1024", true, 0, "你好", kStart + 60);
    auto* chat = openUser(QStringLiteral("1024"));
    UITableView* table = chat->dialogTableView();
    for (int fill = 0; fill < 6; ++fill) {
        table->reloadData();
        // Layout is forced after each reload, so that the rows are filled on every round instead
        // of once at the end.
        window->layoutIfNeeded();
    }
    settle();
    struct Case {
        int row;
        const char* member;
    };
    for (const Case& c : {Case{0, "1024"}, Case{1, "7"}}) {
        SCOPED_TRACE(c.row);
        auto* cell = qobject_cast<UIMessageTableViewCellBase*>(table->cellForRowAtIndexPath(IndexPath(0, c.row)));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->avatarImageView->dicParam().value(QStringLiteral("memberId")).toString(),
                  QString::fromLatin1(c.member));
        // Each fill would otherwise leave one more recogniser on the avatar,
        // every one of them walked whenever the row is shown, hidden or tapped.
        EXPECT_EQ(cell->avatarImageView->gestureRecognizers().size(), 1);
        // The stack is counted before the tap, because two recognisers firing would push two
        // profiles and give a count of plus two.
        const qsizetype screens = navigation()->viewControllers().size();
        driver.tap(cell->avatarImageView);
        settle();
        EXPECT_EQ(navigation()->viewControllers().size(), screens + 1);
        // Returns to the chat however many screens were opened, so the next row is tapped from the
        // same starting point.
        while (top() != chat) {
            navigation()->popViewController(false);
            settle();
        }
    }
}

TEST_F(ChatCells, ALongPressedRowShowsNoEditMenu)
{
    personMessage("1024", false, 0, "长按我", kStart);
    auto* chat = openUser(QStringLiteral("1024"));
    // Asks the screen for its answer directly. The real press further down then covers the whole
    // path through the gesture.
    EXPECT_FALSE(chat->shouldShowMenuForRowAtIndexPath(chat->dialogTableView(), IndexPath(0, 0)));
    UIView* row = chat->dialogTableView()->cellForRowAtIndexPath(IndexPath(0, 0));
    ASSERT_NE(row, nullptr);
    auto* cell = qobject_cast<UIMessageTableViewCellBase*>(row);
    ASSERT_NE(cell, nullptr);
    // The press lands on the avatar because the text label opens a copy menu of its own on a long
    // press, which would make the shared menu visible.
    driver.longPress(cell->avatarImageView, 1200);
    EXPECT_FALSE(UIMenuController::sharedMenuController().isMenuVisible());
}

} // namespace
