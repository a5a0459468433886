// The chat input bar: heights, switching between keyboard and panels,
// sending text, emoji tokens and mentions.
#include "ComposerTest.h"

#include "ScreenDriverTables.h"
#include "im/choosers/UIGroupMembersSearchTableViewController.h"
#include "kits/voice/UIVoiceToolbarView.h"
#include "toolkit/cells/UIMoreCollectionView.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UISearchBar.h"

#include <gtest/gtest.h>

namespace {

using ComposerBar = ComposerTest;

// Height of the screen these tests lay out on, in points. A closed panel is parked with its top at
// or below this line, so it is out of view even apart from its hidden flag.
const double kScreen = 568;

// The bar's height is the height the text needs plus a fixed margin, textViewHeightOff, and one
// line must give exactly kHeight. The table ends where the bar begins. The three panels already
// have their own heights before any of them is opened.
TEST_F(ComposerBar, OneLineOfTextMakesTheLoadedHeight)
{
    EXPECT_DOUBLE_EQ(input()->needHeight + bar()->textViewHeightOff, UIMessageDialogToolbar::kHeight);
    EXPECT_DOUBLE_EQ(bar()->frame().height(), UIMessageDialogToolbar::kHeight);
    EXPECT_DOUBLE_EQ(host->table->frame().bottom(), barTop());
    EXPECT_EQ(bar()->faceView()->frame().height(), 216);
    EXPECT_EQ(bar()->moreView()->frame().height(), 128);
    EXPECT_EQ(bar()->voiceView()->frame().height(), 190);
    EXPECT_TRUE(bar()->openCloseButton()->isHidden());
}

// Growth goes upwards only: the bar's bottom stays on the keyboard while its top climbs. At
// kMinTop it stops, and the height is then what remains between 44 and the keyboard.
TEST_F(ComposerBar, GrowingTextRaisesTheBarUntilItsTopIsAt44)
{
    ASSERT_TRUE(driver.tap(input()));
    ASSERT_EQ(bar()->stateType, UIMessageDialogToolbar::KeyboardUp);
    const double keyboardTop = Keyboard::shownFrame().top();
    // The bar's bottom edge rests on the keyboard's top edge, with half a point allowed for
    // rounding.
    EXPECT_NEAR(barTop() + bar()->frame().height(), viewHeight() - Keyboard::shownFrame().height(), 0.5);
    double lastTop = barTop();
    QString text = QStringLiteral("第一行");
    for (int line = 2; line <= 30; ++line) {
        text += QStringLiteral("\n第%1行").arg(line);
        input()->setText(text);
        // A smaller y is higher on the screen, so each added line may lift the top or leave it,
        // but never lower it. Once the limit is reached the top simply repeats the same value.
        EXPECT_LE(barTop(), lastTop) << line;
        EXPECT_GE(barTop(), UIMessageDialogToolbar::kMinTop) << line;
        lastTop = barTop();
    }
    EXPECT_DOUBLE_EQ(barTop(), UIMessageDialogToolbar::kMinTop);
    EXPECT_DOUBLE_EQ(bar()->frame().height(), viewHeight() - Keyboard::shownFrame().height() - 44);
    // needHeight is not capped along with the frame: it goes on counting all thirty lines, so the
    // sum exceeds the height the bar really gets. Code that needs the visible height must read the
    // frame.
    EXPECT_DOUBLE_EQ(input()->needHeight + bar()->textViewHeightOff > bar()->frame().height(), true);
    EXPECT_DOUBLE_EQ(host->table->frame().bottom(), 44);
    Q_UNUSED(keyboardTop);
    ScreenDriver::screenshot(QStringLiteral("composer_tall_text.png"));
}

// The Return key acts as a send key: the host receives "hi" without a newline, and none is left in
// the field. The bar does not empty the field itself. Here the host only records the text, so "hi"
// is still there afterwards.
TEST_F(ComposerBar, ReturnSendsTheTextWithoutALineBreakAndRefusesEmptyText)
{
    ASSERT_TRUE(driver.type(input(), QStringLiteral("hi")));
    ASSERT_TRUE(driver.pressReturn(input()));
    EXPECT_EQ(host->texts, QStringList{QStringLiteral("hi")});
    EXPECT_EQ(input()->text(), QStringLiteral("hi"));
    ScreenDriver::screenshot(QStringLiteral("composer_keyboard.png"));

    input()->setText(QString());
    ASSERT_TRUE(driver.pressReturn(input()));
    // The one entry is the earlier "hi": the empty text added nothing, and the user got a tip
    // instead.
    EXPECT_EQ(host->texts.size(), 1);
    EXPECT_NE(driver.findByText(QStringLiteral("请输入内容")), nullptr);
    EXPECT_EQ(input()->text(), QString());
}

// One button works both ways, depending on the current inputType. From Typing it dismisses the
// keyboard and opens the panel; from Face it closes the panel and brings the keyboard back. The
// bar's bottom follows whichever of the two is showing.
TEST_F(ComposerBar, TheEmojiButtonSwapsTheKeyboardForItsPanelAndBack)
{
    ASSERT_TRUE(driver.tap(input()));
    ASSERT_EQ(bar()->stateType, UIMessageDialogToolbar::KeyboardUp);
    ASSERT_TRUE(driver.tap(bar()->faceButton()));
    EXPECT_FALSE(Keyboard::sharedKeyboard().isVisible());
    EXPECT_EQ(bar()->inputType, UIMessageDialogToolbar::Face);
    EXPECT_EQ(bar()->stateType, UIMessageDialogToolbar::PanelOpen);
    UIView* panel = bar()->faceView();
    EXPECT_EQ(bar()->currentToolBarView(), panel);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_DOUBLE_EQ(panel->frame().top(), viewHeight() - 216);
    // The panel fills the lowest 216 points and the bar stands directly on it, with no gap or
    // overlap.
    EXPECT_DOUBLE_EQ(barTop() + bar()->frame().height(), panel->frame().top());
    ScreenDriver::screenshot(QStringLiteral("composer_emoji_panel.png"));

    // Now showing the keyboard icon: back to typing.
    ASSERT_TRUE(driver.tap(bar()->faceButton()));
    EXPECT_TRUE(Keyboard::sharedKeyboard().isVisible());
    EXPECT_EQ(bar()->inputType, UIMessageDialogToolbar::Typing);
    EXPECT_EQ(bar()->stateType, UIMessageDialogToolbar::KeyboardUp);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_GE(panel->frame().top(), kScreen);
}

// Closing changes stateType but keeps inputType, and the two must be read together. A bar can be
// Closed and still of type More, which decides what the next tap on the button does.
TEST_F(ComposerBar, TheMorePanelOpensAndATapOnTheTableClosesIt)
{
    ASSERT_TRUE(driver.tap(bar()->moreButton()));
    UIView* panel = bar()->moreView();
    EXPECT_EQ(bar()->stateType, UIMessageDialogToolbar::PanelOpen);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_DOUBLE_EQ(panel->frame().height(), 128);
    EXPECT_DOUBLE_EQ(barTop() + bar()->frame().height(), viewHeight() - 128);
    // The table shrinks along with the raised bar, so the last rows stay above it.
    EXPECT_DOUBLE_EQ(host->table->frame().bottom(), barTop());
    ScreenDriver::screenshot(QStringLiteral("composer_more_panel.png"));

    bar()->closeInputToolbar(host->table);
    EXPECT_EQ(bar()->stateType, UIMessageDialogToolbar::Closed);
    // Closing hides the panel, clears currentToolBarView and drops the bar to the bottom of the
    // view, all before the call returns: nothing is pumped in between.
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(bar()->currentToolBarView(), nullptr);
    EXPECT_DOUBLE_EQ(barTop() + bar()->frame().height(), viewHeight());
    // The type stays: the next tap on "more" opens the keyboard.
    EXPECT_EQ(bar()->inputType, UIMessageDialogToolbar::More);
    ASSERT_TRUE(driver.tap(bar()->moreButton()));
    EXPECT_TRUE(Keyboard::sharedKeyboard().isVisible());
    EXPECT_EQ(bar()->inputType, UIMessageDialogToolbar::Typing);
}

// In voice mode the bar ignores the text's height and is 49 high. The open/close button is shown
// and moves only the panel: open, the bar's bottom is 190 above the view's bottom; closed, it is
// at the bottom.
TEST_F(ComposerBar, VoiceInputHidesTheTextAndTheOpenCloseButtonTogglesItsPanel)
{
    ASSERT_TRUE(driver.tap(bar()->inputTypeButton()));
    EXPECT_EQ(bar()->inputType, UIMessageDialogToolbar::Voice);
    EXPECT_TRUE(input()->isHidden());
    EXPECT_FALSE(bar()->openCloseButton()->isHidden());
    EXPECT_DOUBLE_EQ(bar()->frame().height(), 49);
    UIView* panel = bar()->voiceView();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_DOUBLE_EQ(barTop() + 49, viewHeight() - 190);
    ScreenDriver::screenshot(QStringLiteral("composer_voice_panel.png"));

    ASSERT_TRUE(driver.tap(bar()->openCloseButton()));
    EXPECT_EQ(bar()->stateType, UIMessageDialogToolbar::Closed);
    // Selected means that the panel is closed, so the flag is the opposite of what PanelOpen might
    // suggest.
    EXPECT_TRUE(bar()->openCloseButton()->isSelected());
    EXPECT_TRUE(panel->isHidden());
    EXPECT_DOUBLE_EQ(barTop() + 49, viewHeight());

    ASSERT_TRUE(driver.tap(bar()->openCloseButton()));
    EXPECT_EQ(bar()->stateType, UIMessageDialogToolbar::PanelOpen);
    EXPECT_FALSE(bar()->openCloseButton()->isSelected());
    EXPECT_FALSE(panel->isHidden());
    EXPECT_DOUBLE_EQ(barTop() + 49, viewHeight() - 190);
}

// The button of the open panel shows the keyboard icon, since tapping it leads back to typing, and
// the other two keep their own icons. While typing, no button shows the keyboard.
TEST_F(ComposerBar, ButtonImagesFollowTheInputType)
{
    const QImage voice = UIImage::imageNamed(QStringLiteral("icon_语音_48x48.png")).image();
    const QImage face = UIImage::imageNamed(QStringLiteral("icon_表情_48x48.png")).image();
    const QImage more = UIImage::imageNamed(QStringLiteral("icon_更多_48x48.png")).image();
    const QImage keyboard = UIImage::imageNamed(QStringLiteral("icon_键盘_48x48.png")).image();
    // Two null images compare equal, so a missing keyboard icon could let the comparisons below
    // pass without proving anything.
    ASSERT_FALSE(keyboard.isNull());
    struct Case {
        qint64 type;
        QImage typeImage, faceImage, moreImage;
    };
    const QList<Case> cases{{UIMessageDialogToolbar::Typing, voice, face, more},
                            {UIMessageDialogToolbar::Face, voice, keyboard, more},
                            {UIMessageDialogToolbar::More, voice, face, keyboard},
                            {UIMessageDialogToolbar::Voice, keyboard, face, more}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The type is set directly and no panel is opened by a tap; updateFrame alone has to bring
        // the icons in line with it.
        bar()->inputType = c.type;
        bar()->updateFrame(host->table);
        EXPECT_EQ(bar()->inputTypeButton()->imageForState(UIControl::StateNormal).image(), c.typeImage);
        EXPECT_EQ(bar()->faceButton()->imageForState(UIControl::StateNormal).image(), c.faceImage);
        EXPECT_EQ(bar()->moreButton()->imageForState(UIControl::StateNormal).image(), c.moreImage);
        // The button of the open type, and every button while typing, lights up when pressed.
        UIButton* lit = c.type == UIMessageDialogToolbar::Face   ? bar()->faceButton()
                        : c.type == UIMessageDialogToolbar::More ? bar()->moreButton()
                                                                 : bar()->inputTypeButton();
        // A missing highlighted image would also differ from the normal one, so the check for null
        // has to come first to give the next one meaning.
        EXPECT_FALSE(lit->imageForState(UIControl::StateHighlighted).isNull());
        EXPECT_NE(lit->imageForState(UIControl::StateHighlighted).image(),
                  lit->imageForState(UIControl::StateNormal).image());
    }
}

// The bar puts the brackets around the name itself and replaces the selection, if there is one.
// The caret then goes to the end of the whole text, not to the end of the token: after the first
// insertion it is at 8, although the token ends at 6.
TEST_F(ComposerBar, AnEmojiGoesInAtTheSelectionAndTheCaretGoesToTheEnd)
{
    input()->setText(QStringLiteral("你好世界"));
    input()->setSelectedRange(NSRange{2, 0});
    bar()->addFace(bar()->faceView()->face(), QStringLiteral("微笑"));
    EXPECT_EQ(input()->text(), QStringLiteral("你好[微笑]世界"));
    EXPECT_EQ(input()->selectedRange(), (NSRange{8, 0}));
    // This selects 你好, which the next token replaces: two characters go, four come, and the text
    // grows from 8 to 10.
    input()->setSelectedRange(NSRange{0, 2});
    bar()->addFace(bar()->faceView()->face(), QStringLiteral("大笑"));
    EXPECT_EQ(input()->text(), QStringLiteral("[大笑][微笑]世界"));
    EXPECT_EQ(input()->selectedRange().location, input()->text().size());
}

// Deleting looks back from the end of the selection. If a known token ends exactly there, it goes
// whole; otherwise one character goes. Positions count UTF-16 units, so [微笑] is 4 long and the
// caret moves from 6 to 2, while an emoji outside the basic plane takes 2 units and moves it from
// 3 to 1. At position 0 nothing happens.
TEST_F(ComposerBar, TheDeleteKeyTakesAKnownTokenOrOneCharacter)
{
    struct Case {
        const char* name;
        QString text;
        NSRange selection;
        QString after;
        int caret;
    };
    const QList<Case> cases{
        {"token at the caret", QStringLiteral("你好[微笑]"), {6, 0}, QStringLiteral("你好"), 2},
        {"text typed after a token stays", QStringLiteral("[微笑]ab"), {6, 0}, QStringLiteral("[微笑]a"), 5},
        {"no bracket: one character", QStringLiteral("abc"), {3, 0}, QStringLiteral("ab"), 2},
        {"unknown name: one character", QStringLiteral("[没有]"), {4, 0}, QStringLiteral("[没有"), 3},
        {"a surrogate pair goes whole", QStringLiteral("a😀"), {3, 0}, QStringLiteral("a"), 1},
        {"from the selection's end", QStringLiteral("[微笑]xy"), {0, 4}, QStringLiteral("xy"), 0},
        {"caret at the start", QStringLiteral("abc"), {0, 0}, QStringLiteral("abc"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input()->setText(c.text);
        // The selection comes after the text because its positions refer to the new text. With {0,
        // 4} the end is 4, just behind the token, so the token goes and xy stays.
        input()->setSelectedRange(c.selection);
        bar()->deleteFace(bar()->faceView()->face(), QStringLiteral("删除"));
        EXPECT_EQ(input()->text(), c.after);
        EXPECT_EQ(input()->selectedRange().location, c.caret);
    }
}

// sendMessage follows the same rule as the Return key: a text goes to the host with its tokens
// still in brackets, and an empty field brings the tip and sends nothing.
TEST_F(ComposerBar, ThePanelsSendButtonSendsTheTextOrAsksForSome)
{
    struct Case {
        const char* name;
        QString text;
        QStringList sent;
        bool tip;
    };
    const QList<Case> cases{{"text", QStringLiteral("[微笑]好"), {QStringLiteral("[微笑]好")}, false},
                            {"empty", QString(), {}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->texts.clear();
        // Tips and sent texts from an earlier case would otherwise be counted in this one.
        UIPresenter::sharePresenter().dismissAllForTesting();
        input()->setText(c.text);
        bar()->sendMessage();
        EXPECT_EQ(host->texts, c.sent);
        EXPECT_EQ(driver.findByText(QStringLiteral("请输入内容")) != nullptr, c.tip);
    }
}

// --- Mentions.

class ComposerMentions : public ComposerTest {
protected:
    // The member list answers with two people for any team. The base set-up comes first, so that
    // the fixture is ready before the reply is added.
    void SetUp() override
    {
        ComposerTest::SetUp();
        backend.onPost(im.path("user/userBaseInfoListInGroup"),
                       FakeBackend::imReply(0, "", QJsonArray{QJsonObject{{"member_id", "21"}, {"name", "李四"}},
                                                              QJsonObject{{"member_id", "22"}, {"name", "王五"}}}));
    }
    // The chooser is presented inside a navigation controller, so it is found through that one's
    // top controller. The result is null while nothing is presented or when something else is on
    // top, which lets tests poll it.
    UIGroupMembersSearchTableViewController* chooser() const
    {
        auto* nav = qobject_cast<UINavigationController*>(host->presentedViewController());
        return nav ? qobject_cast<UIGroupMembersSearchTableViewController*>(nav->topViewController()) : nullptr;
    }
    // The names the chooser shows, section by section.
    QList<QStringList> shownNames() const
    {
        // Before the chooser exists or its list has loaded, the answer is an empty list and not a
        // failure, so this too can be polled.
        QList<QStringList> out;
        if (!chooser() || !chooser()->dataArray())
            return out;
        for (const QVariant& section : *chooser()->dataArray()) {
            QStringList names;
            for (const QVariant& member : section.toList())
                names.append(member.toMap().value("name").toString());
            out.append(names);
        }
        return out;
    }
    // Picks a row and waits until the chooser has gone. It first waits for the full list of both
    // names, so it cannot be used on a filtered list; the search test taps its row directly. False
    // means that a wait ran out or the row could not be tapped.
    bool choose(const QString& name)
    {
        if (!pumpUntil([this] { return shownNames() == QList<QStringList>{{"李四"}, {"王五"}}; }))
            return false;
        if (!ScreenDriverTables::tapRow(driver, chooser()->tableView(), name))
            return false;
        return pumpUntil([this] { return !host->presentedViewController(); });
    }
};

// A groupId of 0 stands for a chat that is not a team: the "@" is then ordinary text and no member
// list is requested.
TEST_F(ComposerMentions, AnAtOutsideATeamOpensNothing)
{
    host->groupId = 0;
    ASSERT_TRUE(driver.type(input(), QStringLiteral("@")));
    // Time has to pass before the absence of a chooser and of a request means anything.
    pump(100);
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_EQ(input()->text(), QStringLiteral("@"));
    EXPECT_EQ(requestsTo("user/userBaseInfoListInGroup"), 0);
}

// Typing "@" in a team presents the chooser, which asks for the members by the team's id. The
// chosen name is added behind the "@" already typed, and the member is kept in atUsers.
TEST_F(ComposerMentions, ChoosingAMemberAppendsTheNameAndRemembersHimOnce)
{
    host->groupId = 42;
    ASSERT_TRUE(driver.type(input(), QStringLiteral("@")));
    ASSERT_TRUE(pumpUntil([this] { return chooser() != nullptr; }));
    EXPECT_EQ(chooser()->navigationItem()->title(), QStringLiteral("@用户"));
    ASSERT_TRUE(pumpUntil([this] { return requestsTo("user/userBaseInfoListInGroup") == 1; }));
    EXPECT_EQ(lastField("user/userBaseInfoListInGroup", "gid"), QStringLiteral("42"));
    ASSERT_TRUE(pumpUntil([this] { return shownNames().size() == 2; }));
    pump(30);
    ScreenDriver::screenshot(QStringLiteral("composer_mention_chooser.png"));
    ASSERT_TRUE(choose(QStringLiteral("李四")));
    EXPECT_EQ(input()->text(), QStringLiteral("@李四"));
    ASSERT_EQ(bar()->atUsers.size(), 1);
    EXPECT_EQ(bar()->atUsers.first().toMap().value("member_id").toString(), QStringLiteral("21"));

    ASSERT_TRUE(driver.type(input(), QStringLiteral(" @")));
    ASSERT_TRUE(choose(QStringLiteral("李四")));
    EXPECT_EQ(input()->text(), QStringLiteral("@李四 @李四"));
    // The text mentions 李四 twice, but atUsers holds each member once, so the second choice adds
    // only the name.
    EXPECT_EQ(bar()->atUsers.size(), 1);
    // The second list came from the database.
    EXPECT_EQ(requestsTo("user/userBaseInfoListInGroup"), 1);
}

// Latin letters find a Chinese name by its pronunciation: "wang" matches 王五. The letters go into
// the chooser's search field, so the message text gains only the chosen name.
TEST_F(ComposerMentions, TheListsSearchPicksAMemberByPinyin)
{
    host->groupId = 42;
    ASSERT_TRUE(driver.type(input(), QStringLiteral("@")));
    ASSERT_TRUE(pumpUntil([this] { return shownNames() == QList<QStringList>{{"李四"}, {"王五"}}; }));
    ASSERT_TRUE(chooser()->searchBar);
    ASSERT_TRUE(driver.type(chooser()->searchBar->searchField(), QStringLiteral("wang")));
    pump(30);
    // The section of 李四 disappears entirely; no empty section is left in its place.
    EXPECT_EQ(shownNames(), QList<QStringList>{{"王五"}});
    ScreenDriver::screenshot(QStringLiteral("composer_mention_search.png"));
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, chooser()->tableView(), QStringLiteral("王五")));
    ASSERT_TRUE(pumpUntil([this] { return !host->presentedViewController(); }));
    EXPECT_EQ(input()->text(), QStringLiteral("@王五"));
    ASSERT_EQ(bar()->atUsers.size(), 1);
    EXPECT_EQ(bar()->atUsers.first().toMap().value("member_id").toString(), QStringLiteral("22"));
}

// Cancelling keeps the typed "@" as plain text and leaves earlier mentions alone. Emptying the
// field drops them all, so they cannot carry over into the next message.
TEST_F(ComposerMentions, CancelChangesNothingAndAnEmptiedTextForgetsTheMentions)
{
    host->groupId = 42;
    bar()->atUsers = {QVariantMap{{"member_id", "21"}, {"name", "李四"}}};
    input()->setText(QStringLiteral("@李四 "));
    ASSERT_TRUE(driver.type(input(), QStringLiteral("@")));
    ASSERT_TRUE(pumpUntil([this] { return chooser() != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    ASSERT_TRUE(pumpUntil([this] { return !host->presentedViewController(); }));
    EXPECT_EQ(input()->text(), QStringLiteral("@李四 @"));
    EXPECT_EQ(bar()->atUsers.size(), 1);

    input()->setText(QString());
    // Setting the text from code is enough to clear the list, and it happens at once, without the
    // event loop running.
    EXPECT_TRUE(bar()->atUsers.isEmpty());
}

} // namespace
