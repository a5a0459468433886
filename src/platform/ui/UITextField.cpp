/*
 * Puts a child QLineEdit inside a drawn control and turns its signals and events into delegate
 * questions, control events and notices. The inner editor reports composition, the return key and
 * focus to the field, while text edits arrive through textEdited and go to editorEdited().
 * Beginning and ending an edit go through startEditing and finishEditing, each given one callback
 * that asks the delegate and one that does the field's own work. Delegates and actions may delete
 * the field, which is why several methods hold a QPointer guard.
 */
#include "ui/UITextField.h"

#include "ui/Keyboard.h"
#include "ui/Style.h"
#include "ui/TextMeasure.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

constexpr qreal kDefaultFontSize = 17;
constexpr qreal kBorderPadding = 7;       // text inset of the drawn border styles

// The font the editor shows. Secret text is bullets, and the Chinese faces
// draw a bullet full width (spaced-out dots), so a Latin face comes first
// while bullets show (the placeholder keeps the field's font).
QFont editorFont(const QFont& font, bool bullets)
{
    if (!bullets)
        return font;
    QFont shown = font;
    QStringList families = font.families();
    // The change is made on a copy, so font_ keeps the families the caller chose and font() still
    // returns them.
    families.prepend(QStringLiteral("DejaVu Sans"));
    shown.setFamilies(families);
    return shown;
}
constexpr qreal kRoundedRadius = 5;
constexpr qreal kDefaultHeight = 30;

Qt::Alignment qtAlignment(NSTextAlignment alignment)
{
    switch (alignment) {
    case NSTextAlignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case NSTextAlignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    // Left and any alignment without a case of its own end up here.
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

bool UITextFieldDelegate::textFieldShouldBeginEditing(UITextField*) { return true; }
void UITextFieldDelegate::textFieldDidBeginEditing(UITextField*) {}
bool UITextFieldDelegate::textFieldShouldEndEditing(UITextField*) { return true; }
void UITextFieldDelegate::textFieldDidEndEditing(UITextField*) {}
bool UITextFieldDelegate::textField(UITextField*, NSRange, const QString&) { return true; }
bool UITextFieldDelegate::textFieldShouldReturn(UITextField*) { return true; }

// The line editor inside a text field: reports the input method's
// composition, the return key and the focus to the field.
class FieldEditor final : public QLineEdit {
public:
    explicit FieldEditor(UITextField* field) : QLineEdit(field), field_(field) {}

protected:
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        // The base handler can emit textEdited for committed text, which runs field code before
        // the composition is reported. The guard covers the field being deleted meanwhile.
        QPointer<UITextField> guard(field_);
        QLineEdit::inputMethodEvent(event);
        if (guard) field_->editorPreeditChanged(event->preeditString());
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Both return keys stop here and do not reach QLineEdit, so its returnPressed signal plays
        // no part; handleReturn() decides what happens.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            field_->handleReturn();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // The base class places the cursor under the press, so it has to run before end(false)
        // moves it to the end without selecting.
        QLineEdit::mousePressEvent(event);
        // The tap that opens the field puts the cursor at the end of its
        // text, as the phone does; later taps place it where they land.
        if (openingPress_) {
            openingPress_ = false;
            end(false);
        }
    }

    void focusInEvent(QFocusEvent* event) override
    {
        // Read before editorFocused() runs, so that comparing it with isEditing() afterwards tells
        // whether this focus opened the field or it was already being edited.
        const bool wasEditing = field_->isEditing();
        QPointer<UITextField> guard(field_);
        QLineEdit::focusInEvent(event);
        field_->editorFocused(field_, this, event->reason());
        // The focus comes before the press that gave it.
        openingPress_ = guard && !wasEditing && field_->isEditing() && event->reason() == Qt::MouseFocusReason;
    }

private:
    // A plain pointer is enough because the editor is a child widget of the field and is destroyed
    // with it.
    UITextField* field_;
    // Set when a mouse focus began the edit, and used up by the press that follows.
    bool openingPress_ = false;
};

UITextField::UITextField(QWidget* parent) : UIControl(parent) { init(); }

UITextField::UITextField(const QRectF& frame, QWidget* parent) : UIControl(frame, parent) { init(); }

UITextField::~UITextField()
{
    // Called while the field's own members still exist, before the base class destructors run.
    abandonEditing(this);
}

void UITextField::init()
{
    font_ = Style::systemFont(kDefaultFontSize);
    textColor_ = Style::blackColor();
    editor_ = new FieldEditor(this);
    editor_->setFrame(false);
    // ClickFocus leaves the field out of Tab key navigation.
    editor_->setFocusPolicy(Qt::ClickFocus);
    // Secret text shows as small bullets, as on the phone.
    editor_->setStyleSheet(QStringLiteral(
        "QLineEdit { lineedit-password-character: 8226; background: transparent; border: none; padding: 0; }"));
    editor_->setAttribute(Qt::WA_MacShowFocusRect, false);
    editor_->setContextMenuPolicy(Qt::NoContextMenu);
    editor_->setFont(editorFont(font_, secure_ && !editor_->text().isEmpty()));
    editor_->setAlignment(qtAlignment(alignment_));
    editor_->setAutoFillBackground(false);
    editor_->show();
    applyPalette();
    // QLineEdit emits textEdited for typing, insert() and backspace(), but not for setText(). Text
    // set by code therefore does not reach editorEdited() this way.
    connect(editor_, &QLineEdit::textEdited, this, [this] { editorEdited(); });
    // Unlike textEdited, this also fires for setText(). A secure field thus swaps fonts whenever
    // its text becomes empty or stops being so, and the placeholder gets the field's own font.
    connect(editor_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (secure_)
            editor_->setFont(editorFont(font_, !text.isEmpty()));
    });
    setNeedsLayout();
}

