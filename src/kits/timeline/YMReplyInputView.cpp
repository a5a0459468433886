/*
 * Runs a comment bar that rides above the keyboard, grows as its text wraps and hands the typed
 * text to a delegate. Keyboard notifications supply the height, duration and curve of the
 * movement, while beganEditing() and endedEditing() carry it out, and only as long as following_
 * is set. A text change is checked for Return and for length before it goes in, and checked for
 * length again afterwards. Sending and tapping the overlay both finish in disappear(), which hides
 * the bar before it tells the delegate.
 */
#include "kits/timeline/YMReplyInputView.h"

#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "toolkit/text/NSStringSize.h"
#include "toolkit/text/ZQLength.h"
#include "toolkit/waits/HudToast.h"
#include "ui/Keyboard.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UITextField.h"

#include <QtMath>

namespace {

const QString kPlaceholder = QStringLiteral("评论...");
const QString kTooLong = QStringLiteral("超过字数限制啦！");
constexpr double kFontSize = 15;
constexpr double kOverlayAlpha = 0.6;
constexpr double kResizeSeconds = 0.1;
constexpr int kSendDelayMs = 100;
// Bounds the measured text only. The bar's own limit bites earlier: with 24 points of padding it
// reaches 78 once the text is 54 high.
constexpr double kWrapHeightBound = 170;

double screenWidth() { return UIScreen::mainScreen().bounds().width(); }

} // namespace

YMReplyInputView::YMReplyInputView(const QRectF& frame, UIView* aboveView, QWidget* parent) : UIView(frame, parent)
{
    // The overlay has to exist before composeView(), whose last step shows the bar and reveals the
    // overlay with it.
    if (aboveView) {
        auto* overlay = new UIView(QRectF(0, 0, frame.width(), UIScreen::mainScreen().bounds().height()));
        overlay->setBackgroundColor(Style::blackColor());
        overlay->setUserInteractionEnabled(true);
        aboveView->addSubview(overlay);
        overlay->setHidden(true);
        overlay->addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { disappear(); }));
        tapView_ = overlay;
    }
    composeView();
}

YMReplyInputView::~YMReplyInputView()
{
    // The overlay lives in the owner's view; it leaves with the bar.
    if (tapView_)
        tapView_->removeFromSuperview();
}

// Builds the subviews from back to front and then shows the bar. The background, the rounded field
// and the text view must exist before the first height adjustment, which sets all their frames,
// and the placeholder before showCommentView(), because editing callbacks touch it.
void YMReplyInputView::composeView()
{
    keyboardAnimationDuration_ = 0.4;
    keyboardHeight_ = 216;
    topGap_ = 8;
    inputHeightWithShadow_ = kOneLineHeight;
    following_ = false;

    const QRectF whole(0, 0, frame().width(), frame().height());
    inputBackgroundView_ = new UIImageView(whole);
    inputBackgroundView_->setAutoresizingMask(UIView::FlexibleWidth);
    inputBackgroundView_->setContentMode(UIView::ContentMode::ScaleToFill);
    inputBackgroundView_->setBackgroundColor(Style::clearColor());
    addSubview(inputBackgroundView_);

    textViewBackgroundView_ = new UITextField(whole);
    textViewBackgroundView_->setBorderStyle(UITextField::BorderStyle::RoundedRect);
    // The field is only a drawn border behind the transparent text view, so it must not take
    // touches or focus.
    textViewBackgroundView_->setUserInteractionEnabled(false);
    textViewBackgroundView_->setEnabled(false);
    addSubview(textViewBackgroundView_);

    // The zero height is provisional: the adjustment below sets it through placeTextField().
    // Position and width last until layoutSubviews() replaces them.
    textView_ = new UITextView(QRectF(70, topGap_, screenWidth() - 135, 0));
    textView_->setBackgroundColor(Style::clearColor());
    textView_->setDelegate(this);
    textView_->setReturnKeyType(UITextField::ReturnKeyType::Send);
    textView_->setFont(Style::systemFont(kFontSize));
    addSubview(textView_);
    adjustTextInputHeightForText(QString(), false);

    lblPlaceholder_ = new UILabel(QRectF(78, topGap_ + 2, 160, 20));
    lblPlaceholder_->setFont(Style::systemFont(kFontSize));
    lblPlaceholder_->setText(kPlaceholder);
    lblPlaceholder_->setTextColor(Style::lightGrayColor());
    lblPlaceholder_->setBackgroundColor(Style::clearColor());
    addSubview(lblPlaceholder_);

    setBackgroundColor(Style::whiteColor());
    separator_ = new UIView(QRectF(0, 0, screenWidth(), 1));
    separator_->setBackgroundColor(QColor(227, 227, 229));
    addSubview(separator_);

    sendSubviewToBack(inputBackgroundView_);
    showCommentView();
}

