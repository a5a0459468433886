/*
 * Builds the editor's toolbar and passes item taps and keyboard movement to blocks supplied by the
 * owner. The constructor makes the items and stores two of the blocks; the remaining ones come
 * through setters, and a tap whose block is unset does nothing. While activated, the view listens
 * for keyboard frame changes, reduces each to a height and hands that to the owner inside an
 * animation. The toolbar gets its size in the layout pass, so its height reads 0 until then.
 */
#include "briefing/BriefingInputView.h"

#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "toolkit/bars/UIBarButtonItemBriefingExtension.h"
#include "toolkit/base/NSNotificationCenterBriefingExtension.h"
#include "toolkit/look/UIColorExtension.h"
#include "toolkit/look/UIColorRGBA.h"
#include "toolkit/look/UIImageBriefingExtension.h"
#include "ui/Keyboard.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIImage.h"
#include "ui/UIScreen.h"
#include "ui/UIToolbar.h"

namespace {

constexpr double kRangeSpaceWidth = 30;

} // namespace

BriefingInputView::BriefingInputView(const QRectF& frame, qint64 type, SwitchBlock textVoice,
                                     KeyboardChange keyboardChange, QWidget* parent)
    : UIView(frame, parent), contentType_(type), textVoice_(std::move(textVoice))
{
    // This sets the flag and logs, but does not run the switch block;
    // switchTextVoiceBarButtonItem() is what informs the owner.
    setIsInputingText(true);
    isActivated_ = false;
    keyboardChange_ = std::move(keyboardChange);
    setBackgroundColor(Style::whiteColor());

    // Created with an empty frame, since layoutSubviews() sets the real one from the view's width.
    auto* bar = new UIToolbar(QRectF());
    bar->setBarTintColor(UIColorRGBA::colorWithHexStringToColor(QStringLiteral("f7f7f7")));
    bar->setBackgroundImage(UIImageBriefingExtension::customImageWithColor(
        UIColorRGBA::colorWithHexStringToColor(QStringLiteral("fbfbfb")), QSizeF(1, 1)));

    using namespace UIBarButtonItemBriefingExtension;
    const auto plain = UIBarButtonItem::ItemStyle::Plain;
    calendarItem_ = customBarItemWithImage(UIImage::imageNamed(QStringLiteral("btn_220_nn")), plain, this,
                                           [this] { switchCalendarBarButtonItem(); });
    UIBarButtonItem* range = customBarItemWithImage(UIImage::imageNamed(QStringLiteral("btn_203_nn")), plain, this,
                                                    [this] { switchLimitBarButtonItem(); });
    recordButtonItem_ = customBarItemWithImage(UIImage::imageNamed(QStringLiteral("nav_img_6_n")), plain, this,
                                               [this] { beginVoice(); });
    // Type 1 disables the period and range items, while dictation stays available for every type.
    // The range item has no member of its own, so later access to it goes through the toolbar's
    // items.
    const bool planStep = contentType_ == 1;
    calendarItem_->setEnabled(!planStep);
    range->setEnabled(!planStep);
    recordButtonItem_->setEnabled(true);
    // A fixed gap of 30 separates the period and range items; the flexible space after them pushes
    // the dictation item to the far end.
    bar->setItems({calendarItem_, customBarSpaceItemWithWidth(kRangeSpaceWidth), range,
                   customBarFlexibleSpaceItem(), recordButtonItem_});

    // The colour text is parsed into an optional, so the toolbar keeps its default tint if parsing
    // fails.
    if (const auto tint = UIColorExtension::colorWithHexString(QStringLiteral("231814")))
        bar->setTintColor(*tint);
    // Stored before the view is added, so a layout pass triggered by addSubview() would already
    // find the toolbar.
    toolBar_ = bar;
    addSubview(bar);
}

BriefingInputView::~BriefingInputView()
{
    // The observers registered on activation capture a bare `this`, so they have to be gone before
    // the object is.
    removeForKeyboardNotifications();
}

