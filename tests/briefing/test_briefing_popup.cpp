// The period's bottom popup and the reload button on a host screen in the
// key window, touched as a person does.
#include "../platform/ui/UiFixture.h"
#include "ScreenDriver.h"
#include "briefing/BriefingPeriod.h"
#include "briefing/BriefingRefreshButton.h"
#include "briefing/CustomDatePickerView.h"
#include "briefing/UIPopupOverlayView.h"
#include "briefing/UIPopupView.h"
#include "foundation/DebugLog.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UIPickerView.h"
#include "ui/UIToolbar.h"

#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// A screen with a heading and one full-width row button under it.
class HostScreen final : public UIViewController {
public:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Style::whiteColor());
        auto* heading = new UILabel(QRectF(15, 30, 290, 30));
        heading->setText(QStringLiteral("今日总结"));
        heading->setFont(Style::boldSystemFont(17));
        view()->addSubview(heading);
        // The row covers y 130 to 210 over the full width. A touch at y 100 misses it, while the
        // reload button of the later tests lies wholly over it, so rowTaps tells whether a touch
        // went through to the host.
        row = new UIButton(QRectF(0, 130, 320, 80));
        row->setTitle(QStringLiteral("客户拜访"));
        row->setTitleColor(Style::titleColor());
        row->setBackgroundColor(Style::groupTableViewBackgroundColor());
        row->addTarget(this, [this] { ++rowTaps; }, UIControl::TouchUpInside);
        view()->addSubview(row);
    }
    UIButton* row = nullptr;
    int rowTaps = 0;
};

// Gives each test a shown host screen, a fixed date and popups whose callbacks only record what
// they were told. None of the callbacks closes the sheet, so whatever takes it off the window is
// the popup itself or an explicit dismiss().
class BriefingPopup : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Fixed before any popup is made, so that the expected texts can be constants: 7 March
        // 2015 is a Saturday, which gives the week 2015.03.02-2015.03.08 and the month 2015.3.
        BriefingPeriod::setClockForTesting([] { return QDateTime(QDate(2015, 3, 7), QTime(10, 0)); });
        host = new HostScreen;
        show(host);
    }
    void TearDown() override
    {
        // The clock is set on the class, not on an object, so it would outlive this test and reach
        // later ones in the same process if it were not taken off here.
        BriefingPeriod::setClockForTesting(nullptr);
        UiTest::TearDown();
    }
    // As the editor makes it: the host's width, 262 high, below the host's view.
    UIPopupView* makePopup(qint64 kind, QObject* owner)
    {
        // Each Done is kept as text and kind joined by a space, so one string comparison checks
        // both: March with kind 2 gives "2015.3 2". The owner is a separate argument so that a
        // test can end it while the host lives on.
        auto* popup = UIPopupView::initWithSize(
            QSizeF(host->view()->bounds().width(), 262), kind, [this] { ++cancels; },
            [this](const QString& text, qint64 type) { done.append(QStringLiteral("%1 %2").arg(text).arg(type)); },
            owner);
        return popup;
    }
    QList<UIPopupOverlayView*> overlaysInWindow() const
    {
        QList<UIPopupOverlayView*> found;
        // Looks at direct children of the window only, which is where show() puts the overlay, and
        // keeps their stacking order.
        for (UIView* v : window_->subviews())
            if (auto* overlay = qobject_cast<UIPopupOverlayView*>(v))
                found.append(overlay);
        return found;
    }
    int sheetsInWindow() const
    {
        int n = 0;
        for (UIView* v : window_->subviews())
            n += qobject_cast<UIPopupView*>(v) ? 1 : 0;
        return n;
    }
    // Counts only the items that have a button, so index 0 is cancel and 1 is done whatever other
    // items stand between them. An index past the last button gives null.
    UIButton* toolbarButton(UIPopupView* popup, int index)
    {
        UIToolbar* bar = popup->pickerView()->toolBar();
        QList<UIBarButtonItem*> buttons;
        for (UIBarButtonItem* item : bar->items())
            if (bar->buttonForItem(item))
                buttons.append(item);
        return index < buttons.size() ? bar->buttonForItem(buttons.at(index)) : nullptr;
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one. Captured lines may
    // date from before the step under test, so compare with a count taken earlier when an exact
    // number matters.
    static int logged(const QString& text)
    {
        int n = 0;
        for (const QString& line : DebugLog::capturedLines())
            n += line.contains(text) ? 1 : 0;
        return n;
    }

    HostScreen* host = nullptr;
    int cancels = 0;
    QStringList done;
};