void YMReplyInputView::layoutSubviews()
{
    UIView::layoutSubviews();
    separator_->setFrame(QRectF(0, 0, screenWidth(), 1));
    setBackgroundColor(Style::whiteColor());
    const QRectF text = textView_->frame();
    // The x and width go in first because placeTextField() reads them from the text view and gives
    // the same ones to the rounded field.
    textView_->setFrame(QRectF(5, text.y(), screenWidth() - 10, text.height()));
    placeTextField(frame().height());
    lblPlaceholder_->setFrame(QRectF(8, topGap_ + 2, 230, 20));
    lblPlaceholder_->setBackgroundColor(Style::clearColor());
}

QString YMReplyInputView::text() const { return textView_->text(); }

void YMReplyInputView::setText(const QString& text)
{
    textView_->setText(text);
    lblPlaceholder_->setHidden(!text.isEmpty());
    fitText();
}

void YMReplyInputView::setPlaceholder(const QString& text) { lblPlaceholder_->setText(text); }

void YMReplyInputView::fitText() { adjustTextInputHeightForText(textView_->text(), true); }

// Sets the bar's height for `text`, which may be a change not yet in the text view. The text is
// measured once on a single line and once wrapped to the text view's width less 16; equal heights
// mean that it fits on one line.
void YMReplyInputView::adjustTextInputHeightForText(const QString& text, bool animated)
{
    const QFont font = textView_->font();
    const double oneLine = std::floor(NSStringSize::sizeWithText(text, font).height());
    const QSizeF wrappedSize = NSStringSize::sizeWithText(text, font, textView_->frame().width() - 16);
    const double wrapped = std::floor(std::min(std::ceil(wrappedSize.height()), kWrapHeightBound));
    const auto resize = [this, oneLine, wrapped] {
        const double h = std::min(wrapped == oneLine ? inputHeightWithShadow_ : wrapped + 24, kMaxHeight);
        const QRectF now = frame();
        // The top moves up by the growth so that the bottom edge stays on the keyboard: going from
        // 44 to 60 takes y from 500 to 484. A shrinking bar has negative growth and moves down.
        const double growth = std::trunc(h - now.height());
        setFrame(QRectF(0, now.y() - growth, now.width(), h));
        inputBackgroundView_->setFrame(QRectF(0, 0, now.width(), h));
        placeTextField(h);
    };
    if (animated)
        UIView::animate(kResizeSeconds, resize);
    else
        resize();
}

void YMReplyInputView::placeTextField(double barHeight)
{
    const QRectF text = textView_->frame();
    const QRectF field(text.x(), topGap_, text.width(), barHeight - 18);
    textViewBackgroundView_->setFrame(field.adjusted(0, 0, 0, 3));
    // The text view's own insets take more than the rounded field's inside:
    // it stands taller than the field, centred in the bar, so that typed text
    // shows whole, as the placeholder does.
    const double needed = textView_->sizeThatFits(QSizeF(field.width(), 0)).height();
    // The text view gets the height it asks for, but not less than the field and not more than the
    // bar less 2. In a bar of 44 the range is 26 to 42; a wish for 34 is met and puts the view at
    // y 5.
    const double height = qBound(field.height(), needed, qMax(field.height(), barHeight - 2));
    textView_->setFrame(QRectF(field.x(), (barHeight - height) / 2, field.width(), height));
}

// --- Following the keyboard.

