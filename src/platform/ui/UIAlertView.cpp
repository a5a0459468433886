/*
 * Lays out an alert box and translates the base class's events into delegate calls. The
 * constructor fixes the button indexes, and choosing a style creates the text fields. Showing goes
 * through the base's present, which calls back into buildContents to stack title, message, fields
 * and buttons from top to bottom and then centre the box. The box is rebuilt on each showing,
 * while the fields are kept so that their text can still be read through the alert.
 */
#include "ui/UIAlertView.h"

#include "ui/Keyboard.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UITextField.h"

namespace {

constexpr qreal kBoxWidth = 270;
constexpr qreal kPadding = 16;
constexpr qreal kTopMargin = 20;
constexpr qreal kTitleGap = 4;
constexpr qreal kFieldGap = 12;
constexpr qreal kFieldHeight = 28;
constexpr qreal kButtonHeight = 44;
constexpr qreal kHairline = 0.5;
constexpr qreal kCornerRadius = 7;
constexpr qreal kTitleFontSize = 17;
constexpr qreal kMessageFontSize = 13;
constexpr qreal kFieldFontSize = 13;
constexpr qreal kButtonFontSize = 17;

} // namespace

void UIAlertViewDelegate::alertView(UIAlertView*, int) {}
void UIAlertViewDelegate::willPresentAlertView(UIAlertView*) {}
void UIAlertViewDelegate::didPresentAlertView(UIAlertView*) {}
void UIAlertViewDelegate::alertViewWillDismiss(UIAlertView*, int) {}
void UIAlertViewDelegate::alertViewDidDismiss(UIAlertView*, int) {}

UIAlertView::UIAlertView(const QString& title, const QString& message, UIAlertViewDelegate* delegate,
                         const QString& cancelButtonTitle, const QStringList& otherButtonTitles)
    : UIAlertBase(title), message_(message)
{
    delegate_.set(delegate);
    // Added before the others so that it gets index 0. With a cancel title and one other title,
    // cancel is 0 and firstOtherIndex_ is 1; with an empty cancel title the first other button is
    // 0.
    if (!cancelButtonTitle.isEmpty()) cancelIndex_ = addButtonWithTitle(cancelButtonTitle);
    for (const QString& other : otherButtonTitles) {
        const int index = addButtonWithTitle(other);
        if (firstOtherIndex_ < 0) firstOtherIndex_ = index;
    }
}

UIAlertView::~UIAlertView() = default;

UIAlertView* UIAlertView::showWithTitle(const QString& title, const QString& message,
                                        const QString& cancelButtonTitle,
                                        const QStringList& otherButtonTitles, Completion completion)
{
    auto* alert = new UIAlertView(title, message, nullptr, cancelButtonTitle, otherButtonTitles);
    // The completion must be in place before show, because present calls into the presenter, which
    // can tap buttons through the UIPresentable interface.
    alert->setCompletion(std::move(completion));
    alert->show();
    return alert;
}

QString UIAlertView::message() const { return message_; }
void UIAlertView::setMessage(const QString& message) { message_ = message; }
UIAlertViewDelegate* UIAlertView::delegate() const { return delegate_.get(); }
void UIAlertView::setDelegate(UIAlertViewDelegate* delegate) { delegate_.set(delegate); }

int UIAlertView::firstOtherButtonIndex() const
{
    if (firstOtherIndex_ >= 0) return firstOtherIndex_;
    // Covers buttons added after construction. An alert built with only a cancel button at 0 and
    // then given another answers 1 here.
    for (int i = 0; i < buttons_.size(); ++i)
        if (i != cancelIndex_) return i;
    return -1;
}

UIAlertView::Style UIAlertView::alertViewStyle() const { return style_; }

void UIAlertView::setAlertViewStyle(Style style)
{
    style_ = style;
    // Replaces the fields even if the style is unchanged: typed text is lost and pointers from
    // textFieldAtIndex become invalid. Set the style before configuring the fields, and before
    // show, since only buildContents places them in the box.
    makeTextFields();
}

void UIAlertView::makeTextFields()
{
    qDeleteAll(fields_);
    fields_.clear();
    int count = 0;
    switch (style_) {
    case Style::Default: count = 0; break;
    case Style::SecureTextInput:
    case Style::PlainTextInput: count = 1; break;
    case Style::LoginAndPasswordInput: count = 2; break;
    }
    for (int i = 0; i < count; ++i) {
        auto* field = new UITextField(this);
        field->setKeptByOwner(true);
        // Until buildContents gives it a frame, the field is a direct child of the alert and must
        // not appear.
        field->setHidden(true);
        field->setBorderStyle(UITextField::BorderStyle::RoundedRect);
        field->setFont(::Style::systemFont(kFieldFontSize));
        // In the login style only the second field hides its input; the first holds the account
        // name in plain text.
        const bool secret = style_ == Style::SecureTextInput || (style_ == Style::LoginAndPasswordInput && i == 1);
        field->setSecureTextEntry(secret);
        fields_.append(field);
    }
}

UITextField* UIAlertView::textFieldAtIndex(int index) const
{
    return index >= 0 && index < fields_.size() ? fields_.at(index) : nullptr;
}

void UIAlertView::show() { present(); }