void UITextField::applyPalette()
{
    QPalette palette = editor_->palette();
    // Transparent Base and Window let the background and border painted by drawRect() show through
    // the editor.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Active, QPalette::Text, textColor_);
    // Active and Inactive share one color, so the text does not change its look when the window
    // loses focus.
    palette.setColor(QPalette::Inactive, QPalette::Text, textColor_);
    palette.setColor(QPalette::Disabled, QPalette::Text, Style::grayColor());
    palette.setColor(QPalette::PlaceholderText, Style::placeholderColor());
    palette.setColor(QPalette::Highlight, Style::systemTintColor().lighter(160));
    palette.setColor(QPalette::HighlightedText, textColor_);
    editor_->setPalette(palette);
}

QString UITextField::text() const { return composedText(); }

void UITextField::setText(const QString& text)
{
    // The core is told before the editor's content changes and its signals run.
    textSetByCode(text);
    editor_->setText(text);
    // A field not being edited shows the start of a long text, as the phone does.
    if (!isEditing())
        editor_->setCursorPosition(0);
}

QString UITextField::placeholder() const { return editor_->placeholderText(); }
void UITextField::setPlaceholder(const QString& placeholder) { editor_->setPlaceholderText(placeholder); }
QFont UITextField::font() const { return font_; }

void UITextField::setFont(const QFont& font)
{
    font_ = font;
    // The same test as in the textChanged handler: bullets are on show when entry is secure and
    // there is some text.
    editor_->setFont(editorFont(font_, secure_ && !editor_->text().isEmpty()));
}

QColor UITextField::textColor() const { return textColor_; }

void UITextField::setTextColor(const QColor& color)
{
    textColor_ = color;
    applyPalette();
}

NSTextAlignment UITextField::textAlignment() const { return alignment_; }

void UITextField::setTextAlignment(NSTextAlignment alignment)
{
    alignment_ = alignment;
    editor_->setAlignment(qtAlignment(alignment));
}

UITextField::BorderStyle UITextField::borderStyle() const { return borderStyle_; }

void UITextField::setBorderStyle(BorderStyle style)
{
    borderStyle_ = style;
    // The style decides the text inset, 0 for None and 7 for the others, so the editor must be
    // placed again as well as the border repainted.
    setNeedsLayout();
    update();
}

UIImage UITextField::background() const { return background_; }

void UITextField::setBackground(const UIImage& image)
{
    background_ = image;
    update();
}

UIView* UITextField::leftView() const { return leftView_; }

void UITextField::setLeftView(UIView* view)
{
    // Setting the same view again would otherwise take it out of the field and add it back.
    if (view == leftView_) return;
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = view;
    if (view) addSubview(view);
    // The new view takes its visibility from the mode. With the default, Never, it stays hidden
    // until setLeftViewMode() is called with another mode.
    updateLeftView();
}

UITextField::ViewMode UITextField::leftViewMode() const { return leftViewMode_; }

void UITextField::setLeftViewMode(ViewMode mode)
{
    leftViewMode_ = mode;
    updateLeftView();
}

void UITextField::updateLeftView()
{
    if (leftView_) {
        bool shown = false;
        switch (leftViewMode_) {
        case ViewMode::Never: shown = false; break;
        case ViewMode::Always: shown = true; break;
        case ViewMode::WhileEditing: shown = isEditing(); break;
        case ViewMode::UnlessEditing: shown = !isEditing(); break;
        }
        leftView_->setHidden(!shown);
    }
    // Requested even without a left view, because removing one gives its space back to the text.
    setNeedsLayout();
}

