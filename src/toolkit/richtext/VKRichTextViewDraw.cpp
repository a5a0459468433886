// The label's view half: drawing with runs and hit rectangles, taps, the copy menu.
#include "toolkit/richtext/VKRichTextView.h"

#include "foundation/NotificationCenter.h"
#include "ui/Style.h"
#include "ui/UILongPressGestureRecognizer.h"
#include "ui/UIMenuController.h"
#include "ui/UIPasteboard.h"
#include "ui/UITapGestureRecognizer.h"

// Empty bodies stand in for the operations a delegate does not override.
void VKRichTextViewDelegate::touchBeginRun(VKRichTextView*, const VKRichTextRunPtr&) {}
void VKRichTextViewDelegate::touchEndRun(VKRichTextView*, const VKRichTextRunPtr&) {}
void VKRichTextViewDelegate::touchCanceledRun(VKRichTextView*, const VKRichTextRunPtr&) {}

namespace {

constexpr double kLongPressSeconds = 1.0;
const QColor kMenuHighlight = QColor::fromRgbF(0.1f, 0.3f, 1.0f, 0.2f);

QString menuNotice(const char* name) { return QString::fromLatin1(name); }

} // namespace

VKRichTextView::VKRichTextView(const QRectF& frame, QWidget* parent) : UIView(parent)
{
    setFrame(frame);
    font_ = Style::systemFont(14);
    textColor_ = QColor(45, 45, 45);
    runColor_ = QColor(255, 255, 255);
    // Both flags start false and no recogniser exists yet, so the setters are called here to
    // create them.
    setEnableTap(true);
    setEnableLongPress(true);
}

VKRichTextView::~VKRichTextView()
{
    // The observer closures capture this view, so none may stay registered after it is destroyed.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void VKRichTextView::setText(const QString& text)
{
    // update() only schedules a repaint, so the text assigned below is the one drawn. A string
    // given to setAttributedText is not cleared here.
    update();
    setBackgroundColor(Qt::transparent);
    text_ = text;
}

void VKRichTextView::setFont(const QFont& font)
{
    update();
    font_ = font;
}

void VKRichTextView::setTextColor(const QColor& color)
{
    update();
    textColor_ = color;
}

void VKRichTextView::setLineSpace(double lineSpace)
{
    update();
    lineSpace_ = lineSpace;
}

void VKRichTextView::setEnableTap(bool enable)
{
    enableTap_ = enable;
    // The old recogniser goes first, so enabling twice still leaves one recogniser and a tap is
    // handled once.
    if (tap_)
        removeGestureRecognizer(tap_);
    tap_ = nullptr;
    if (!enable)
        return;
    tap_ = new UITapGestureRecognizer(this, [this](UIGestureRecognizer* recognizer) {
        tapAt(recognizer->locationInView(this));
    });
    addGestureRecognizer(tap_);
}

void VKRichTextView::setEnableLongPress(bool enable)
{
    enableLongPress_ = enable;
    if (longPress_)
        removeGestureRecognizer(longPress_);
    longPress_ = nullptr;
    if (!enable)
        return;
    auto* press = new UILongPressGestureRecognizer(this, [this](UIGestureRecognizer* recognizer) {
        // Later states of the same press must not get through: with the menu already showing, a
        // second call to longPressBegan would close it.
        if (recognizer->state() == UIGestureRecognizer::State::Began)
            longPressBegan();
    });
    press->setMinimumPressDuration(kLongPressSeconds);
    longPress_ = press;
    addGestureRecognizer(longPress_);
}

void VKRichTextView::tapAt(const QPointF& point)
{
    // While the copy menu is open a tap only closes it and the delegate hears nothing.
    if (isShowMenu_) {
        menuHide(false);
        return;
    }
    if (!delegage_)
        return;
    bool hit = false;
    // The loop does not stop at the first hit: each rectangle holding the point is reported, and
    // touchRun_ keeps the last one. A miss reports a null run and leaves touchRun_ as it was.
    for (const auto& [rect, run] : std::as_const(runRects_)) {
        if (!rect.contains(point))
            continue;
        hit = true;
        touchRun_ = run;
        delegage_->touchEndRun(this, run);
    }
    if (!hit)
        delegage_->touchEndRun(this, nullptr);
}

void VKRichTextView::longPressBegan()
{
    if (isShowMenu_) {
        menuHide(false);
        return;
    }
    becomeFirstResponder();
    UIMenuController& menu = UIMenuController::sharedMenuController();
    menu.setTargetRect(bounds(), this);
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    // Removing before adding keeps a single registration when an earlier press never led to the
    // notice. The observer must be in place before setMenuVisible, because isShowMenu_ is set only
    // when the notice reaches menuShow.
    centre.removeObserver(this, menuNotice(UIMenuController::kWillShowMenuNotification));
    centre.addObserver(this, menuNotice(UIMenuController::kWillShowMenuNotification),
                       [this](const Notification&) { menuShow(); });
    menu.setMenuVisible(true, true);
}

void VKRichTextView::menuShow()
{
    isShowMenu_ = true;
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    // The menu controller is shared, so the will-show observer is dropped at once; otherwise a
    // menu opened for another view would mark this one as showing. The will-hide observer takes
    // its place until the menu closes.
    centre.removeObserver(this, menuNotice(UIMenuController::kWillShowMenuNotification));
    centre.addObserver(this, menuNotice(UIMenuController::kWillHideMenuNotification),
                       [this](const Notification&) { menuHide(true); });
    setBackgroundColor(kMenuHighlight);
}

void VKRichTextView::menuHide(bool fromNotice)
{
    // Closing takes two passes. A call with false only asks the controller to hide; its will-hide
    // notice then calls back with true, and that pass resets the flag, the background and the
    // observer. A menu closed from elsewhere is thus cleaned up the same way.
    if (!fromNotice) {
        UIMenuController::sharedMenuController().setMenuVisible(false, true);
        return;
    }
    isShowMenu_ = false;
    setBackgroundColor(Qt::transparent);
    NotificationCenter::defaultCenter().removeObserver(this, menuNotice(UIMenuController::kWillHideMenuNotification));
    endEditing(true);
}

bool VKRichTextView::canPerformAction(UIMenuController::Action action, QObject*) const
{
    return action == UIMenuController::Action::Copy;
}

void VKRichTextView::copy() { UIPasteboard::generalPasteboard().setString(showText_); }