UIPresentable::Kind UIAlertView::presentationKind() const { return Kind::Alert; }
QString UIAlertView::presentedMessage() const { return message_; }

void UIAlertView::notifyWillPresent()
{
    if (delegate_) delegate_->willPresentAlertView(this);
}

void UIAlertView::notifyDidPresent()
{
    // Focus is taken before the delegate is told, so a didPresentAlertView handler can still move
    // it to another field.
    if (!fields_.isEmpty()) fields_.first()->becomeFirstResponder();
    if (delegate_) delegate_->didPresentAlertView(this);
}

void UIAlertView::notifyClicked(int index)
{
    if (delegate_) delegate_->alertView(this, index);
}

void UIAlertView::notifyWillDismiss(int index)
{
    if (delegate_) delegate_->alertViewWillDismiss(this, index);
}

void UIAlertView::notifyDidDismiss(int index)
{
    if (delegate_) delegate_->alertViewDidDismiss(this, index);
}

void UIAlertView::buildContents()
{
    // The fields outlive a rebuilt box: they belong to the alert.
    for (UITextField* field : fields_) addSubview(field);
    // Deleting the box destroys its child views, old labels and buttons included, which is why the
    // fields are moved out first. On the first showing box_ is null and the delete does nothing.
    delete box_;
    box_ = new UIView(this);
    box_->setBackgroundColor(::Style::whiteColor());
    box_->setCornerRadius(kCornerRadius);
    box_->setClipsToBounds(true);

    // 270 less 16 on either side leaves 238 for text and fields.
    const qreal inner = kBoxWidth - 2 * kPadding;
    qreal y = kTopMargin;
    const qreal titleHeight = addTextLabel(title(), ::Style::boldSystemFont(kTitleFontSize),
                                           ::Style::blackColor(), kPadding, y, inner, box_);
    y += titleHeight;
    // The gap belongs between two texts, so it is left out when either the title or the message is
    // empty.
    if (titleHeight > 0 && !message_.isEmpty()) y += kTitleGap;
    y += addTextLabel(message_, ::Style::systemFont(kMessageFontSize), ::Style::blackColor(), kPadding,
                      y, inner, box_);
    // One gap precedes the whole group and the fields touch each other: two fields add 12 + 2 * 28
    // = 68 to the height.
    if (!fields_.isEmpty()) y += kFieldGap;
    for (UITextField* field : fields_) {
        box_->addSubview(field);
        field->setFrame(QRectF(kPadding, y, inner, kFieldHeight));
        field->setHidden(false);
        y += kFieldHeight;
    }
    y += kTopMargin;

    // Two buttons side by side, otherwise stacked with cancel last.
    const int count = int(buttons_.size());
    const QColor tint = ::Style::systemTintColor();
    const auto fontFor = [this](int index) {
        return index == cancelIndex_ ? ::Style::boldSystemFont(kButtonFontSize)
                                     : ::Style::systemFont(kButtonFontSize);
    };
    // Each button is 135 wide and placed by index, button 0 at x 0 and button 1 at x 135, so
    // cancel is on the left when it has index 0.
    if (count == 2) {
        addSeparator(QRectF(0, y, kBoxWidth, kHairline), box_);
        for (int i = 0; i < 2; ++i) {
            UIButton* b = makeButton(i, fontFor(i), tint, box_);
            b->setFrame(QRectF(i * kBoxWidth / 2, y + kHairline, kBoxWidth / 2, kButtonHeight));
        }
        // Added after both buttons so that it lies above them, and made 44.5 high to meet the
        // horizontal line.
        addSeparator(QRectF(kBoxWidth / 2, y, kHairline, kButtonHeight + kHairline), box_);
        y += kButtonHeight + kHairline;
    } else {
        // Holds button indexes in display order. Three buttons with cancel at 0 become 1, 2, 0,
        // and each row adds 44.5, or 133.5 in all.
        QList<int> order;
        for (int i = 0; i < count; ++i)
            if (i != cancelIndex_) order.append(i);
        if (cancelIndex_ >= 0) order.append(cancelIndex_);
        for (int index : order) {
            addSeparator(QRectF(0, y, kBoxWidth, kHairline), box_);
            UIButton* b = makeButton(index, fontFor(index), tint, box_);
            b->setFrame(QRectF(0, y + kHairline, kBoxWidth, kButtonHeight));
            y += kButtonHeight + kHairline;
        }
        // Without a button row the bottom margin shrinks from 20 to 10.
        if (count == 0) y -= kTopMargin / 2;
    }
    box_->setFrame(QRectF(0, 0, kBoxWidth, y));
    // Comes last because centring moves the box but keeps the size just computed.
    centreBox();
}

void UIAlertView::centreBox()
{
    // An alert with text fields sits above the keyboard they raise.
    const QRectF area = fields_.isEmpty()
                            ? bounds()
                            : QRectF(0, 0, bounds().width(), Keyboard::shownFrame().top());
    QRectF f = box_->frame();
    f.moveCenter(area.center());
    // Rounds the origin to whole points, as centring can give halves: in an area 375 wide, the 270
    // box would start at 52.5 and is put at 53.
    box_->setFrame(QRectF(qRound(f.x()), qRound(f.y()), f.width(), f.height()));
}
