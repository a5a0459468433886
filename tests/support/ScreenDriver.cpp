/*
 * Drives the screen in a test as a person would: it finds shown views, turns their centres into
 * display points and sends mouse, key and input-method events to them through Qt. Lookups come
 * down to findAll(), which walks the visible windows front to back, and touches to sendMouse(),
 * whose clock is shared by all drivers. Typing and composing first make the input first responder,
 * tapping it if need be. Pending layout is settled before a position is used. A failing test that
 * made a driver also leaves a screenshot.
 */
#include "ScreenDriver.h"
#include "ToastLog.h"

#include "EventPump.h"
#include "TestReset.h"
#include "kits/timeline/WFTextView.h"
#include "ui/Keyboard.h"
#include "ui/ProgressHUD.h"
#include "ui/ScreenDisplay.h"
#include "ui/UIApplication.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UIPresenter.h"
#include "ui/UIScreen.h"
#include "ui/UITextField.h"
#include "ui/UITextView.h"
#include "ui/UIView.h"
#include "ui/UIWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

namespace {

// Saves a screenshot of the screen when a test that uses a driver fails.
class FailureScreenshots final : public ::testing::EmptyTestEventListener {
public:
    static FailureScreenshots& install()
    {
        // Built and appended once, on the first call, so any number of drivers share one listener
        // and a failure is not pictured twice.
        static FailureScreenshots* listener = [] {
            auto* made = new FailureScreenshots;
            ::testing::UnitTest::GetInstance()->listeners().Append(made);   // gtest owns it
            return made;
        }();
        return *listener;
    }
    // Armed for the running test (its name is read here: gtest's lock is
    // held while a failure is reported).
    void arm(const ::testing::TestInfo& test)
    {
        // Parameterised tests have slashes in their names, which would be taken for folders: suite
        // "All/Login" with test "Opens/0" gives failed-All_Login-Opens_0.png.
        name_ = QStringLiteral("failed-%1-%2.png")
                    .arg(QString::fromUtf8(test.test_suite_name()), QString::fromUtf8(test.name()))
                    .replace(QLatin1Char('/'), QLatin1Char('_'));
        armed_ = true;
    }

private:
    // At the first failure of the test, while its screens still show.
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!armed_ || !result.failed()) return;
        // Disarmed before the picture is taken, so later failures of the same test add no further
        // ones.
        armed_ = false;
        const QString path = ScreenDriver::screenshot(name_);
        if (!path.isEmpty()) fprintf(stderr, "screenshot of the failed test: %s\n", qPrintable(path));
    }
    // Without this, a later test that makes no driver could save a picture under this test's name.
    void OnTestEnd(const ::testing::TestInfo&) override { armed_ = false; }
    QString name_;
    bool armed_ = false;
};

// The platform's shared UI state goes back to a fresh start for every test.
const bool kResetRegistered = [] {
    TestReset::add([] {
        UIPresenter::sharePresenter().dismissAllForTesting();
        Keyboard::sharedKeyboard().reset();
    });
    return true;
}();

ScreenDisplay& display() { return UIScreen::mainScreen().display(); }

// The touches' own clock (milliseconds): every event the driver sends is a
// frame (16 ms) after the one before, however fast the machine sends them, so
// a drag's speed is the same on a busy machine; holdStill moves it on.
quint64 gTouchClockMs = 1;
constexpr quint64 kTouchFrameMs = 16;

// `buttons` is what is held once the event has happened: the left button for a press or a drag's
// move, none for a release.
void sendMouse(QEvent::Type type, const QPointF& point, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, display().mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
    // The clock moves before the stamp is set, so a tap's release is always stamped 16 ms after
    // its press.
    gTouchClockMs += kTouchFrameMs;
    event.setTimestamp(gTouchClockMs);
    QApplication::sendEvent(&display(), &event);
}

} // namespace

ScreenDriver::ScreenDriver()
{
    Q_UNUSED(kResetRegistered)
    animationsWereImmediate_ = UIView::animationsFinishImmediately();
    // The setting is global. The constructor saved the old value just above and the destructor
    // puts it back, so drivers that overlap must be destroyed in reverse order.
    UIView::setAnimationsFinishImmediately(true);
    // gtest has no current test outside a running one; a driver made there arms nothing.
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
        FailureScreenshots::install().arm(*test);
    if (!display().isVisible()) display().show();
    display().activateWindow();
    QApplication::processEvents();
}