TEST_F(BriefingPopup, ItEndsAtTheWindowsBottomOverADimmedWindowShowingThePeriod)
{
    // The numbers below depend on this size: a sheet 262 high that ends at 568 has its top at 306.
    ASSERT_EQ(window_->frame(), QRectF(0, 0, 320, 568));
    UIPopupView* popup = makePopup(1, host);
    popup->setFrame(QRectF(0, host->view()->frame().bottom(), 320, 262));
    popup->show();

    EXPECT_EQ(popup->frame(), QRectF(0, 306, 320, 262));
    EXPECT_EQ(popup->superview(), window_.get());
    ASSERT_NE(popup->overlayView(), nullptr);
    EXPECT_EQ(popup->overlayView()->frame(), window_->frame());
    const QColor dim = popup->overlayView()->backgroundColor();
    // The mask drops the alpha byte, so this line checks for black alone and the next one checks
    // the opacity. The tolerance there is a little more than one step of an 8-bit alpha, about
    // 0.004.
    EXPECT_EQ(dim.rgb() & 0xffffff, 0u);
    EXPECT_NEAR(dim.alphaF(), 0.3, 0.005);
    // Sheet above the overlay, both on top of the host.
    const QList<UIView*> stack = window_->subviews();
    // Guards the index size() - 2 used below.
    ASSERT_GE(stack.size(), 2);
    EXPECT_EQ(stack.last(), popup);
    EXPECT_EQ(stack.at(stack.size() - 2), popup->overlayView());

    // Label mode: the period of today's week between the two image buttons.
    CustomDatePickerView* picker = popup->pickerView();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->showSegment());
    EXPECT_EQ(picker->frame(), QRectF(0, 0, 320, 262));
    ASSERT_NE(picker->displayLabel(), nullptr);
    EXPECT_EQ(picker->displayLabel()->text(), QStringLiteral("2015.03.02-2015.03.08"));
    EXPECT_TRUE(ScreenDriver::isShown(picker->displayLabel()));
    // The week's label shrinks to show whole in the 160-point label.
    UILabel* label = picker->displayLabel();
    EXPECT_LT(label->displayFont().pixelSize(), label->font().pixelSize());
    EXPECT_LE(QFontMetricsF(label->displayFont()).horizontalAdvance(label->text()), label->bounds().width());
    UIButton* cancel = toolbarButton(popup, 0);
    UIButton* ok = toolbarButton(popup, 1);
    ASSERT_TRUE(cancel && ok);
    EXPECT_LT(ScreenDriver::screenPointOf(cancel).x(), ScreenDriver::screenPointOf(picker->displayLabel()).x());
    EXPECT_GT(ScreenDriver::screenPointOf(ok).x(), ScreenDriver::screenPointOf(picker->displayLabel()).x());
    ScreenDriver::screenshot(QStringLiteral("briefing-period-popup.png"));
}