void YMReplyInputView::didMoveToSuperview()
{
    UIView::didMoveToSuperview();
    listenForKeyboardNotifications(superview() != nullptr);
    // The text view could not take the keyboard while the bar was off screen.
    if (superview() && following_ && !isHidden() && !textView_->isFirstResponder())
        textView_->becomeFirstResponder();
}

void YMReplyInputView::listenForKeyboardNotifications(bool listen)
{
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    // Removing first keeps a second call from registering the handlers twice, and is all that
    // happens when the bar leaves its superview.
    centre.removeObserver(this);
    if (!listen)
        return;
    centre.addObserver(this, QString::fromLatin1(Keyboard::kWillShowNotification),
                       [this](const Notification& n) { keyboardWillShow(n); });
    centre.addObserver(this, QString::fromLatin1(Keyboard::kWillHideNotification),
                       [this](const Notification& n) { keyboardWillHide(n); });
    centre.addObserver(this, QString::fromLatin1(Keyboard::kDidShowNotification),
                       [this](const Notification&) { keyboardDidShow(); });
}

void YMReplyInputView::updateKeyboardProperties(const Notification& notification)
{
    const QVariantMap& info = notification.userInfo;
    const QVariant duration = info.value(QString::fromLatin1(Keyboard::kAnimationDurationUserInfoKey));
    // A missing key gives an invalid QVariant, which does not convert, so the previous value
    // stays. Strings are refused although QVariant could convert them. The curve below follows the
    // same rule.
    if (duration.canConvert<double>() && duration.metaType().id() != QMetaType::QString)
        keyboardAnimationDuration_ = float(duration.toDouble());
    const QVariant curve = info.value(QString::fromLatin1(Keyboard::kAnimationCurveUserInfoKey));
    if (curve.canConvert<int>() && curve.metaType().id() != QMetaType::QString)
        keyboardAnimationCurve_ = curve.toInt();
    const QVariant end = info.value(QString::fromLatin1(Keyboard::kFrameEndUserInfoKey));
    if (end.metaType().id() == QMetaType::QRectF)
        keyboardHeight_ = end.toRectF().height();
}

// Only notes the values. The lift comes from the editing callback or from keyboardDidShow(), which
// repeats it with the height stored here.
void YMReplyInputView::keyboardWillShow(const Notification& notification)
{
    following_ = true;
    updateKeyboardProperties(notification);
}

void YMReplyInputView::keyboardDidShow()
{
    // The notification is not tied to this bar: another text input may have raised the keyboard,
    // and the bar must not move for that.
    if (textView_->isFirstResponder())
        beganEditing();
}

void YMReplyInputView::keyboardWillHide(const Notification& notification)
{
    updateKeyboardProperties(notification);
    // The keyboard went for another reason: the owner is not told.
    hideWithKeyboard();
}

void YMReplyInputView::beganEditing()
{
    if (!following_)
        return;
    // The transform is set outright, not added to the present one, so repeated calls do not lift
    // the bar twice. Until a notification brings a height, the lift is 216.
    const double lift = keyboardHeight_;
    // The animation options hold the curve from bit 16 upwards, hence the shift.
    UIView::animate(keyboardAnimationDuration_, 0, UIView::AnimationOptions(QFlag(keyboardAnimationCurve_ << 16)),
                    [this, lift] { setTransform(QTransform::fromTranslate(0, -lift)); });
    fitText();
}

void YMReplyInputView::endedEditing()
{
    if (following_) {
        UIView::animate(keyboardAnimationDuration_, 0, UIView::AnimationOptions(QFlag(keyboardAnimationCurve_ << 16)),
                        [this] { setTransform(QTransform()); });
        fitText();
    }
    showPlaceholderIfEmpty();
}

void YMReplyInputView::showPlaceholderIfEmpty() { lblPlaceholder_->setHidden(!textView_->text().isEmpty()); }

// --- Showing and dismissing.

void YMReplyInputView::showCommentView()
{
    setHidden(false);
    if (tapView_) {
        tapView_->setHidden(false);
        tapView_->setAlpha(kOverlayAlpha);
    }
    // Must be set before beganEditing(), which otherwise returns without lifting the bar.
    following_ = true;
    textView_->becomeFirstResponder();
    beganEditing();
}