ScreenDriver::~ScreenDriver()
{
    UIView::setAnimationsFinishImmediately(animationsWereImmediate_);
}

// --- Finding -----------------------------------------------------------------

QString ScreenDriver::textOf(const UIView* view)
{
    if (auto* label = qobject_cast<const UILabel*>(view)) return label->text();
    if (auto* button = qobject_cast<const UIButton*>(view)) return button->currentTitle();
    // An empty field answers with its placeholder, as that is what the user sees, so it can be
    // found by it until something is typed.
    if (auto* field = qobject_cast<const UITextField*>(view))
        return field->text().isEmpty() ? field->placeholder() : field->text();
    if (auto* textView = qobject_cast<const UITextView*>(view)) return textView->text();
    if (auto* timelineText = qobject_cast<const WFTextView*>(view)) return timelineText->oldString();
    return {};
}

bool ScreenDriver::isShown(const UIView* view)
{
    if (!view || !view->isVisible()) return false;
    // Qt's visibility already covers hidden ancestors but knows nothing of alpha, so the parents
    // are walked as well: one nearly transparent ancestor hides everything inside it.
    for (const QWidget* w = view; w; w = w->parentWidget()) {
        if (auto* v = qobject_cast<const UIView*>(w); v && v->alpha() < 0.01) return false;
    }
    return true;
}

bool ScreenDriver::reaches(UIView* view)
{
    if (!isShown(view)) return false;
    UIWindow* window = view->uiWindow();
    if (!window) return false;
    window->layoutIfNeeded();
    const QPointF centre = view->mapTo(window, QPointF(view->width() / 2.0, view->height() / 2.0));
    // The hit may be a subview, so the walk goes up from it: touching a label inside the view
    // counts as reaching the view, while something else lying over its centre does not.
    for (UIView* hit = window->hitTest(centre); hit; hit = hit->superview())
        if (hit == view) return true;
    return false;
}

QList<UIWindow*> ScreenDriver::frontWindowsFirst() const
{
    QList<UIWindow*> windows = display().windows();
    std::reverse(windows.begin(), windows.end());
    windows.removeIf([](UIWindow* w) { return w->isHidden(); });
    return windows;
}

QList<UIView*> ScreenDriver::findAll(const std::function<bool(UIView*)>& match) const
{
    QList<UIView*> found;
    // Front to back: within a view, later subviews are in front.
    std::function<void(UIView*)> visit = [&](UIView* view) {
        // A view that is not shown ends the walk here, and its subviews are never visited.
        if (!isShown(view)) return;
        const QList<UIView*> subs = view->subviews();
        for (auto it = subs.crbegin(); it != subs.crend(); ++it) visit(*it);
        // Added after its subviews, so an inner match comes before its container: a label "OK"
        // inside a button titled "OK" is listed ahead of the button.
        if (match(view)) found.append(view);
    };
    for (UIWindow* window : frontWindowsFirst()) {
        // What shows is what a pending layout would place.
        window->layoutIfNeeded();
        visit(window);
    }
    return found;
}

UIView* ScreenDriver::findFirst(const std::function<bool(UIView*)>& match) const
{
    // The whole tree is walked even when the first match comes early, so `match` is called for
    // every shown view and should have no side effects.
    const QList<UIView*> found = findAll(match);
    return found.isEmpty() ? nullptr : found.first();
}

UIView* ScreenDriver::findByText(const QString& text) const
{
    return findFirst([&](UIView* v) { return textOf(v) == text; });
}

UIView* ScreenDriver::findControlByText(const QString& text) const
{
    // A person taps what answers a tap: a control before a title with the same text.
    const QList<UIView*> found = findAllByText(text);
    for (UIView* v : found)
        if (v->isControl()) return v;
    // With no control among the matches the frontmost one is taken, or null when there are none,
    // which tap() answers with false.
    return found.value(0);
}

QList<UIView*> ScreenDriver::findAllByText(const QString& text) const
{
    return findAll([&](UIView* v) { return textOf(v) == text; });
}

UIView* ScreenDriver::findByTag(int tag) const
{
    return findFirst([tag](UIView* v) { return v->tag() == tag; });
}

