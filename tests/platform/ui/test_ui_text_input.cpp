/*
 * Drives text fields and text views as a user would, by taps, keys and input-method composition,
 * and checks what the delegate is asked, which notices go out and what text remains. Recording
 * delegates write their calls into a string log, so order and ranges can be compared as plain
 * lists. A typed key or a commit is first offered to the delegate and announced only if allowed,
 * while text set from code is not announced. Focus and keyboard are followed together, since one
 * shared keyboard serves whichever field is being edited. The last part checks how a locale maps
 * to an input language.
 */
#include "NotificationSpy.h"
#include "UiScreenTest.h"

#include "ui/Keyboard.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UITextField.h"
#include "ui/UITextView.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

namespace {

class UiTextInputTest : public UiScreenTest {
protected:
    UITextField* makeField(const QRectF& frame, const QString& placeholder)
    {
        // The field is created inside the root view, so it can be tapped without a further
        // addSubview.
        auto* field = new UITextField(frame, rootView());
        field->setPlaceholder(placeholder);
        return field;
    }
};

// Records what a text field asks and tells its delegate.
class RecordingFieldDelegate final : public UITextFieldDelegate {
public:
    QStringList log;
    // Left empty, it allows every change; a test sets it only when it wants to refuse something.
    std::function<bool(UITextField*, NSRange, const QString&)> allow;
    bool mayBegin = true;
    bool mayReturn = true;