TEST_F(BriefingPopup, TheSlideStartsFromTheFrameTheSheetHad)
{
    // The optional start keeps a sheet whose frame was never set apart from one given a frame. The
    // first case rises from y 568, just under the window; the second grows out of an empty
    // rectangle at the window's origin.
    const struct {
        const char* what;
        std::optional<QRectF> start;
        QRectF expected;
    } cases[] = {
        {"below the host's view", QRectF(0, 568, 320, 262), QRectF(0, 568, 320, 262)},
        {"never set: the window's origin", std::nullopt, QRectF(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UIPopupView* popup = makePopup(0, host);
        if (c.start)
            popup->setFrame(*c.start);
        // With animations finishing at once, the drawn frame would already be the final one and
        // the start could not be seen. frame() holds the target as soon as show() returns, while
        // presentationFrame() tells what is drawn at the moment.
        UIView::setAnimationsFinishImmediately(false);
        popup->show();
        EXPECT_EQ(popup->frame(), QRectF(0, 306, 320, 262));
        EXPECT_EQ(popup->presentationFrame(), c.expected);
        UIView::finishAllAnimations();
        // Switched back before dismiss(), so that the removal is not left to a running animation
        // when the sheet is deleted, and the next case starts with normal settings.
        UIView::setAnimationsFinishImmediately(true);
        EXPECT_EQ(popup->presentationFrame(), QRectF(0, 306, 320, 262));
        popup->dismiss();
        delete popup;
    }
}

TEST_F(BriefingPopup, ATouchOnTheDimmedAreaDismissesWithoutCallingThePicker)
{
    UIPopupView* popup = makePopup(2, host);
    popup->show();
    // The dismissal may delete the overlay, and a QPointer turns null then. The check below
    // accepts either outcome, deleted or merely off the window.
    QPointer<UIPopupOverlayView> overlay = popup->overlayView();
    // Taken before the touch because the log may already hold such lines; the touch has to add
    // exactly one.
    const int linesBefore = logged(QStringLiteral("__LINE__="));
    // This point is above the sheet's top at 306 and also above the host's row, so the single row
    // tap counted at the end can only come from the later tap.
    driver_.tapAt(QPointF(160, 100));
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_TRUE(overlay.isNull() || overlay->superview() == nullptr);
    EXPECT_EQ(sheetsInWindow(), 0);
    EXPECT_TRUE(overlaysInWindow().isEmpty());
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(done.isEmpty());
    EXPECT_EQ(logged(QStringLiteral("__LINE__=")), linesBefore + 1);
    EXPECT_GE(logged(QStringLiteral("__FUNCTION__=touchesBegan")), 1);
    // The host is reachable again: the row under the old overlay takes taps.
    EXPECT_TRUE(driver_.tap(host->row));
    EXPECT_EQ(host->rowTaps, 1);
}

TEST_F(BriefingPopup, CancelAndDoneInsideCloseNothingByThemselves)
{
    UIPopupView* popup = makePopup(2, host);
    popup->show();
    ASSERT_TRUE(driver_.tap(toolbarButton(popup, 0)));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(popup->superview(), window_.get());
    ASSERT_TRUE(driver_.tap(toolbarButton(popup, 1)));
    // The wheel was not moved, so Done reports the current month, followed by the kind the popup
    // was made with.
    EXPECT_EQ(done, QStringList{QStringLiteral("2015.3 2")});
    EXPECT_EQ(popup->superview(), window_.get());
    EXPECT_EQ(overlaysInWindow().size(), 1);
    // The owner's callbacks close it, as the editor does.
    popup->dismiss();
    EXPECT_EQ(sheetsInWindow(), 0);
    EXPECT_TRUE(overlaysInWindow().isEmpty());
}

TEST_F(BriefingPopup, ShownTwiceTheWindowHoldsOneOverlayAndOneSheet)
{
    UIPopupView* popup = makePopup(0, host);
    popup->show();
    // Watches the first overlay without owning it, so the test can tell later that it was really
    // deleted and not just replaced.
    QPointer<UIPopupOverlayView> first = popup->overlayView();
    popup->show();
    EXPECT_EQ(overlaysInWindow().size(), 1);
    EXPECT_EQ(sheetsInWindow(), 1);
    EXPECT_NE(popup->overlayView(), first.data());
    // A replaced overlay may still be waiting for a deferred delete; only after the pending
    // deletes have run must the pointer be null.
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(window_->subviews().last(), popup);
    // The sheet still takes its touches above the new overlay.
    ASSERT_TRUE(driver_.tap(toolbarButton(popup, 0)));
    EXPECT_EQ(cancels, 1);
}

TEST_F(BriefingPopup, ShownAgainThePickerIsBackOnTheCurrentPeriod)
{
    UIPopupView* popup = makePopup(2, host);
    popup->show();
    CustomDatePickerView* picker = popup->pickerView();
    const int current = int(picker->selectedRow);
    // A row stands for one month here and rows ascend in time, so three rows before 2015.3 is
    // 2014.12.
    const int earlier = current - 3;
    picker->pickerView()->selectRow(earlier, 0, false);
    // Moving the wheel and telling the picker about it are separate steps. Both are made, so that
    // the second show() has the wheel, selectedRow and the label to bring back.
    picker->didSelectRow(picker->pickerView(), earlier, 0);
    EXPECT_EQ(picker->displayLabel()->text(), QStringLiteral("2014.12"));
    popup->dismiss();
    popup->show();
    EXPECT_EQ(picker->selectedRow, current);
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), current);
    EXPECT_EQ(picker->displayLabel()->text(), QStringLiteral("2015.3"));
}

