/*
 * Provides a search bar: a text field with a magnifier icon and a cancel button that slides in
 * from the right edge, both children of one content view that fills the bar. The field's editing
 * events reach the bar's delegate through a small adapter object, while text changes and cancel
 * taps arrive through control targets; each looks the delegate up at the moment of the event, so
 * it may be set, changed or absent at any time. Text, keyboard and first-responder calls are
 * passed straight to the field, which holds that state. Placement is computed in one function
 * shared by construction, layout and the cancel button's animation.
 */
#include "ui/UISearchBar.h"

#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QPainter>

namespace {

// Used at both outer edges and again as the gap between the field and a shown cancel button.
constexpr double kMargin = 8;
constexpr double kFieldHeight = 28;
constexpr double kFieldFontSize = 14;
constexpr double kFieldCornerRadius = 5;
constexpr double kCancelFontSize = 17;
constexpr double kIconSide = 26;
constexpr double kShowCancelSeconds = 0.25;

// The default tint shared by bars created after it is set. A default-constructed QColor is
// invalid, which here means that no default was chosen.
QColor& appearanceTint()
{
    static QColor tint;
    return tint;
}

// The magnifying glass left of the search text.
UIImage magnifierImage()
{
    return UIImage::render(QSizeF(kIconSide, kIconSide), 2, [](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Style::grayColor(), 1.4, Qt::SolidLine, Qt::RoundCap));
        // The ring's edge lies at about 15.2 on the diagonal (12 + 4.5 × 0.707), so the handle,
        // starting at 15.3, just touches it.
        painter.drawEllipse(QPointF(12, 12), 4.5, 4.5);
        painter.drawLine(QPointF(15.3, 15.3), QPointF(19, 19));
    });
}

} // namespace

// The field's delegate: turns its editing into the bar's delegate calls.
class SearchFieldDelegate final : public UITextFieldDelegate {
public:
    explicit SearchFieldDelegate(UISearchBar* bar) : bar_(bar) {}

    bool textFieldShouldBeginEditing(UITextField*) override
    {
        // Without a delegate the answer is yes, the same as the delegate's own default.
        UISearchBarDelegate* d = bar_->delegate_.get();
        return !d || d->searchBarShouldBeginEditing(bar_);
    }
    void textFieldDidBeginEditing(UITextField*) override
    {
        if (UISearchBarDelegate* d = bar_->delegate_.get()) d->searchBarTextDidBeginEditing(bar_);
    }
    bool textFieldShouldEndEditing(UITextField*) override
    {
        UISearchBarDelegate* d = bar_->delegate_.get();
        return !d || d->searchBarShouldEndEditing(bar_);
    }
    void textFieldDidEndEditing(UITextField*) override
    {
        if (UISearchBarDelegate* d = bar_->delegate_.get()) d->searchBarTextDidEndEditing(bar_);
    }
    bool textFieldShouldReturn(UITextField*) override
    {
        if (UISearchBarDelegate* d = bar_->delegate_.get()) d->searchBarSearchButtonClicked(bar_);
        // The answer is false with or without a delegate. Nothing here ends editing, so a delegate
        // that wants the keyboard gone after a search has to resign the bar itself.
        return false;
    }

private:
    // Not owned. The bar owns this adapter and detaches it from the field before either goes away.
    UISearchBar* bar_;
};

// --- Delegate defaults.
bool UISearchBarDelegate::searchBarShouldBeginEditing(UISearchBar*) { return true; }
void UISearchBarDelegate::searchBarTextDidBeginEditing(UISearchBar*) {}
bool UISearchBarDelegate::searchBarShouldEndEditing(UISearchBar*) { return true; }
void UISearchBarDelegate::searchBarTextDidEndEditing(UISearchBar*) {}
void UISearchBarDelegate::textDidChange(UISearchBar*, const QString&) {}
void UISearchBarDelegate::searchBarSearchButtonClicked(UISearchBar*) {}
void UISearchBarDelegate::searchBarCancelButtonClicked(UISearchBar*) {}

