/*
 * Wraps a child QPlainTextEdit as a multi-line text view, using the same editing core as the text
 * field. Content changes come back through textChanged to editorEdited(), including those made by
 * code, so setText() tells the core first and restoreEditor() blocks the signal. User edits are
 * put to the delegate through shouldChangeText() and reported through didChangeByUser(). The
 * scroll bars are hidden, and layout and measuring share the same insets so that the two agree.
 */
#include "ui/UITextView.h"

#include "ui/Keyboard.h"
#include "ui/Style.h"
#include "ui/TextMeasure.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace {

constexpr qreal kDefaultFontSize = 12;
constexpr qreal kTextInset = 8;        // above and below the text
constexpr qreal kLinePadding = 5;      // left and right of each line

} // namespace

bool UITextViewDelegate::textViewShouldBeginEditing(UITextView*) { return true; }
void UITextViewDelegate::textViewDidBeginEditing(UITextView*) {}
bool UITextViewDelegate::textViewShouldEndEditing(UITextView*) { return true; }
void UITextViewDelegate::textViewDidEndEditing(UITextView*) {}
bool UITextViewDelegate::textView(UITextView*, NSRange, const QString&) { return true; }
void UITextViewDelegate::textViewDidChange(UITextView*) {}

// The editor inside a text view: reports the input method's composition
// and the focus to the view.
class TextViewEditor final : public QPlainTextEdit {
public:
    explicit TextViewEditor(UITextView* view) : QPlainTextEdit(view), view_(view) {}

protected:
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        // The base handler may change the text and so run view code; the guard covers the view
        // being deleted before the composition is reported.
        QPointer<UITextView> guard(view_);
        QPlainTextEdit::inputMethodEvent(event);
        if (guard) view_->editorPreeditChanged(event->preeditString());
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QPlainTextEdit::focusInEvent(event);
        view_->editorFocused(view_, this, event->reason());
    }

private:
    UITextView* view_;
};

UITextView::UITextView(QWidget* parent) : UIView(parent) { init(); }

UITextView::UITextView(const QRectF& frame, QWidget* parent) : UIView(frame, parent) { init(); }

UITextView::~UITextView()
{
    // Called before the base class destructors, while the view's members still exist.
    abandonEditing(this);
}

void UITextView::init()
{
    font_ = Style::systemFont(kDefaultFontSize);
    textColor_ = Style::blackColor();
    setBackgroundColor(Style::whiteColor());
    editor_ = new TextViewEditor(this);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setFocusPolicy(Qt::ClickFocus);
    // A tap lands on the viewport: it hands the focus to the editor.
    editor_->viewport()->setFocusPolicy(Qt::ClickFocus);
    editor_->viewport()->setFocusProxy(editor_);
    editor_->setContextMenuPolicy(Qt::NoContextMenu);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A hidden bar still scrolls its content, and layoutSubviews() sets this one's value.
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setFont(font_);
    // The document margin applies to all four sides, so 5 of the 8 above and below the text come
    // from here. layoutSubviews() adds the other 3.
    editor_->document()->setDocumentMargin(kLinePadding);
    editor_->viewport()->setAutoFillBackground(false);
    editor_->setAutoFillBackground(false);
    editor_->show();
    applyPalette();
    // QPlainTextEdit has no signal for user edits alone: textChanged also fires for
    // setPlainText().
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] { editorEdited(); });
    setNeedsLayout();
}

void UITextView::applyPalette()
{
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Active, QPalette::Text, textColor_);
    palette.setColor(QPalette::Inactive, QPalette::Text, textColor_);
    palette.setColor(QPalette::Highlight, Style::systemTintColor().lighter(160));
    palette.setColor(QPalette::HighlightedText, textColor_);
    editor_->setPalette(palette);
}

QString UITextView::text() const { return composedText(); }

void UITextView::setText(const QString& text)
{
    // Must come before setPlainText(), which emits textChanged and so runs editorEdited() before
    // this method returns.
    textSetByCode(text);
    editor_->setPlainText(text);
    // setPlainText() leaves the cursor at the start, so it is moved to let typing go on after the
    // new text.
    editor_->moveCursor(QTextCursor::End);
}

QFont UITextView::font() const { return font_; }

void UITextView::setFont(const QFont& font)
{
    font_ = font;
    editor_->setFont(font);
}

QColor UITextView::textColor() const { return textColor_; }

void UITextView::setTextColor(const QColor& color)
{
    textColor_ = color;
    applyPalette();
}

NSTextAlignment UITextView::textAlignment() const { return alignment_; }

void UITextView::setTextAlignment(NSTextAlignment alignment)
{
    alignment_ = alignment;
    // Starts from the current option so that the other settings, such as wrapping, are kept.
    QTextOption option = editor_->document()->defaultTextOption();
    switch (alignment) {
    case NSTextAlignment::Center: option.setAlignment(Qt::AlignHCenter); break;
    case NSTextAlignment::Right: option.setAlignment(Qt::AlignRight); break;
    default: option.setAlignment(Qt::AlignLeft); break;
    }
    editor_->document()->setDefaultTextOption(option);
}

bool UITextView::isEditable() const { return editable_; }

void UITextView::setEditable(bool editable)
{
    editable_ = editable;
    editor_->setReadOnly(!editable);
    // A view that turns read-only while being edited also gives up the editing state, with the
    // delegate asked as usual.
    if (!editable && isEditing()) resignFirstResponder();
}

UITextField::KeyboardType UITextView::keyboardType() const { return keyboardType_; }