TEST_F(BriefingPopup, ItsOwnersEndTakesSheetAndOverlayOffTheWindow)
{
    auto* owner = new QObject;
    // The popup dies with its owner, so a plain pointer would dangle after the delete below.
    QPointer<UIPopupView> popup = makePopup(3, owner);
    popup->show();
    QPointer<UIPopupOverlayView> overlay = popup->overlayView();
    ASSERT_EQ(sheetsInWindow(), 1);
    // Sheet and overlay must be off the window as soon as this returns. The overlay object itself
    // may live until the deferred deletes run, which is why its pointer is checked only after
    // flushDeletes().
    delete owner;
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(sheetsInWindow(), 0);
    EXPECT_TRUE(overlaysInWindow().isEmpty());
    flushDeletes();
    EXPECT_TRUE(overlay.isNull());
    // Nothing left holds the host's touches.
    EXPECT_TRUE(driver_.tap(host->row));
    EXPECT_EQ(host->rowTaps, 1);
}

TEST_F(BriefingPopup, ATouchInsideTheSheetIsNoReasonToDismiss)
{
    UIPopupView* popup = makePopup(1, host);
    popup->show();
    UITouch inside;
    // The two points lie on either side of the sheet's top at y 306: 400 is inside, 300 is six
    // points above it. The question is put to the popup directly first, then a real touch confirms
    // that the sheet stays.
    inside.windowLocation = QPointF(160, 400);
    UITouch outside;
    outside.windowLocation = QPointF(160, 300);
    EXPECT_FALSE(popup->shouldBeDismissedWithTouches(inside));
    EXPECT_TRUE(popup->shouldBeDismissedWithTouches(outside));
    driver_.tapAt(QPointF(160, 450));   // on the wheel
    EXPECT_EQ(popup->superview(), window_.get());
}

// --- The reload button.

class BriefingReloadButton : public BriefingPopup {
protected:
    // Placed over the host's row and added after it, so it is on top. At y 150 to 185 it lies
    // within the row's 130 to 210, and a touch it does not take lands on the row.
    BriefingRefreshButton* addButton()
    {
        auto* button = BriefingRefreshButton::initWithFrame(QRectF(70, 150, 180, 35), [this] { ++reloads; });
        host->view()->addSubview(button);
        return button;
    }
    // Pressed and released differ in the background's opacity, 0.6 against 0.7, so the alpha is
    // enough to tell the two apart.
    static double shadeOf(const UIView* view) { return view->backgroundColor().alphaF(); }
    int reloads = 0;
};

TEST_F(BriefingReloadButton, ItReadsFailedThenReloadInTheThemeColourAndStartsInvisible)
{
    BriefingRefreshButton* button = addButton();
    const NSAttributedString title = button->currentAttributedTitle();
    ASSERT_EQ(title.string(), QStringLiteral("加载失败，重新加载"));
    const QString colorKey = QString::fromLatin1(kForegroundColorAttributeName);
    // Checked character by character: indexes 0 to 4, the full-width comma included, are white,
    // and the four characters of the reload words from index 5 on have the theme colour.
    for (int i = 0; i < title.length(); ++i) {
        SCOPED_TRACE(i);
        const auto attrs = title.attributesAt(i);
        const auto font = NSAttributedString::fontOf(attrs);
        ASSERT_TRUE(font.has_value());
        EXPECT_EQ(font->pixelSize(), 15);
        EXPECT_EQ(NSAttributedString::colorOf(attrs),
                  i < 5 ? Style::whiteColor() : Style::colorFromHex(QStringLiteral("1cbf9b")));
    }
    EXPECT_EQ(button->backgroundColor(), Style::rgba(0, 0, 0, 0.7));
    EXPECT_EQ(button->cornerRadius(), 5);
    EXPECT_EQ(button->alpha(), 0);
    EXPECT_FALSE(button->isShow());
    EXPECT_EQ(button->touchCallBack != nullptr, true);
}