// --- The bar.
UISearchBar::UISearchBar(QWidget* parent) : UIView(QRectF(0, 0, Style::kScreenWidth, kDefaultHeight), parent)
{
    init();
}

UISearchBar::UISearchBar(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    init();
}

UISearchBar::~UISearchBar()
{
    // The field may still report the end of editing while it goes: it goes
    // while the bar and the object it reports through are whole.
    field_->setDelegate(nullptr);
    // Deleted by hand because Qt would otherwise destroy it with the content view in the base
    // class destructor, after the bar's own members are gone. A deleted child leaves its parent's
    // list, so it is not deleted twice.
    delete field_;
    field_ = nullptr;
}

void UISearchBar::init()
{
    // Read once, at construction: bars that already exist keep their tint when the default changes
    // later.
    if (appearanceTint().isValid()) setTintColor(appearanceTint());
    fieldDelegate_ = std::make_unique<SearchFieldDelegate>(this);

    content_ = new UIView(QRectF(QPointF(0, 0), bounds().size()), this);
    field_ = new UITextField(content_);
    field_->setBackgroundColor(Style::whiteColor());
    field_->setCornerRadius(kFieldCornerRadius);
    field_->setClipsToBounds(true);
    field_->setFont(Style::systemFont(kFieldFontSize));
    field_->setReturnKeyType(UITextField::ReturnKeyType::Search);
    auto* icon = new UIImageView(magnifierImage());
    icon->setContentMode(UIView::ContentMode::Center);
    field_->setLeftView(icon);
    field_->setLeftViewMode(UITextField::ViewMode::Always);
    field_->setDelegate(fieldDelegate_.get());
    field_->addTarget(this, [this] {
        if (UISearchBarDelegate* d = delegate_.get()) d->textDidChange(this, field_->text());
    }, UIControl::EditingChanged);

    cancel_ = new UIButton(UIButton::ButtonType::System, content_);
    cancel_->setTitle(QStringLiteral("取消"));
    cancel_->titleLabel()->setFont(Style::systemFont(kCancelFontSize));
    cancel_->addTarget(this, [this] {
        if (UISearchBarDelegate* d = delegate_.get()) d->searchBarCancelButtonClicked(this);
    }, UIControl::TouchUpInside);
    cancel_->setHidden(true);
    // Comes last because it uses the content view, the field and the button, which must exist by
    // then.
    placeSubviews();
}

UISearchBarDelegate* UISearchBar::delegate() const
{
    return delegate_.get();
}

void UISearchBar::setDelegate(UISearchBarDelegate* delegate)
{
    delegate_.set(delegate);
}

QString UISearchBar::text() const
{
    return field_->text();
}

void UISearchBar::setText(const QString& text)
{
    field_->setText(text);
}

QString UISearchBar::placeholder() const
{
    return field_->placeholder();
}

void UISearchBar::setPlaceholder(const QString& placeholder)
{
    field_->setPlaceholder(placeholder);
}

bool UISearchBar::showsCancelButton() const
{
    return showsCancel_;
}

void UISearchBar::setShowsCancelButton(bool shows, bool animated)
{
    if (shows == showsCancel_) return;
    showsCancel_ = shows;
    // Unhidden before the move so that the slide in can be seen; when hiding, the button stays
    // visible until the slide out has ended.
    if (shows) cancel_->setHidden(false);
    if (!animated) {
        placeSubviews();
        cancel_->setHidden(!shows);
        return;
    }
    // The bar may be destroyed before the animation ends, so the completion checks a guarded
    // pointer. It also reads the current flag instead of the captured argument: if the button is
    // hidden and shown again within 0.25 s, the first completion finds the flag true and leaves
    // the button visible.
    QPointer<UISearchBar> self(this);
    UIView::animate(kShowCancelSeconds, [this] { placeSubviews(); }, [self](bool) {
        if (self) self->cancel_->setHidden(!self->showsCancel_);
    });
}

UIButton* UISearchBar::cancelButton() const
{
    return cancel_;
}

UITextField* UISearchBar::searchField() const
{
    return field_;
}

UITextField::KeyboardType UISearchBar::keyboardType() const
{
    return field_->keyboardType();
}