void YMReplyInputView::hideWithKeyboard()
{
    // Runs while following_ may still be set, since only then does it lower the bar.
    endedEditing();
    setHidden(true);
    if (tapView_) {
        tapView_->setHidden(true);
        tapView_->setAlpha(1);
    }
    // Cleared before the keyboard is let go, so that an end-of-editing callback set off by the
    // next line finds it false and does not animate again.
    following_ = false;
    textView_->resignFirstResponder();
}

// The delegate comes last because it removes the bar in destorySelf(); nothing here may use the
// bar after that call.
void YMReplyInputView::disappear()
{
    hideWithKeyboard();
    if (InputDelegate* owner = delegate_.get())
        owner->destorySelf();
}

// Focus normally sits in the text view, not in the bar, so the request is passed on to it. False
// means that neither of them had focus.
bool YMReplyInputView::resignFirstResponder()
{
    if (isFirstResponder())
        return UIView::resignFirstResponder();
    if (textView_->isFirstResponder())
        return textView_->resignFirstResponder();
    return false;
}

void YMReplyInputView::returnButtonPressed() { sendButtonPressed(); }

void YMReplyInputView::sendButtonPressed()
{
    const QString typed = textView_->text();
    // An empty text neither sends nor closes the bar.
    if (typed.isEmpty())
        return;
    if (InputDelegate* owner = delegate_.get())
        owner->YMReplyInputWithReply(typed, replyTag_);
    disappear();
}

// --- Editing.

void YMReplyInputView::textViewDidBeginEditing(UITextView*) { beganEditing(); }

void YMReplyInputView::textViewDidEndEditing(UITextView*)
{
    endedEditing();
    // Cleared after endedEditing(), which needs the flag to lower the bar.
    following_ = false;
}

bool YMReplyInputView::textView(UITextView*, NSRange range, const QString& text)
{
    // Only a change that is exactly one newline counts as Return; a longer paste with newlines in
    // it goes in as text.
    if (text == QStringLiteral("\n")) {
        // Return on an empty bar does nothing: a send scheduled anyway would
        // take whatever is typed in the moment before it runs.
        if (!textView_->text().isEmpty()) {
            // The text view finishes refusing the newline before the bar goes.
            Dispatch::after(kSendDelayMs, this, [this] { returnButtonPressed(); });
        }
        return false;
    }
    const QString current = textView_->text();
    // Length after the change, in UTF-16 units: with 198 present, 3 selected and 10 pasted it is
    // 198 - 3 + 10 = 205, over the limit of 200.
    const qsizetype newLength = current.size() - range.length + text.size();
    if (newLength > kMaxLength) {
        HudToast::showError(kTooLong);
        // The change goes in where the user made it, cut to whole characters.
        QString changed = current;
        changed.replace(range.location, range.length, text);
        // The cursor belongs after the inserted text; takeCutText() pulls it back if the cut
        // removed that place. Returning false then stops the text view from applying the change a
        // second time.
        takeCutText(changed, range.location + int(text.size()));
        return false;
    }
    // Grows the bar together with the incoming text. Deletions wait for textViewDidChange(), which
    // fits the bar to the text as it then stands.
    if (!text.isEmpty()) {
        QString changed = current;
        changed.replace(range.location, range.length, text);
        adjustTextInputHeightForText(changed, true);
    }
    return true;
}

void YMReplyInputView::textViewDidChange(UITextView*)
{
    showPlaceholderIfEmpty();
    fitText();
    // While an input method composes, its marked text is part of the text:
    // the cut follows the commit.
    if (textView_->markedTextRange())
        return;
    const QString current = textView_->text();
    if (current.size() > kMaxLength) {
        HudToast::showError(kTooLong);
        takeCutText(current, textView_->selectedRange().location);
    }
}

void YMReplyInputView::takeCutText(const QString& text, int cursor)
{
    // Can keep fewer than 200 units: if a surrogate pair would straddle the limit, 199 remain, and
    // a cursor at 205 is clamped to 199.
    const QString kept = ZQLength::prefixWithinUnits(text, kMaxLength);
    textView_->setText(kept);
    textView_->setSelectedRange(NSRange{int(std::min<qsizetype>(cursor, kept.size())), 0});
    showPlaceholderIfEmpty();
    fitText();
}
