/*
 * Runs the limited text field and the limited text view through pasting, typing and input-method
 * composition, then checks the view's placeholder. A limit counts an ASCII letter as 1 and a
 * Chinese character as 2, and the input keeps the longest prefix that fits. The fixture creates
 * the inputs in the root view, and the input language is a static setting that decides when
 * composing text is cut. The placeholder tests build on the same fixture and keep apart three
 * things: the text a caller reads, the text on screen and the colour in use.
 */
#include "../platform/ui/UiScreenTest.h"
#include "toolkit/views/UITextFieldLimit.h"
#include "toolkit/views/UITextViewPlaceholderLimit.h"
#include "ui/Style.h"

namespace {

// The limited field and the limited text view share one rule; each case
// runs on both.
class TextLimitTest : public UiScreenTest {
protected:
    void TearDown() override
    {
        // The language is static and would otherwise carry over into the next test, where it
        // changes when text is cut.
        ScreenDriver::setInputLanguage(QString());
        UiScreenTest::TearDown();
    }

    UITextFieldLimit* makeField(const QString& limit)
    {
        auto* field = new UITextFieldLimit(QRectF(10, 100, 300, 30), rootView());
        field->setEnableLimitCount(true);
        // The limit is handed over as text, not as a number, so an empty string is a possible
        // input too.
        field->setLimitCount(limit);
        return field;
    }

    UITextViewPlaceholderLimit* makeView(const QString& limit)
    {
        auto* view = new UITextViewPlaceholderLimit(QRectF(10, 200, 300, 100), rootView());
        view->setEnableLimitCount(true);
        view->setLimitCount(limit);
        return view;
    }