UIView* ScreenDriver::findByClass(const QString& className) const
{
    const QByteArray name = className.toLatin1();
    return findFirst([&](UIView* v) {
        // Climbing the meta-object chain lets a base class name find its subclasses too.
        for (const QMetaObject* m = v->metaObject(); m; m = m->superClass())
            if (name == m->className()) return true;
        return false;
    });
}

QStringList ScreenDriver::shownTexts() const
{
    QStringList texts;
    // The texts come in findAll()'s order, front to back, not in reading order.
    for (UIView* v : findAll([](UIView* v) { return !textOf(v).isEmpty(); })) texts.append(textOf(v));
    return texts;
}

// --- Touching ----------------------------------------------------------------

void ScreenDriver::tapAt(const QPointF& screenPoint)
{
    sendMouse(QEvent::MouseButtonPress, screenPoint, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, screenPoint, Qt::NoButton);
    // The press and release are delivered directly; this runs what they posted, so the caller sees
    // the tap's outcome.
    QApplication::processEvents();
}

void ScreenDriver::drag(const QPointF& from, const QPointF& to, int steps)
{
    sendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // At least one step, or the division below would be by zero. From 0 to 100 in 4 steps the
    // moves land on 25, 50, 75 and 100, and the release comes 80 ms after the press on the touch
    // clock.
    steps = qMax(1, steps);
    for (int i = 1; i <= steps; ++i) {
        sendMouse(QEvent::MouseMove, from + (to - from) * (double(i) / steps), Qt::LeftButton);
        // Each move's posted work is done before the next move is sent.
        QApplication::processEvents();
    }
    sendMouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    QApplication::processEvents();
}

void ScreenDriver::press(const QPointF& screenPoint)
{
    sendMouse(QEvent::MouseButtonPress, screenPoint, Qt::LeftButton);
    QApplication::processEvents();
}

void ScreenDriver::moveTo(const QPointF& screenPoint)
{
    sendMouse(QEvent::MouseMove, screenPoint, Qt::LeftButton);
    QApplication::processEvents();
}

void ScreenDriver::holdStill(int ms)
{
    // Only the touch clock moves; no real time passes. After holdStill(100) the next event is
    // stamped 116 ms after the last one. A negative time counts as 0.
    gTouchClockMs += quint64(qMax(0, ms));
    QApplication::processEvents();
}

void ScreenDriver::release(const QPointF& screenPoint)
{
    sendMouse(QEvent::MouseButtonRelease, screenPoint, Qt::NoButton);
    QApplication::processEvents();
}

QPointF ScreenDriver::screenPointOf(UIView* view)
{
    return screenPointOf(view, QPointF(view->width() / 2.0, view->height() / 2.0));
}

QPointF ScreenDriver::screenPointOf(UIView* view, const QPointF& point)
{
    // A pending layout could still move the view, and the point would then miss it.
    if (UIWindow* window = view->uiWindow()) window->layoutIfNeeded();
    return view->mapTo(&display(), point);
}

bool ScreenDriver::tap(UIView* view)
{
    // Nothing is sent to a view that is not shown. A true result means the tap was sent to its
    // centre, not that this view received it: whatever lies in front there gets it.
    if (!isShown(view)) return false;
    if (UIWindow* window = view->uiWindow()) window->layoutIfNeeded();
    const QPointF centre(view->width() / 2.0, view->height() / 2.0);
    tapAt(view->mapTo(&display(), centre));
    return true;
}

bool ScreenDriver::longPress(UIView* view, int ms)
{
    if (!isShown(view)) return false;
    if (UIWindow* window = view->uiWindow()) window->layoutIfNeeded();
    const QPointF point = view->mapTo(&display(), QPointF(view->width() / 2.0, view->height() / 2.0));
    sendMouse(QEvent::MouseButtonPress, point, Qt::LeftButton);
    // The event loop really runs for the hold, so a timer waiting for a long press can fire. The
    // touch clock does not follow: unlike after holdStill(), the release is stamped just one frame
    // later.
    pump(ms);
    sendMouse(QEvent::MouseButtonRelease, point, Qt::NoButton);
    QApplication::processEvents();
    return true;
}