void UISearchBar::setKeyboardType(UITextField::KeyboardType type)
{
    field_->setKeyboardType(type);
}

UITextField::ReturnKeyType UISearchBar::returnKeyType() const
{
    return field_->returnKeyType();
}

void UISearchBar::setReturnKeyType(UITextField::ReturnKeyType type)
{
    field_->setReturnKeyType(type);
}

UIImage UISearchBar::backgroundImage() const
{
    return backgroundImage_;
}

void UISearchBar::setBackgroundImage(const UIImage& image)
{
    backgroundImage_ = image;
    update();
}

QColor UISearchBar::barTintColor() const
{
    return barTint_;
}

void UISearchBar::setBarTintColor(const QColor& color)
{
    barTint_ = color;
    update();
}

void UISearchBar::setAppearanceTintColor(const QColor& color)
{
    // An invalid colour removes the default again.
    appearanceTint() = color;
}

QColor UISearchBar::appearanceTintColor()
{
    return appearanceTint();
}

bool UISearchBar::canBecomeFirstResponder() const
{
    // The responder calls go to the field, so the bar counts as first responder exactly while its
    // field does.
    return field_->canBecomeFirstResponder();
}

bool UISearchBar::becomeFirstResponder()
{
    return field_->becomeFirstResponder();
}

bool UISearchBar::resignFirstResponder()
{
    return field_->resignFirstResponder();
}

bool UISearchBar::isFirstResponder() const
{
    return field_->isFirstResponder();
}

void UISearchBar::layoutSubviews()
{
    UIView::layoutSubviews();
    placeSubviews();
}

// Works from the current bounds and the cancel flag alone, so it can be repeated freely. With a
// bar 320 wide and a button 34 wide, the shown state gives a field from 8 to 270 (320 - 16 - 42 =
// 262) and the button at 278; the hidden state gives a field 304 wide and the button at 320.
void UISearchBar::placeSubviews()
{
    const QSizeF size = bounds().size();
    content_->setFrame(QRectF(QPointF(0, 0), size));
    const QSizeF cancelSize = cancel_->sizeThatFits(size);
    const double cancelWidth = cancelSize.width();
    const double fieldWidth = size.width() - 2 * kMargin - (showsCancel_ ? cancelWidth + kMargin : 0);
    // In a bar too narrow for the margins and the button the width would turn negative; it stops
    // at zero.
    field_->setFrame(QRectF(kMargin, (size.height() - kFieldHeight) / 2, qMax(0.0, fieldWidth), kFieldHeight));
    // While not shown, the button keeps its full width just beyond the right edge, which is where
    // the animation slides it from and to.
    const double cancelX = showsCancel_ ? size.width() - kMargin - cancelWidth : size.width();
    cancel_->setFrame(QRectF(cancelX, 0, cancelWidth, size.height()));
    // The left view can be replaced or removed through the exposed field, hence the check.
    if (UIView* icon = field_->leftView()) icon->setFrame(QRectF(0, 0, kIconSide, kFieldHeight));
}

QSizeF UISearchBar::sizeThatFits(const QSizeF& size) const
{
    // The proposed height is ignored, and a width of zero or less falls back to the screen width:
    // 200 × 100 gives 200 by the default height.
    return QSizeF(size.width() > 0 ? size.width() : Style::kScreenWidth, kDefaultHeight);
}

void UISearchBar::drawRect(QPainter& painter, const QRectF&)
{
    const QRectF whole(QPointF(0, 0), bounds().size());
    // The first match wins: image, then bar tint, then the grouped-table colour. The tint is not
    // painted beneath an image, even a translucent one.
    if (!backgroundImage_.isNull()) {
        backgroundImage_.draw(painter, whole);
    } else if (barTint_.isValid()) {
        painter.fillRect(whole, barTint_);
    } else if (!backgroundColor().isValid() || backgroundColor().alpha() == 0) {
        // Painted only when the view's own background colour is unset or fully transparent, so
        // that a colour set on the view is not covered.
        painter.fillRect(whole, Style::groupTableViewBackgroundColor());
    }
}