    // The text each limited input keeps after `input` did something to it.
    template <typename Act>
    std::pair<QString, QString> onBoth(const QString& limit, Act act)
    {
        // The field is created and acted on before the view exists, and both texts are read at the
        // end. Each call makes a fresh pair, so text from an earlier case cannot count towards a
        // later one.
        UITextFieldLimit* field = makeField(limit);
        act(static_cast<UIView*>(field));
        UITextViewPlaceholderLimit* view = makeView(limit);
        act(static_cast<UIView*>(view));
        return {field->text(), view->text()};
    }
};

struct PasteCase {
    const char* limit;
    QString pasted;
    QString kept;
};

TEST_F(TextLimitTest, PastedTextKeepsTheLongestPrefixWithinTheLimit)
{
    // With limit 10, "abc中文输入" costs 3 + 2 + 2 + 2 = 9 up to 输, and 入 would make 11, so it is
    // dropped. With limit 5 the emoji after "ab" does not fit and is dropped whole, never half of
    // it. The "c" behind it would fit but goes too, because only a prefix is kept.
    const PasteCase cases[] = {
        {"10", QStringLiteral("abcdefghijk"), QStringLiteral("abcdefghij")},
        {"10", QStringLiteral("中文输入法啊"), QStringLiteral("中文输入法")},
        {"10", QStringLiteral("abc中文输入"), QStringLiteral("abc中文输")},
        {"10", QStringLiteral("中文输入abc"), QStringLiteral("中文输入ab")},
        {"10", QStringLiteral("中abcdefghij"), QStringLiteral("中abcdefgh")},
        {"10", QStringLiteral("abcdef中文输"), QStringLiteral("abcdef中文")},
        {"4", QStringLiteral("中文ab"), QStringLiteral("中文")},
        {"5", QStringLiteral("ab😀c"), QStringLiteral("ab")},
        {"10", QStringLiteral("abc"), QStringLiteral("abc")},
        // No number: the limit is 0.
        {"", QStringLiteral("abc"), QString()},
    };
    for (const PasteCase& c : cases) {
        const auto [field, view] = onBoth(QString::fromLatin1(c.limit), [&](UIView* input) {
            // A failed ASSERT leaves only the lambda, not the test, so the comparisons after the
            // call still run.
            ASSERT_TRUE(input->becomeFirstResponder());
            // The cast tells the two kinds of input apart; whatever is not a UITextField is taken
            // to be a UITextView, so a third kind needs its own branch here.
            if (auto* f = qobject_cast<UITextField*>(input))
                f->insertText(c.pasted);
            else
                static_cast<UITextView*>(input)->insertText(c.pasted);
        });
        EXPECT_EQ(field, c.kept) << c.pasted.toStdString();
        EXPECT_EQ(view, c.kept) << c.pasted.toStdString();
    }
}

TEST_F(TextLimitTest, TypedTextStopsAtTheLimit)
{
    // 中 costs 2 and the letters a to h cost 8, which makes 10, so the later keys i, j and k add
    // nothing.
    const auto [field, view] = onBoth(QStringLiteral("10"), [&](UIView* input) {
        ASSERT_TRUE(driver().type(input, QStringLiteral("中abcdefghijk")));
    });
    EXPECT_EQ(field, QStringLiteral("中abcdefgh"));
    EXPECT_EQ(view, QStringLiteral("中abcdefgh"));
}

TEST_F(TextLimitTest, SimplifiedChineseCompositionIsCutAfterItsCommit)
{
    ScreenDriver::setInputLanguage(QStringLiteral("zh-Hans"));
    const auto [field, view] = onBoth(QStringLiteral("4"), [&](UIView* input) {
        ASSERT_TRUE(driver().type(input, QStringLiteral("ab")));
        ASSERT_TRUE(driver().compose(input, QStringLiteral("nihao")));
        // Still composing: nothing is cut although "abnihao" is over the limit.
        EXPECT_EQ(ScreenDriver::textOf(input), QStringLiteral("abnihao"));
        // After the commit "ab你好" costs 2 + 4 = 6 against a limit of 4, so 好 is cut and "ab你"
        // stays at exactly 4.
        ASSERT_TRUE(driver().commit(input, QStringLiteral("你好")));
    });
    EXPECT_EQ(field, QStringLiteral("ab你"));
    EXPECT_EQ(view, QStringLiteral("ab你"));
}

TEST_F(TextLimitTest, OtherInputMethodsAreCutWhileComposing)
{
    ScreenDriver::setInputLanguage(QStringLiteral("ja-JP"));
    const auto [field, view] = onBoth(QStringLiteral("4"), [&](UIView* input) {
        ASSERT_TRUE(driver().type(input, QStringLiteral("ab")));
        // Outside zh-Hans the unfinished composition counts at once: "abnihao" costs 7 and is cut
        // to its first 4 letters.
        ASSERT_TRUE(driver().compose(input, QStringLiteral("nihao")));
    });
    EXPECT_EQ(field, QStringLiteral("abni"));
    EXPECT_EQ(view, QStringLiteral("abni"));
}

TEST_F(TextLimitTest, TheLimitActsOnItsOwnInputOnly)
{
    UITextFieldLimit* limited = makeField(QStringLiteral("2"));
    // This field is of the limited class but never has its limit enabled, while the view below is
    // a plain UITextView. All four inputs exist before any typing, so a limit reaching into
    // another input would shorten the free texts.
    auto* free = new UITextFieldLimit(QRectF(10, 300, 300, 30), rootView());
    UITextViewPlaceholderLimit* limitedView = makeView(QStringLiteral("2"));
    auto* freeView = new UITextView(QRectF(10, 400, 300, 60), rootView());
    ASSERT_TRUE(driver().type(free, QStringLiteral("abcdef")));
    ASSERT_TRUE(driver().type(freeView, QStringLiteral("abcdef")));
    EXPECT_EQ(free->text(), QStringLiteral("abcdef"));
    EXPECT_EQ(freeView->text(), QStringLiteral("abcdef"));
    ASSERT_TRUE(driver().type(limited, QStringLiteral("abcdef")));
    ASSERT_TRUE(driver().type(limitedView, QStringLiteral("abcdef")));
    EXPECT_EQ(limited->text(), QStringLiteral("ab"));
    EXPECT_EQ(limitedView->text(), QStringLiteral("ab"));
}

TEST_F(TextLimitTest, ADisabledLimitChangesNothing)
{
    UITextFieldLimit* field = makeField(QStringLiteral("2"));
    // The count of 2 stays set; the flag alone must switch the cutting off.
    field->setEnableLimitCount(false);
    ASSERT_TRUE(driver().type(field, QStringLiteral("abcdef")));
    EXPECT_EQ(field->text(), QStringLiteral("abcdef"));
    EXPECT_FALSE(UITextFieldLimit::sharedInstance().enableLimitCount());
    EXPECT_FALSE(UITextViewPlaceholderLimit::sharedInstance().enableLimitCount());
}

class PlaceholderTest : public TextLimitTest {
protected:
    UITextViewPlaceholderLimit* makeRemark()
    {
        auto* view = new UITextViewPlaceholderLimit(QRectF(10, 200, 300, 100), rootView());
        view->setPlaceholder(QStringLiteral("备注"));
        return view;
    }
};

TEST_F(PlaceholderTest, AnEmptyViewShowsThePlaceholderThatIsNeverItsText)
{
    // text() hides the placeholder from callers while realText() returns what the view really
    // holds. The qualified UITextView::textColor() reads the base view's colour, the one in use on
    // screen, which differs from the chosen one as long as the placeholder shows.
    UITextViewPlaceholderLimit* view = makeRemark();
    EXPECT_TRUE(view->isShowingPlaceholder());
    EXPECT_EQ(view->text(), QString());
    EXPECT_EQ(view->realText(), QStringLiteral("备注"));
    EXPECT_EQ(view->UITextView::textColor(), Style::lightGrayColor());
    EXPECT_EQ(ScreenDriver::textOf(view), QStringLiteral("备注"));

    // Editing clears it; the typed text is the text in the real colour.
    ASSERT_TRUE(driver().type(view, QStringLiteral("首付")));
    EXPECT_EQ(view->text(), QStringLiteral("首付"));
    EXPECT_EQ(view->UITextView::textColor(), Style::blackColor());

    // Emptied and left: the placeholder comes back, and still reads "".
    view->setText(QString());
    EXPECT_EQ(view->text(), QString());
    // The view is still being edited after the typing, so it is the loss of first responder that
    // brings the placeholder back.
    ASSERT_TRUE(view->resignFirstResponder());
    EXPECT_TRUE(view->isShowingPlaceholder());
    EXPECT_EQ(view->text(), QString());
    EXPECT_EQ(view->realText(), QStringLiteral("备注"));
    EXPECT_EQ(view->UITextView::textColor(), Style::lightGrayColor());
}

TEST_F(PlaceholderTest, SetTextOfNothingShowsThePlaceholderAgain)
{
    UITextViewPlaceholderLimit* view = makeRemark();
    view->setText(QStringLiteral("已付款"));
    EXPECT_EQ(view->text(), QStringLiteral("已付款"));
    EXPECT_FALSE(view->isShowingPlaceholder());
    // Nothing is being edited here, so emptying the text shows the placeholder at once, without a
    // resign.
    view->setText(QString());
    EXPECT_TRUE(view->isShowingPlaceholder());
    EXPECT_EQ(view->text(), QString());
    EXPECT_EQ(view->realText(), QStringLiteral("备注"));
    EXPECT_EQ(view->UITextView::textColor(), Style::lightGrayColor());
    // The placeholder given as text shows as the placeholder.
    view->setText(QStringLiteral("备注"));
    EXPECT_TRUE(view->isShowingPlaceholder());
    EXPECT_EQ(view->text(), QString());
}

TEST_F(PlaceholderTest, TextTypedLikeThePlaceholderIsKept)
{
    UITextViewPlaceholderLimit* view = makeRemark();
    ASSERT_TRUE(driver().type(view, QStringLiteral("备注")));
    ASSERT_TRUE(view->resignFirstResponder());
    // Whether the placeholder shows cannot be decided by comparing texts alone: typed text equal
    // to it must survive leaving the view, although the same text given to setText counts as the
    // placeholder.
    EXPECT_FALSE(view->isShowingPlaceholder());
    EXPECT_EQ(view->text(), QStringLiteral("备注"));
    EXPECT_EQ(view->UITextView::textColor(), Style::blackColor());
}

TEST_F(PlaceholderTest, ANewPlaceholderAndColourWhileThePlaceholderShows)
{
    UITextViewPlaceholderLimit* view = makeRemark();
    // A colour set now is only remembered, and the grey stays until real text replaces the
    // placeholder. Applying it at once would make the placeholder look like typed text.
    view->setTextColor(Style::redColor());
    EXPECT_EQ(view->UITextView::textColor(), Style::lightGrayColor());
    EXPECT_EQ(view->realTextColor(), Style::redColor());
    view->setPlaceholder(QStringLiteral("写点什么吧"));
    EXPECT_EQ(view->realText(), QStringLiteral("写点什么吧"));
    EXPECT_EQ(view->text(), QString());
    ASSERT_TRUE(driver().type(view, QStringLiteral("x")));
    EXPECT_EQ(view->UITextView::textColor(), Style::redColor());
    EXPECT_EQ(view->text(), QStringLiteral("x"));
}

TEST_F(PlaceholderTest, ThePlaceholderIsNotCountedByTheLimit)
{
    UITextViewPlaceholderLimit* view = makeRemark();
    // These ten characters would cost 20 against a limit of 4, yet the typed text still gets its
    // full 4.
    view->setPlaceholder(QStringLiteral("写点什么吧写点什么吧"));
    view->setEnableLimitCount(true);
    view->setLimitCount(QStringLiteral("4"));
    ASSERT_TRUE(driver().type(view, QStringLiteral("abcdef")));
    EXPECT_EQ(view->text(), QStringLiteral("abcd"));
}

} // namespace