bool ScreenDriver::doubleTap(UIView* view)
{
    if (!isShown(view)) return false;
    if (UIWindow* window = view->uiWindow()) window->layoutIfNeeded();
    // Worked out once, so both taps hit the same spot even if the first one moves the view. Their
    // presses are stamped 32 ms apart.
    const QPointF point = view->mapTo(&display(), QPointF(view->width() / 2.0, view->height() / 2.0));
    tapAt(point);
    tapAt(point);
    return true;
}

bool ScreenDriver::tap(const QString& text) { return tap(findControlByText(text)); }
bool ScreenDriver::tapTag(int tag) { return tap(findByTag(tag)); }

// --- Typing ------------------------------------------------------------------

QWidget* ScreenDriver::editorOf(UIView* input) const
{
    if (auto* field = qobject_cast<UITextField*>(input)) return field->editorWidget();
    if (auto* textView = qobject_cast<UITextView*>(input)) return textView->editorWidget();
    return nullptr;
}

bool ScreenDriver::ensureEditing(UIView* input)
{
    if (!input || !editorOf(input)) return false;
    // An input already being edited is not tapped again. The state is asked afresh below because
    // the tap may not have led to editing, for instance when something covers the input.
    if (!input->isFirstResponder()) tap(input);
    return input->isFirstResponder();
}

bool ScreenDriver::sendKey(UIView* input, int key, const QString& text)
{
    if (!ensureEditing(input)) return false;
    QWidget* editor = editorOf(input);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &release);
    return true;
}

bool ScreenDriver::type(UIView* input, const QString& text)
{
    if (!ensureEditing(input)) return false;
    // One key per character as the user sees it (an emoji is one key).
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    // The finder gives -1 past the end, which ends the loop. For "a" and an emoji of two UTF-16
    // units the boundaries are 1 and 3, so the keys are "a" and the whole emoji. Empty text sends
    // no key but still starts editing.
    for (qsizetype to = finder.toNextBoundary(); to > 0; to = finder.toNextBoundary()) {
        const QString key = text.mid(from, to - from);
        from = to;
        if (key == QLatin1String("\n")) {
            // sendKey() checks for editing before each key, so an input that lost it is tapped
            // again. If that fails, typing stops and the characters already sent stay.
            if (!sendKey(input, Qt::Key_Return, key)) return false;
            continue;
        }
        // Qt's key codes for ASCII letters are those of the capitals, so "a" goes out as 65. Other
        // characters have no code here and are carried by the event's text alone.
        const int code = key.size() == 1 && key.at(0).unicode() < 128 ? key.at(0).toUpper().unicode()
                                                                        : int(Qt::Key_unknown);
        if (!sendKey(input, code, key)) return false;
    }
    QApplication::processEvents();
    return true;
}

bool ScreenDriver::type(int tag, const QString& text) { return type(findByTag(tag), text); }
bool ScreenDriver::pressReturn(UIView* input) { return sendKey(input, Qt::Key_Return, QStringLiteral("\r")); }
bool ScreenDriver::pressBackspace(UIView* input) { return sendKey(input, Qt::Key_Backspace, {}); }

bool ScreenDriver::compose(UIView* input, const QString& preedit)
{
    if (!ensureEditing(input)) return false;
    QList<QInputMethodEvent::Attribute> attributes;
    // The caret sits after the last composed character; a length of 0 instead of 1 would make it
    // invisible.
    attributes.append({QInputMethodEvent::Cursor, int(preedit.size()), 1, QVariant()});
    QInputMethodEvent event(preedit, attributes);
    QApplication::sendEvent(editorOf(input), &event);
    return true;
}

bool ScreenDriver::commit(UIView* input, const QString& text)
{
    if (!ensureEditing(input)) return false;
    // The event's preedit is empty, so a composition begun by compose() ends and the committed
    // text takes its place.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(editorOf(input), &event);
    return true;
}

void ScreenDriver::setInputLanguage(const QString& language)
{
    Keyboard::sharedKeyboard().setPrimaryLanguage(language);
}

// --- Alerts --------------------------------------------------------------------

UIPresentable* ScreenDriver::topAlert() const { return UIPresenter::sharePresenter().topAlert(); }

QString ScreenDriver::alertTitle() const
{
    UIPresentable* alert = topAlert();
    return alert ? alert->presentedTitle() : QString();
}