void BriefingInputView::setIsInputingText(bool inputing)
{
    isInputingText_ = inputing;
    ZQLog(inputing ? QStringLiteral("显示语音") : QStringLiteral("显示文字"));
}

void BriefingInputView::setActivated(bool activated)
{
    isActivated_ = activated;
    if (activated)
        registerForKeyboardNotifications();
    else
        removeForKeyboardNotifications();
}

bool BriefingInputView::isItemView(const UIView* view) const
{
    if (!view || !toolBar_)
        return false;
    const QList<UIBarButtonItem*> items = toolBar_->items();
    for (const UIBarButtonItem* item : items) {
        // Items without a view of their own give null here and are passed over. The descendant
        // test is needed because a touch may land on a label or image inside the item's view.
        const UIView* shown = toolBar_->viewForItem(item);
        if (shown && (view == shown || view->isDescendantOfView(shown)))
            return true;
    }
    return false;
}

double BriefingInputView::heightForToolBar() const
{
    return toolBar_ ? toolBar_->frame().height() : 0;
}

void BriefingInputView::switchTextVoiceBarButtonItem()
{
    // The flag flips first, so the block receives the new state.
    setIsInputingText(!isInputingText_);
    if (textVoice_)
        textVoice_(isInputingText_);
}

void BriefingInputView::switchCalendarBarButtonItem()
{
    if (calendarCallBack_)
        calendarCallBack_();
}

void BriefingInputView::switchLimitBarButtonItem()
{
    if (limitCallBack_)
        limitCallBack_();
}

void BriefingInputView::beginVoice()
{
    if (recordCallBack_)
        recordCallBack_();
}

void BriefingInputView::registerForKeyboardNotifications()
{
    NSNotificationCenterBriefingExtension::addObserver(
        this, [this](const Notification& n) { keyboardWillChangeFrameNotification(n); },
        QString::fromLatin1(Keyboard::kWillChangeFrameNotification));
    NSNotificationCenterBriefingExtension::addObserver(
        this, [this](const Notification& n) { keyboardDidChangeFrameNotification(n); },
        QString::fromLatin1(Keyboard::kDidChangeFrameNotification));
}

void BriefingInputView::removeForKeyboardNotifications()
{
    NSNotificationCenterBriefingExtension::removeObserver(this);
}

double BriefingInputView::keyboardHeightOf(const Notification& notification)
{
    // On a screen 667 high, an end frame with top 409 and height 258 reports 258, and one with top
    // 667 reports 0. If the key is absent the rectangle is null, with top 0 and height 0, so the
    // result is 0 as well.
    const QRectF end = notification.userInfo.value(QString::fromLatin1(Keyboard::kFrameEndUserInfoKey)).toRectF();
    // Ending an edit announces the leaving keyboard after the owner has put
    // its bars back; reporting that keyboard's height would raise them over
    // no keyboard.
    if (end.top() >= UIScreen::mainScreen().bounds().bottom())
        return 0;
    return end.height();
}

void BriefingInputView::keyboardWillChangeFrameNotification(const Notification& notification)
{
    const double duration =
        notification.userInfo.value(QString::fromLatin1(Keyboard::kAnimationDurationUserInfoKey)).toDouble();
    // The height is worked out now and captured by value, because the notification is just a
    // reference valid for this call.
    const double height = keyboardHeightOf(notification);
    QPointer<BriefingInputView> self(this);
    // Frame changes the owner makes in its block take the keyboard's own duration and so move
    // along with it. The block is looked up when the animation body runs, and the guard covers a
    // bar destroyed before that.
    UIView::animate(duration, [self, height] {
        if (self && self->keyboardChange_)
            self->keyboardChange_(height);
    });
}

void BriefingInputView::keyboardDidChangeFrameNotification(const Notification&)
{
}

void BriefingInputView::layoutSubviews()
{
    UIView::layoutSubviews();
    if (toolBar_)
        toolBar_->setFrame(QRectF(0, 0, bounds().width(), kToolBarHeight));
}