void UITextView::setKeyboardType(UITextField::KeyboardType type)
{
    keyboardType_ = type;
    // A text view has no secure mode, hence the fixed false.
    editor_->setInputMethodHints(UITextField::inputMethodHints(type, false));
}

UITextField::ReturnKeyType UITextView::returnKeyType() const { return returnKeyType_; }
void UITextView::setReturnKeyType(UITextField::ReturnKeyType type) { returnKeyType_ = type; }

NSRange UITextView::selectedRange() const
{
    const QTextCursor cursor = editor_->textCursor();
    // Measured from the lower end, whichever way the selection was dragged. Without a selection
    // the length is 0 and the location is the cursor.
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void UITextView::setSelectedRange(NSRange range)
{
    QTextCursor cursor = editor_->textCursor();
    const int length = int(editor_->toPlainText().size());
    // The first call sets the anchor and the second drags the selection from it. Both ends are
    // held within the text: in 5 characters, a location of 3 with an end of 13 selects from 3 to
    // 5.
    cursor.setPosition(qBound(0, range.location, length));
    cursor.setPosition(qBound(0, range.end(), length), QTextCursor::KeepAnchor);
    editor_->setTextCursor(cursor);
}

UITextViewDelegate* UITextView::delegate() const { return delegate_.get(); }
void UITextView::setDelegate(UITextViewDelegate* delegate) { delegate_.set(delegate); }

bool UITextView::isEditing() const { return isEditingText(); }

QString UITextView::primaryLanguage() const { return Keyboard::sharedKeyboard().primaryLanguage(); }

// Emits textChanged like typing does, so the insertion passes through editorEdited().
void UITextView::insertText(const QString& text) { editor_->insertPlainText(text); }

void UITextView::deleteBackward()
{
    QTextCursor cursor = editor_->textCursor();
    // Deletes the selection instead if there is one.
    cursor.deletePreviousChar();
    editor_->setTextCursor(cursor);
}

QWidget* UITextView::editorWidget() const { return editor_; }

bool UITextView::canBecomeFirstResponder() const { return editable_ && !isHidden(); }

bool UITextView::becomeFirstResponder()
{
    // A text view is not a control, so beginning an edit involves the delegate and the notice but
    // no control events.
    return startEditing(
        this, editor_, [this] { return !delegate_ || delegate_->textViewShouldBeginEditing(this); },
        [this] {
            if (delegate_) delegate_->textViewDidBeginEditing(this);
        },
        kTextDidBeginEditingNotification);
}

bool UITextView::resignFirstResponder()
{
    return finishEditing(
        this, editor_, [this] { return !delegate_ || delegate_->textViewShouldEndEditing(this); },
        [this] {
            if (delegate_) delegate_->textViewDidEndEditing(this);
        },
        kTextDidEndEditingNotification);
}

bool UITextView::isFirstResponder() const { return isEditingText(); }

QString UITextView::editorText() const { return editor_->toPlainText(); }
int UITextView::editorCursor() const { return editor_->textCursor().position(); }

void UITextView::restoreEditor(const QString& text, int cursor)
{
    // Without the block, setPlainText() would emit textChanged and enter editorEdited() again from
    // within the restore.
    const QSignalBlocker block(editor_);
    editor_->setPlainText(text);
    QTextCursor c = editor_->textCursor();
    // QTextCursor rejects a position outside the document, so the saved one is limited to the
    // length of the restored text.
    c.setPosition(qBound(0, cursor, int(text.size())));
    editor_->setTextCursor(c);
}

bool UITextView::shouldChangeText(NSRange range, const QString& text)
{
    return !delegate_ || delegate_->textView(this, range, text);
}

void UITextView::didChangeByUser()
{
    // The delegate may delete the view, and the notice must not carry a dead pointer.
    QPointer<UITextView> guard(this);
    if (delegate_) delegate_->textViewDidChange(this);
    if (guard) postNotice(kTextDidChangeNotification, this);
}

void UITextView::layoutSubviews()
{
    // Insets by 8 - 5 = 3, and the document margin supplies the rest. A view 100 high gets an
    // editor 94 high at y 3, with its text starting 8 from the top.
    const QRectF b = bounds().adjusted(0, kTextInset - kLinePadding, 0, -(kTextInset - kLinePadding));
    editor_->setGeometry(QRect(qRound(b.x()), qRound(b.y()), qMax(0, qRound(b.width())),
                               qMax(0, qRound(b.height()))));
    // The editor scrolled to the caret while the view was shorter (a line
    // that wrapped before the view grew): shown from the first line again,
    // as far as the caret's line stays in sight.
    editor_->verticalScrollBar()->setValue(0);
    editor_->ensureCursorVisible();
    UIView::layoutSubviews();
}

QSizeF UITextView::sizeThatFits(const QSizeF& size) const
{
    // A width of 0 or less means none was offered, so the current one is used.
    const qreal width = size.width() > 0 ? size.width() : frame().width();
    // Empty text is measured as one space so that it still takes the height of a line.
    const QString shown = text().isEmpty() ? QStringLiteral(" ") : text();
    // Wraps at the width the editor leaves for text: 100 offered gives 90. A text height of 28.3
    // then becomes 28.3 + 16 = 44.3, rounded up to 45.
    const QSizeF textSize = TextMeasure::sizeOfText(shown, font_, width - 2 * kLinePadding);
    return QSizeF(width, std::ceil(textSize.height() + 2 * kTextInset));
}

void UITextView::touchesEnded(const UITouch& touch)
{
    // A touch that starts editing is used up here. One that ends outside, or whose start is
    // refused, goes on to UIView.
    if (pointInside(touch.locationInView(this)) && becomeFirstResponder()) return;
    UIView::touchesEnded(touch);
}