QString ScreenDriver::alertMessage() const
{
    UIPresentable* alert = topAlert();
    return alert ? alert->presentedMessage() : QString();
}

QStringList ScreenDriver::alertButtons() const
{
    UIPresentable* alert = topAlert();
    return alert ? alert->presentedButtonTitles() : QStringList();
}

bool ScreenDriver::answerAlert(int buttonIndex)
{
    UIPresentable* alert = topAlert();
    if (!alert) return false;
    const QStringList buttons = alert->presentedButtonTitles();
    if (buttonIndex < 0 || buttonIndex >= buttons.size()) return false;
    // The index only picks a title, so of two buttons with the same title the frontmost is tapped
    // whichever index was given.
    return answerAlert(buttons.at(buttonIndex));
}

bool ScreenDriver::answerAlert(const QString& buttonTitle)
{
    UIPresentable* alert = topAlert();
    if (!alert || !alert->presentedButtonTitles().contains(buttonTitle)) return false;
    // Tap the button itself, as a finger would.
    UIView* panel = alert->presentedView();
    // The search is limited to the alert's own panel, since the screen behind it may show a button
    // with the same title.
    const QList<UIView*> buttons = findAll([&](UIView* v) {
        return qobject_cast<UIButton*>(v) && textOf(v) == buttonTitle && v->isDescendantOfView(panel);
    });
    // The alert can list a title whose button is not shown; nothing is tapped then.
    if (buttons.isEmpty()) return false;
    tap(buttons.first());
    QApplication::processEvents();
    return true;
}

QString ScreenDriver::toastText() const
{
    UIPresenter& presenter = UIPresenter::sharePresenter();
    UIPresentable* item = presenter.top(UIPresentable::Kind::Toast);
    // A toast goes before a HUD; the HUD's text is read only while no toast is up.
    if (!item) item = presenter.top(UIPresentable::Kind::HUD);
    return item ? presentedText(item) : QString();
}

void ScreenDriver::dismissToasts()
{
    for (UIWindow* window : UIApplication::sharedApplication().contentWindows())
        ProgressHUD::hideAllHUDsForView(window, false);
}

// --- Navigation ------------------------------------------------------------------

bool ScreenDriver::back()
{
    const QList<UIView*> bars = findAll([](UIView* v) { return qobject_cast<UINavigationBar*>(v) != nullptr; });
    // Every bar is tried for a shown back button before any left item is considered, so a back
    // button wins even over a left item in a bar further in front.
    for (UIView* v : bars) {
        // The search above kept only navigation bars, which is what makes the static cast valid.
        UIButton* button = static_cast<UINavigationBar*>(v)->backButton();
        if (button && isShown(button)) return tap(button);
    }
    // A screen may carry its own back item (an image or "取消") in place of
    // the platform's button: the outermost left item is the way back.
    for (UIView* v : bars) {
        const QList<UIView*> left = static_cast<UINavigationBar*>(v)->leftItemViews();
        if (!left.isEmpty() && isShown(left.first())) return tap(left.first());
    }
    return false;
}

// --- Time --------------------------------------------------------------------------

bool ScreenDriver::pumpUntil(const std::function<bool()>& condition, int ms)
{
    return EventPump::until(condition, ms);
}

void ScreenDriver::pump(int ms) { EventPump::run(ms); }

// --- Pictures --------------------------------------------------------------------

QString ScreenDriver::screenshot(const QString& fileName)
{
    QString path = fileName;
    // A relative name goes into the CRM_ARTIFACTS folder, or the system's temporary one when that
    // is unset or empty; an absolute path is used as given.
    if (QFileInfo(fileName).isRelative()) {
        QString folder = qEnvironmentVariable("CRM_ARTIFACTS");
        if (folder.isEmpty()) folder = QDir::tempPath();
        path = QDir(folder).filePath(fileName);
    }
    // Saving does not create folders, so a missing one would make it fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QImage picture = UIScreen::mainScreen().snapshot();
    // An empty result means the picture could not be written.
    return picture.save(path, "PNG") ? path : QString();
}

QString ScreenDriver::crmDrivePath()
{
#ifdef CRM_DRIVE_PATH
    // The path is fixed when the tests are built, and the macro must be a string literal; a build
    // without it gives an empty path.
    return QStringLiteral(CRM_DRIVE_PATH);
#else
    return {};
#endif
}