bool UITextField::isSecureTextEntry() const { return secure_; }

void UITextField::setSecureTextEntry(bool secure)
{
    secure_ = secure;
    editor_->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    // Changing the echo mode alone emits no textChanged, so the font is chosen again here.
    editor_->setFont(editorFont(font_, secure_ && !editor_->text().isEmpty()));
    // Must follow setEchoMode(), which alters the editor's input hints itself; this writes the
    // full set for the keyboard type and secure flag.
    applyInputHints();
}

UITextField::KeyboardType UITextField::keyboardType() const { return keyboardType_; }

void UITextField::setKeyboardType(KeyboardType type)
{
    keyboardType_ = type;
    applyInputHints();
}

// Maps a type to one base hint and then adds the secure ones: NumberPad with secure gives digits
// only plus hidden, sensitive and no prediction. Types without a case, such as
// NumbersAndPunctuation, start from no hints. Text views use this too.
Qt::InputMethodHints UITextField::inputMethodHints(KeyboardType type, bool secure)
{
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (type) {
    case KeyboardType::NumberPad: hints = Qt::ImhDigitsOnly; break;
    case KeyboardType::DecimalPad: hints = Qt::ImhFormattedNumbersOnly; break;
    case KeyboardType::PhonePad: hints = Qt::ImhDialableCharactersOnly; break;
    case KeyboardType::EmailAddress: hints = Qt::ImhEmailCharactersOnly; break;
    case KeyboardType::URL: hints = Qt::ImhUrlCharactersOnly; break;
    case KeyboardType::ASCIICapable: hints = Qt::ImhPreferLatin; break;
    default: break;
    }
    if (secure) hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    return hints;
}

void UITextField::applyInputHints()
{
    editor_->setInputMethodHints(inputMethodHints(keyboardType_, secure_));
}

UITextField::ReturnKeyType UITextField::returnKeyType() const { return returnKeyType_; }
void UITextField::setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

UITextFieldDelegate* UITextField::delegate() const { return delegate_.get(); }
void UITextField::setDelegate(UITextFieldDelegate* delegate) { delegate_.set(delegate); }

bool UITextField::isEditing() const { return isEditingText(); }

QString UITextField::primaryLanguage() const { return Keyboard::sharedKeyboard().primaryLanguage(); }

void UITextField::insertText(const QString& text)
{
    // insert() emits textEdited, so this text takes the same path through editorEdited() as typed
    // text.
    editor_->insert(text);
}

void UITextField::deleteBackward()
{
    editor_->backspace();
}

QWidget* UITextField::editorWidget() const { return editor_; }

bool UITextField::canBecomeFirstResponder() const { return isEnabled() && !isHidden(); }

bool UITextField::becomeFirstResponder()
{
    // The first callback gives permission, and a field without a delegate counts as a yes. The
    // second does the work of an edit that has begun.
    const bool began = startEditing(
        this, editor_,
        [this] { return !delegate_ || delegate_->textFieldShouldBeginEditing(this); },
        [this] {
            // The WhileEditing and UnlessEditing modes depend on the editing state, so visibility
            // and layout are worked out again.
            updateLeftView();
            // Typing goes on at the end of what is there.
            editor_->end(false);
            // The delegate may delete the field, in which case the control event must not be sent.
            QPointer<UITextField> guard(this);
            if (delegate_) delegate_->textFieldDidBeginEditing(this);
            if (guard) sendActionsForControlEvents(EditingDidBegin);
        },
        kTextDidBeginEditingNotification);
    return began;
}

bool UITextField::resignFirstResponder()
{
    // Mirrors becomeFirstResponder(): a delegate can refuse, and no delegate means yes.
    return finishEditing(
        this, editor_, [this] { return !delegate_ || delegate_->textFieldShouldEndEditing(this); },
        [this] {
            updateLeftView();
            // Back to the start of the text, which is what a field at rest shows.
            editor_->deselect();
            editor_->setCursorPosition(0);
            QPointer<UITextField> guard(this);
            if (delegate_) delegate_->textFieldDidEndEditing(this);
            if (guard) sendActionsForControlEvents(EditingDidEnd);
        },
        kTextDidEndEditingNotification);
}

bool UITextField::isFirstResponder() const { return isEditingText(); }

// Asks the delegate, then ends the edit if an action is registered for EditingDidEndOnExit.
// Without such an action, a yes from the delegate leaves the field in editing. The guard is tested
// twice because both the delegate and the action can delete the field.
void UITextField::handleReturn()
{
    QPointer<UITextField> guard(this);
    const bool ok = !delegate_ || delegate_->textFieldShouldReturn(this);
    if (!guard || !ok) return;
    if (hasActions(EditingDidEndOnExit)) {
        sendActionsForControlEvents(EditingDidEndOnExit);
        if (guard) resignFirstResponder();
    }
}

