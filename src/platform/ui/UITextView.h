#pragma once

#include "ui/TextInputCore.h"
#include "ui/UITextField.h"
#include "ui/UIView.h"
#include "ui/WeakDelegate.h"

class QPlainTextEdit;
class UITextView;

// Decides and observes the editing of a text view. Every answer defaults to yes.
class UITextViewDelegate {
public:
    virtual ~UITextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(UITextView* textView);
    virtual void textViewDidBeginEditing(UITextView* textView);
    virtual bool textViewShouldEndEditing(UITextView* textView);
    virtual void textViewDidEndEditing(UITextView* textView);
    // May the user's edit replace `range` of the text by `text`? The return
    // key arrives as "\n".
    virtual bool textView(UITextView* textView, NSRange range, const QString& text);
    virtual void textViewDidChange(UITextView* textView);
};

// A multi-line text input that scrolls its text. Editing follows the same
// rules as UITextField: the delegate's veto per user edit, the
// "UITextViewTextDidChangeNotification" for user edits only, marked text
// while an input method composes, first responder with the keyboard.
class UITextView : public UIView, public TextInputCore {
    Q_OBJECT
public:
    static constexpr const char* kTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
    static constexpr const char* kTextDidChangeNotification = "UITextViewTextDidChangeNotification";
    static constexpr const char* kTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

    explicit UITextView(QWidget* parent = nullptr);
    explicit UITextView(const QRectF& frame, QWidget* parent = nullptr);
    ~UITextView() override;

    // The text, marked text included.
    QString text() const;
    void setText(const QString& text);
    QFont font() const;                      // system font 12 by default
    void setFont(const QFont& font);
    QColor textColor() const;
    void setTextColor(const QColor& color);
    NSTextAlignment textAlignment() const;
    void setTextAlignment(NSTextAlignment alignment);
    bool isEditable() const;
    void setEditable(bool editable);
    UITextField::KeyboardType keyboardType() const;
    void setKeyboardType(UITextField::KeyboardType type);
    UITextField::ReturnKeyType returnKeyType() const;
    void setReturnKeyType(UITextField::ReturnKeyType type);
    NSRange selectedRange() const;
    void setSelectedRange(NSRange range);

    UITextViewDelegate* delegate() const;
    void setDelegate(UITextViewDelegate* delegate);

    bool isEditing() const;
    QString primaryLanguage() const;

    // Typing as the keyboard does, through the delegate.
    void insertText(const QString& text);
    void deleteBackward();
    QWidget* editorWidget() const;

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;
    void touchesEnded(const UITouch& touch) override;

protected:
    QString editorText() const override;
    int editorCursor() const override;
    void restoreEditor(const QString& text, int cursor) override;
    bool shouldChangeText(NSRange range, const QString& text) override;
    void didChangeByUser() override;

private:
    friend class TextViewEditor;
    void init();
    void applyPalette();

    QPlainTextEdit* editor_ = nullptr;
    QFont font_;
    QColor textColor_;
    NSTextAlignment alignment_ = NSTextAlignment::Left;
    bool editable_ = true;
    UITextField::KeyboardType keyboardType_ = UITextField::KeyboardType::Default;
    UITextField::ReturnKeyType returnKeyType_ = UITextField::ReturnKeyType::Default;
    WeakDelegate<UITextViewDelegate> delegate_;
};