TEST_F(BriefingReloadButton, ShowingTwiceFadesInOnceAndDismissingAHiddenOneDoesNothing)
{
    BriefingRefreshButton* button = addButton();
    button->dismissBtn();
    EXPECT_FALSE(button->isShow());
    EXPECT_EQ(button->alpha(), 0);

    // The fade has to run in real time here, since the test compares alpha(), which jumps to its
    // target, with presentationAlpha(), which follows the drawing.
    UIView::setAnimationsFinishImmediately(false);
    button->showBtn();
    EXPECT_TRUE(button->isShow());
    EXPECT_EQ(button->alpha(), 1);
    EXPECT_LT(button->presentationAlpha(), 0.2);
    // Meant to land in the middle of the fade. The bounds are wide, because the moment reached
    // varies with the machine's load.
    ScreenDriver::pump(450);
    const double halfway = button->presentationAlpha();
    EXPECT_GT(halfway, 0.1);
    EXPECT_LT(halfway, 0.95);
    button->showBtn();   // no second fade: it goes on from where it is
    // A fade started anew would drop the drawn alpha towards 0, below the value read just before.
    EXPECT_GE(button->presentationAlpha(), halfway);
    // The fade-in must be complete first; otherwise the drawn alpha just after dismissBtn() could
    // be under 0.8 without any jump.
    ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return button->presentationAlpha() >= 1.0; }));
    button->dismissBtn();
    EXPECT_FALSE(button->isShow());
    EXPECT_EQ(button->alpha(), 0);
    EXPECT_GT(button->presentationAlpha(), 0.8);
    UIView::finishAllAnimations();
    UIView::setAnimationsFinishImmediately(true);
    EXPECT_EQ(button->presentationAlpha(), 0);
}

TEST_F(BriefingReloadButton, WhileHiddenATapReachesTheRowBeneath)
{
    BriefingRefreshButton* button = addButton();
    // With alpha 0 the button takes no touches although it is still in the view tree, so the same
    // point reaches the row. Once shown, it takes the tap and the row's count stays at 1.
    driver_.tapAt(ScreenDriver::screenPointOf(button));
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(host->rowTaps, 1);

    button->showBtn();
    driver_.tapAt(ScreenDriver::screenPointOf(button));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(host->rowTaps, 1);
    // A tap does not hide it.
    EXPECT_TRUE(button->isShow());
    EXPECT_EQ(button->alpha(), 1);
    ScreenDriver::screenshot(QStringLiteral("briefing-reload-button-over-host.png"));

    button->dismissBtn();
    driver_.tapAt(ScreenDriver::screenPointOf(button));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(host->rowTaps, 2);
}

TEST_F(BriefingReloadButton, APressShadesItAndAReleaseInsideCallsBack)
{
    BriefingRefreshButton* button = addButton();
    button->showBtn();
    const QPointF centre = ScreenDriver::screenPointOf(button);
    driver_.press(centre);
    EXPECT_NEAR(shadeOf(button), 0.6, 0.005);
    EXPECT_TRUE(button->isHighlighted());
    // The title keeps its colours while pressed.
    EXPECT_EQ(button->titleLabel()->attributedText(), button->attributedTitleForState(UIControl::StateNormal));
    driver_.release(centre);
    EXPECT_NEAR(shadeOf(button), 0.7, 0.005);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(button->titleLabel()->attributedText(), button->attributedTitleForState(UIControl::StateNormal));

    // A press dragged off the button keeps the pressed shade; no callback.
    driver_.press(centre);
    // 120 points down from the centre of a button 35 high is well outside it, so the release is
    // not a touch up inside.
    driver_.moveTo(QPointF(centre.x(), centre.y() + 120));
    driver_.release(QPointF(centre.x(), centre.y() + 120));
    // Only a release inside restores the shade, so 0.6 stays after the finger has left, until the
    // tap below brings back 0.7.
    EXPECT_NEAR(shadeOf(button), 0.6, 0.005);
    EXPECT_EQ(reloads, 1);
    // Until the next touch up inside.
    driver_.tapAt(centre);
    EXPECT_NEAR(shadeOf(button), 0.7, 0.005);
    EXPECT_EQ(reloads, 2);
}

TEST_F(BriefingReloadButton, WithoutACallbackATapOnlyRestoresTheShade)
{
    BriefingRefreshButton* button = addButton();
    // Cleared after construction, since the button cannot be made without a callback. The tap
    // still has to restore the shade and must get past the empty callback.
    button->touchCallBack = nullptr;
    button->showBtn();
    driver_.tapAt(ScreenDriver::screenPointOf(button));
    EXPECT_NEAR(shadeOf(button), 0.7, 0.005);
    EXPECT_EQ(reloads, 0);
    // Checked at compile time: a constructor that takes the frame alone would stop the build
    // instead of failing a run.
    static_assert(!std::is_constructible_v<BriefingRefreshButton, QRectF>,
                  "a reload button is never made without its callback");
}

} // namespace