QString UITextField::editorText() const { return editor_->text(); }
int UITextField::editorCursor() const { return editor_->cursorPosition(); }

void UITextField::restoreEditor(const QString& text, int cursor)
{
    // setText() does not emit textEdited, so restoring does not count as another user edit. It
    // also moves the cursor to the end, which is why the position is set afterwards.
    editor_->setText(text);
    editor_->setCursorPosition(cursor);
}

bool UITextField::shouldChangeText(NSRange range, const QString& text)
{
    return !delegate_ || delegate_->textField(this, range, text);
}

void UITextField::didChangeByUser()
{
    // Actions run first and may delete the field; the notice, which passes the field along, is
    // then skipped.
    QPointer<UITextField> guard(this);
    sendActionsForControlEvents(EditingChanged);
    if (guard) postNotice(kTextDidChangeNotification, this);
}

QRectF UITextField::borderRectForBounds(const QRectF& bounds) const { return bounds; }

QRectF UITextField::leftViewRectForBounds(const QRectF& bounds) const
{
    if (!leftView_) return {};
    const QSizeF size = leftView_->frame().size();
    // Keeps the view's own size, against the left edge and centered in height: a view 16 high in
    // bounds 30 high sits 7 below the top.
    return QRectF(bounds.left(), bounds.top() + (bounds.height() - size.height()) / 2, size.width(),
                  size.height());
}

QRectF UITextField::textRectForBounds(const QRectF& bounds) const
{
    QRectF r = bounds;
    const qreal pad = borderStyle_ == BorderStyle::None ? 0 : kBorderPadding;
    r.adjust(pad, 0, -pad, 0);
    // The text starts after the padding or the left view, whichever reaches further. With a
    // border, a view 30 wide moves the start to 30, while one 5 wide leaves it at 7.
    if (leftView_ && !leftView_->isHidden()) r.setLeft(qMax(r.left(), leftViewRectForBounds(bounds).right()));
    return r;
}

void UITextField::layoutSubviews()
{
    if (leftView_ && !leftView_->isHidden()) leftView_->setFrame(leftViewRectForBounds(bounds()));
    const QRectF r = textRectForBounds(bounds());
    // Sizes are held at 0 or more: a bordered field 10 wide has 10 - 14 = -4 left for its text.
    editor_->setGeometry(QRect(qRound(r.x()), qRound(r.y()), qMax(0, qRound(r.width())),
                               qMax(0, qRound(r.height()))));
    UIControl::layoutSubviews();
}

QSizeF UITextField::sizeThatFits(const QSizeF& size) const
{
    // The offered width is returned unchanged. The height is the line height rounded up, but at
    // least 30, so a line of 34.2 gives 35.
    return QSizeF(size.width(), qMax(kDefaultHeight, std::ceil(TextMeasure::lineHeight(font_))));
}

void UITextField::touchesEnded(const UITouch& touch)
{
    UIControl::touchesEnded(touch);
    // The padding beside the editor belongs to the field, so a touch ending there has to start
    // editing too. Lifting the finger outside the field does not.
    if (isEnabled() && pointInside(touch.locationInView(this))) becomeFirstResponder();
}

void UITextField::stateDidChange()
{
    editor_->setEnabled(isEnabled());
    // Disabling ends a running edit by the usual route, delegate question included.
    if (!isEnabled() && isEditing()) resignFirstResponder();
}

void UITextField::drawRect(QPainter& painter, const QRectF& rect)
{
    Q_UNUSED(rect)
    const QRectF b = borderRectForBounds(bounds());
    // Drawn before the border, so the white fill of RoundedRect covers the image inside its
    // outline.
    if (!background_.isNull()) background_.draw(painter, b);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (borderStyle_) {
    case BorderStyle::RoundedRect:
        painter.setPen(QPen(Style::separatorColor(), 1));
        painter.setBrush(Style::whiteColor());
        // A pen 1 wide is centered on its path. Insetting by 0.5 keeps the stroke inside the
        // bounds: for a width of 100 the path runs from 0.5 to 99.5.
        painter.drawRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), kRoundedRadius, kRoundedRadius);
        break;
    case BorderStyle::Line:
    case BorderStyle::Bezel:
        painter.setPen(QPen(borderStyle_ == BorderStyle::Line ? Style::blackColor() : Style::grayColor(), 1));
        // Without a fill, the background image stays visible inside these borders.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(b.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case BorderStyle::None:
        break;
    }
    painter.restore();
}