    bool textFieldShouldBeginEditing(UITextField*) override
    {
        log << "shouldBegin";
        return mayBegin;
    }
    void textFieldDidBeginEditing(UITextField*) override { log << "didBegin"; }
    bool textFieldShouldEndEditing(UITextField*) override
    {
        log << "shouldEnd";
        return true;
    }
    void textFieldDidEndEditing(UITextField*) override { log << "didEnd"; }
    bool textField(UITextField* field, NSRange range, const QString& string) override
    {
        // Logged before the decision, so refused changes appear too. Range and text go into one
        // string: deleting the last letter of "abcd" reads change 3,1 "".
        log << QStringLiteral("change %1,%2 \"%3\"").arg(range.location).arg(range.length).arg(string);
        return !allow || allow(field, range, string);
    }
    bool textFieldShouldReturn(UITextField*) override
    {
        log << "return";
        return mayReturn;
    }
};

// One run of the veto test: the field starts with initial, typed is entered key by key, and
// expected is what must be left. An empty allow lets everything through.
struct VetoCase {
    const char* name;
    const char* initial;
    const char* typed;
    std::function<bool(UITextField*, NSRange, const QString&)> allow;
    const char* expected;
};

TEST_F(UiTextInputTest, DelegateVetoesEditsOneKeyAtATime)
{
    // The length the text would have if the change were let in. With "abc" in the field and "d"
    // typed at the end it gives 3 - 0 + 1 = 4, which a limit of three refuses.
    const auto resultLength = [](UITextField* f, NSRange r, const QString& s) {
        return f->text().size() - r.length + s.size();
    };
    const VetoCase cases[] = {
        {"everything allowed", "", "abc", {}, "abc"},
        {"at most three characters", "", "abcde", [&](UITextField* f, NSRange r, const QString& s) { return resultLength(f, r, s) <= 3; }, "abc"},
        {"no digits", "", "a1b2c", [](UITextField*, NSRange, const QString& s) { return !s.contains(QRegularExpression("\\d")); }, "abc"},
        {"nothing allowed keeps the text from code", "原文", "新的", [](UITextField*, NSRange, const QString&) { return false; }, "原文"},
        {"Chinese characters count as one each", "", "手机号码", [&](UITextField* f, NSRange r, const QString& s) { return resultLength(f, r, s) <= 2; }, "手机"},
    };
    for (const VetoCase& c : cases) {
        SCOPED_TRACE(c.name);
        UITextField* field = makeField(QRectF(20, 100, 280, 44), QStringLiteral("请输入"));
        RecordingFieldDelegate delegate;
        delegate.allow = c.allow;
        field->setDelegate(&delegate);
        // The delegate is already set at this point, so the count of offers below also shows that
        // setText does not ask it.
        field->setText(QString::fromUtf8(c.initial));

        ASSERT_TRUE(driver().type(field, QString::fromUtf8(c.typed)));

        EXPECT_EQ(field->text(), QString::fromUtf8(c.expected));
        // Every key was offered as an insertion at the cursor.
        EXPECT_EQ(delegate.log.filter("change").size(), QString::fromUtf8(c.typed).size());
        // Editing ends while the delegate of this round is still alive. The field is then deleted,
        // so the next case does not put its own on top of it at the same place.
        field->resignFirstResponder();
        delete field;
    }
}

TEST_F(UiTextInputTest, DeleteAndReplaceAreOfferedWithTheirRange)
{
    UITextField* field = makeField(QRectF(20, 100, 280, 44), {});
    RecordingFieldDelegate delegate;
    field->setDelegate(&delegate);
    field->setText(QStringLiteral("abcd"));

    driver().pressBackspace(field);
    // The cursor is behind "abcd", so backspace takes one character at position 3 and offers an
    // empty replacement.
    EXPECT_EQ(delegate.log.filter("change"), QStringList({"change 3,1 \"\""}));
    EXPECT_EQ(field->text(), QStringLiteral("abc"));

    delegate.allow = [](UITextField*, NSRange, const QString&) { return false; };
    driver().pressBackspace(field);
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    // After a refusal the cursor stays where it was: typing goes on at the end.
    delegate.allow = {};
    driver().type(field, QStringLiteral("x"));
    EXPECT_EQ(field->text(), QStringLiteral("abcx"));
}

TEST_F(UiTextInputTest, ChangeNoticeComesForUserEditsOnly)
{
    UITextField* field = makeField(QRectF(20, 100, 280, 44), {});
    NotificationSpy changes(QString::fromLatin1(UITextField::kTextDidChangeNotification));
    int editingChanged = 0;
    // The control event and the notification are two separate ways to hear of a change; both have
    // to agree below.
    field->addTarget(nullptr, [&] { ++editingChanged; }, UIControl::EditingChanged);
    RecordingFieldDelegate delegate;
    field->setDelegate(&delegate);

    field->setText(QStringLiteral("代码设置"));
    EXPECT_EQ(changes.count(), 0);

    driver().type(field, QStringLiteral("好"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(editingChanged, 1);
    // The notice carries the field as its object, so a listener with several fields can tell which
    // one changed.
    EXPECT_EQ(changes.last().object.value<QObject*>(), field);

    delegate.allow = [](UITextField*, NSRange, const QString&) { return false; };
    // A refused key changes nothing, so neither the notice nor the control event may come.
    driver().type(field, QStringLiteral("x"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(editingChanged, 1);
    EXPECT_EQ(field->text(), QStringLiteral("代码设置好"));
}

TEST_F(UiTextInputTest, MarkedTextWhileComposingChinese)
{
    // The limiter below asks for the primary language; without this setting its composing branch
    // could depend on the machine.
    ScreenDriver::setInputLanguage(QStringLiteral("zh-Hans"));
    UITextField* field = makeField(QRectF(20, 100, 280, 44), {});
    field->setText(QStringLiteral("我的"));
    RecordingFieldDelegate delegate;
    field->setDelegate(&delegate);
    NotificationSpy changes(QString::fromLatin1(UITextField::kTextDidChangeNotification));
    // A limiter as the screens write it: nothing is cut while a Chinese
    // input method still composes.
    QStringList seen;
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(UITextField::kTextDidChangeNotification), [&](const Notification& n) {
            auto* f = qobject_cast<UITextField*>(n.object.value<QObject*>());
            // Both conditions are needed: the language alone stays Chinese after the commit, and
            // it is the marked range that ends with it.
            const bool composing = f->primaryLanguage() == QLatin1String("zh-Hans") && f->markedTextRange();
            seen << (composing ? "composing " : "final ") + f->text();
        });

    ASSERT_TRUE(driver().compose(field, QStringLiteral("gong")));
    EXPECT_EQ(field->text(), QStringLiteral("我的gong"));
    ASSERT_TRUE(field->markedTextRange().has_value());
    // The marked part starts behind the two characters already there and covers the four letters
    // of "gong".
    EXPECT_EQ(*field->markedTextRange(), (NSRange{2, 4}));
    driver().compose(field, QStringLiteral("gong si"));
    // Composing shows text in the field and sends change notices, but the delegate is not asked
    // until something is committed.
    EXPECT_TRUE(delegate.log.filter("change").isEmpty());

    driver().commit(field, QStringLiteral("公司"));

    EXPECT_EQ(field->text(), QStringLiteral("我的公司"));
    EXPECT_FALSE(field->markedTextRange().has_value());
    // The commit is offered as a plain insertion at 2 with length 0. The seven composed characters
    // of "gong si" do not count as replaced text, so a delegate that computes the new length must
    // not expect them in the range.
    EXPECT_EQ(delegate.log.filter("change"), QStringList({"change 2,0 \"公司\""}));
    EXPECT_EQ(seen, QStringList({"composing 我的gong", "composing 我的gong si", "final 我的公司"}));
    // Two for the composing steps and one for the commit.
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(UiTextInputTest, RefusedCommitLeavesTheTextWithoutTheComposition)
{
    UITextField* field = makeField(QRectF(20, 100, 280, 44), {});
    RecordingFieldDelegate delegate;
    // Refuses exactly the committed character, so the test shows the refusal of a commit and not
    // of the letters composed before it.
    delegate.allow = [](UITextField*, NSRange, const QString& s) { return s != QStringLiteral("错"); };
    field->setDelegate(&delegate);

    driver().compose(field, QStringLiteral("cuo"));
    driver().commit(field, QStringLiteral("错"));

    // Neither the refused character nor the letters "cuo" may stay behind.
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(field->markedTextRange().has_value());
}

TEST_F(UiTextInputTest, InputLanguageFollowsTheDriverSetting)
{
    UITextField* field = makeField(QRectF(20, 100, 280, 44), {});
    // The field exists before the language is set, so it must look the language up when asked and
    // not keep the one from its creation.
    ScreenDriver::setInputLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(field->primaryLanguage(), QStringLiteral("zh-Hans"));
    ScreenDriver::setInputLanguage(QStringLiteral("en-US"));
    EXPECT_EQ(field->primaryLanguage(), QStringLiteral("en-US"));
}

TEST_F(UiTextInputTest, BeginAndEndEditingWithTheKeyboardNotices)
{
    UITextField* first = makeField(QRectF(20, 100, 280, 44), QStringLiteral("账号"));
    UITextField* second = makeField(QRectF(20, 160, 280, 44), QStringLiteral("密码"));
    RecordingFieldDelegate delegate;
    first->setDelegate(&delegate);
    QStringList events;
    first->addTarget(nullptr, [&] { events << "begin"; }, UIControl::EditingDidBegin);
    first->addTarget(nullptr, [&] { events << "end"; }, UIControl::EditingDidEnd);
    NotificationSpy willShow(QString::fromLatin1(Keyboard::kWillShowNotification));
    NotificationSpy willHide(QString::fromLatin1(Keyboard::kWillHideNotification));
    // All listeners are in place before the first tap, since a notice sent earlier would be
    // missed.
    NotificationSpy began(QString::fromLatin1(UITextField::kTextDidBeginEditingNotification));

    driver().tap(QStringLiteral("账号"));
    EXPECT_TRUE(first->isFirstResponder());
    EXPECT_EQ(delegate.log, QStringList({"shouldBegin", "didBegin"}));
    EXPECT_EQ(events, QStringList({"begin"}));
    EXPECT_EQ(began.count(), 1);
    ASSERT_EQ(willShow.count(), 1);
    const QVariantMap info = willShow.last().userInfo;
    // The keyboard is 216 high and ends at the bottom of the screen: 568 - 216 = 352. It starts
    // from 568, just below the visible part.
    EXPECT_EQ(info.value(Keyboard::kFrameEndUserInfoKey).toRectF(), QRectF(0, 352, 320, 216));
    EXPECT_EQ(info.value(Keyboard::kFrameBeginUserInfoKey).toRectF(), QRectF(0, 568, 320, 216));
    EXPECT_DOUBLE_EQ(info.value(Keyboard::kAnimationDurationUserInfoKey).toDouble(), 0.25);

    // Moving to the next field keeps the keyboard up.
    driver().tap(QStringLiteral("密码"));
    EXPECT_FALSE(first->isFirstResponder());
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_EQ(willHide.count(), 0);
    // The second field announces the keyboard again although it is already up, so a screen that
    // listens must cope with a show that follows a show.
    EXPECT_EQ(willShow.count(), 2);
    EXPECT_EQ(events, QStringList({"begin", "end"}));

    // Called on the root view, which does not have the focus itself; it has to find the editing
    // field among its subviews.
    EXPECT_TRUE(rootView()->endEditing(true));
    EXPECT_FALSE(second->isFirstResponder());
    ASSERT_EQ(willHide.count(), 1);
    EXPECT_EQ(willHide.last().userInfo.value(Keyboard::kFrameEndUserInfoKey).toRectF(), QRectF(0, 568, 320, 216));
    EXPECT_FALSE(Keyboard::sharedKeyboard().isVisible());
    // This listener is created after endEditing has returned, so the notice it waits for comes
    // later and not within that call.
    NotificationSpy didHide(QString::fromLatin1(Keyboard::kDidHideNotification));
    EXPECT_TRUE(didHide.wait(1));
}

TEST_F(UiTextInputTest, FieldThatMayNotBeginStaysClosed)
{
    UITextField* field = makeField(QRectF(20, 100, 280, 44), QStringLiteral("只读"));
    RecordingFieldDelegate delegate;
    delegate.mayBegin = false;
    field->setDelegate(&delegate);
    NotificationSpy willShow(QString::fromLatin1(Keyboard::kWillShowNotification));

    driver().tap(field);

    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(willShow.count(), 0);
    // Typing needs the field to begin editing first; as the delegate forbids that, the driver
    // reports failure and no key arrives.
    EXPECT_FALSE(driver().type(field, QStringLiteral("x")));
    EXPECT_EQ(field->text(), QString());
}

TEST_F(UiTextInputTest, ReturnKeyAsksTheDelegateAndEndsOnExit)
{
    UITextField* field = makeField(QRectF(20, 100, 280, 44), {});
    field->setReturnKeyType(UITextField::ReturnKeyType::Done);
    RecordingFieldDelegate delegate;
    field->setDelegate(&delegate);
    int exits = 0;

    driver().type(field, QStringLiteral("a"));
    driver().pressReturn(field);
    EXPECT_EQ(delegate.log.filter("return").size(), 1);
    EXPECT_TRUE(field->isFirstResponder());   // nobody listens for the exit

    // With a listener for this event, Return also ends the editing, unless the delegate says no.
    // The same key is therefore pressed once with each answer.
    field->addTarget(nullptr, [&] { ++exits; }, UIControl::EditingDidEndOnExit);
    delegate.mayReturn = false;
    driver().pressReturn(field);
    EXPECT_EQ(exits, 0);
    delegate.mayReturn = true;
    driver().pressReturn(field);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(field->isFirstResponder());
    // The three Return presses have put nothing into the text.
    EXPECT_EQ(field->text(), QStringLiteral("a"));
}

TEST_F(UiTextInputTest, SecureFieldHidesWhatIsTyped)
{
    UITextField* field = makeField(QRectF(20, 100, 280, 44), QStringLiteral("密码"));
    field->setSecureTextEntry(true);
    field->setKeyboardType(UITextField::KeyboardType::NumberPad);

    driver().type(field, QStringLiteral("123456"));

    EXPECT_EQ(field->text(), QStringLiteral("123456"));
    // Reaches through to the Qt widget that does the editing, as the masking can only be seen
    // there; text() still gives the real digits.
    auto* editor = qobject_cast<QLineEdit*>(field->editorWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
    EXPECT_NE(editor->displayText(), QStringLiteral("123456"));
    // Tells the input method that the content is sensitive, so that it does not store it for its
    // suggestions.
    EXPECT_TRUE(editor->inputMethodHints() & Qt::ImhSensitiveData);
    // The bullets sit close together, not one to a Chinese character's width.
    const QFontMetricsF metrics(editor->font());
    // Six bullets must take less than three quarters of the font size each: with a font of 16
    // pixels that is under 72 in all.
    EXPECT_LT(metrics.horizontalAdvance(editor->displayText()), 6 * 0.75 * field->font().pixelSize());
    // An empty secret field shows its placeholder in the field's own font.
    field->setText({});
    EXPECT_EQ(editor->font(), field->font());
}

TEST_F(UiTextInputTest, LeftViewSitsBeforeTheText)
{
    UITextField* field = makeField(QRectF(20, 100, 280, 44), QStringLiteral("搜索"));
    auto* icon = new UIView(QRectF(0, 0, 30, 20));
    field->setLeftView(icon);
    field->setLeftViewMode(UITextField::ViewMode::Always);
    // The frame of the left view is set by layout, so it has to run before the frame is read.
    field->layoutIfNeeded();

    EXPECT_EQ(icon->superview(), field);
    // Centred in the height of the field: (44 - 20) / 2 = 12.
    EXPECT_EQ(icon->frame(), QRectF(0, 12, 30, 20));
    // The text starts where the 30 wide icon ends.
    EXPECT_DOUBLE_EQ(field->textRectForBounds(field->bounds()).left(), 30);

    // In this mode the icon gives way while the field has the focus and comes back when it is
    // left, so both directions are checked.
    field->setLeftViewMode(UITextField::ViewMode::UnlessEditing);
    driver().tap(field);
    EXPECT_TRUE(icon->isHidden());
    field->resignFirstResponder();
    EXPECT_FALSE(icon->isHidden());
}

TEST_F(UiTextInputTest, DisabledFieldTakesNoTapsAndStopsEditing)
{
    UITextField* field = makeField(QRectF(20, 100, 280, 44), QStringLiteral("姓名"));
    driver().tap(field);
    ASSERT_TRUE(field->isFirstResponder());
    // Disabling has to take the focus away as well; otherwise keys would still reach a field that
    // no longer accepts taps.
    field->setEnabled(false);
    EXPECT_FALSE(field->isFirstResponder());
    driver().tap(field);
    EXPECT_FALSE(field->isFirstResponder());
}

// Records what a text view asks and tells its delegate.
class RecordingViewDelegate final : public UITextViewDelegate {
public:
    QStringList log;
    bool refuseNewline = false;
    bool textView(UITextView*, NSRange range, const QString& text) override
    {
        log << QStringLiteral("change %1,%2 \"%3\"").arg(range.location).arg(range.length).arg(text);
        // Only a change that consists of the newline alone is refused; pasted text with a newline
        // in it would pass.
        return !(refuseNewline && text == QLatin1String("\n"));
    }
    // Logs the text after the change, which shows that the view is already up to date when the
    // delegate hears of it.
    void textViewDidChange(UITextView* view) override { log << "didChange " + view->text(); }
    void textViewDidBeginEditing(UITextView*) override { log << "didBegin"; }
    void textViewDidEndEditing(UITextView*) override { log << "didEnd"; }
};

TEST_F(UiTextInputTest, TextViewFollowsTheSameRules)
{
    auto* textView = new UITextView(QRectF(20, 100, 280, 100), rootView());
    RecordingViewDelegate delegate;
    delegate.refuseNewline = true;
    textView->setDelegate(&delegate);
    NotificationSpy changes(QString::fromLatin1(UITextView::kTextDidChangeNotification));
    NotificationSpy willShow(QString::fromLatin1(Keyboard::kWillShowNotification));

    textView->setText(QStringLiteral("备注"));
    EXPECT_EQ(changes.count(), 0);

    driver().type(textView, QStringLiteral("好\n"));
    EXPECT_EQ(textView->text(), QStringLiteral("备注好"));
    // The two keys are offered one by one. The refused newline leaves its question in the log but
    // no "didChange" after it.
    EXPECT_EQ(delegate.log, QStringList({"didBegin", "change 2,0 \"好\"", "didChange 备注好", "change 3,0 \"\n\""}));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(willShow.count(), 1);

    ScreenDriver::setInputLanguage(QStringLiteral("zh-Hans"));
    driver().compose(textView, QStringLiteral("ma"));
    EXPECT_EQ(textView->text(), QStringLiteral("备注好ma"));
    EXPECT_TRUE(textView->markedTextRange().has_value());
    // Ending the edit commits what was composed.
    rootView()->endEditing(true);
    // The letters stay as they were composed; only their mark is removed, so leaving the view
    // loses no input.
    EXPECT_EQ(textView->text(), QStringLiteral("备注好ma"));
    EXPECT_FALSE(textView->markedTextRange().has_value());
    EXPECT_EQ(delegate.log.last(), QStringLiteral("didEnd"));
}

TEST_F(UiTextInputTest, DestroyingTheEditedFieldLowersTheKeyboard)
{
    UITextField* field = makeField(QRectF(20, 100, 280, 44), QStringLiteral("临时"));
    driver().tap(field);
    ASSERT_TRUE(Keyboard::sharedKeyboard().isVisible());
    NotificationSpy willHide(QString::fromLatin1(Keyboard::kWillHideNotification));

    // Deleted while it has the focus, without resigning first, as happens when a screen goes away
    // during typing.
    delete field;

    EXPECT_EQ(willHide.count(), 1);
    // A pointer kept here would refer to the deleted field, and the next use of the keyboard would
    // reach into it.
    EXPECT_EQ(Keyboard::sharedKeyboard().firstResponder(), nullptr);
}

// One locale of the desktop and the language name expected for it; name becomes part of the test's
// name.
struct LanguageCase {
    const char* name;
    const char* locale;
    const char* language;
};

class UiInputLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

// The desktop input method's locale read as the phone names the input mode.
TEST_P(UiInputLanguageTest, LocaleGivesThePrimaryLanguage)
{
    // Chinese is named by its script and not by its region: zh_TW and zh_HK both give zh-Hant. The
    // other cases keep language and region, joined by a hyphen.
    EXPECT_EQ(Keyboard::languageForLocale(QLocale(QString::fromLatin1(GetParam().locale))),
              QString::fromLatin1(GetParam().language));
}

// The function at the end names the cases. GoogleTest accepts only letters, digits and underscores
// there, so the names have no spaces, and each must be different.
INSTANTIATE_TEST_SUITE_P(Cases, UiInputLanguageTest, ::testing::Values(
    LanguageCase{"mainland", "zh_CN", "zh-Hans"},
    LanguageCase{"simplifiedScript", "zh_Hans_SG", "zh-Hans"},
    LanguageCase{"taiwan", "zh_TW", "zh-Hant"},
    LanguageCase{"hongKong", "zh_HK", "zh-Hant"},
    LanguageCase{"english", "en_US", "en-US"},
    LanguageCase{"japanese", "ja_JP", "ja-JP"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
