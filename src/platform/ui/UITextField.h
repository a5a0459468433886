#pragma once

#include "ui/TextInputCore.h"
#include "ui/UIControl.h"
#include "ui/UIImage.h"
#include "ui/WeakDelegate.h"

#include <QPointer>

class QLineEdit;
class UITextField;

// Decides and observes the editing of a text field. Every answer defaults to yes.
class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(UITextField* textField);
    virtual void textFieldDidBeginEditing(UITextField* textField);
    virtual bool textFieldShouldEndEditing(UITextField* textField);
    virtual void textFieldDidEndEditing(UITextField* textField);
    // May the user's edit replace `range` of the text by `string`?
    virtual bool textField(UITextField* textField, NSRange range, const QString& string);
    virtual bool textFieldShouldReturn(UITextField* textField);
};

// A one-line text input. Editing follows the phone: becoming first responder
// asks the delegate, shows the keyboard and sends the begin event and
// notice; each user edit asks the delegate (a refused one is undone), then
// sends the change event and the "UITextFieldTextDidChangeNotification"
// (never for setText); the return key asks textFieldShouldReturn. An input
// method's composition is marked text (markedTextRange) and part of text().
class UITextField : public UIControl, public TextInputCore {
    Q_OBJECT
public:
    enum class BorderStyle { None, Line, Bezel, RoundedRect };
    enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };
    enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad,
                              NamePhonePad, EmailAddress, DecimalPad };
    enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done,
                               EmergencyCall };

    static constexpr const char* kTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
    static constexpr const char* kTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
    static constexpr const char* kTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

    explicit UITextField(QWidget* parent = nullptr);
    explicit UITextField(const QRectF& frame, QWidget* parent = nullptr);
    ~UITextField() override;

    // The text, marked text included.
    QString text() const;
    void setText(const QString& text);
    QString placeholder() const;
    void setPlaceholder(const QString& placeholder);
    QFont font() const;                       // system font 17 by default
    void setFont(const QFont& font);
    QColor textColor() const;
    void setTextColor(const QColor& color);
    NSTextAlignment textAlignment() const;
    void setTextAlignment(NSTextAlignment alignment);
    BorderStyle borderStyle() const;
    void setBorderStyle(BorderStyle style);
    UIImage background() const;
    void setBackground(const UIImage& image);

    // The view shown left of the text; the field owns it.
    UIView* leftView() const;
    void setLeftView(UIView* view);
    ViewMode leftViewMode() const;
    void setLeftViewMode(ViewMode mode);

    bool isSecureTextEntry() const;
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const;
    void setKeyboardType(KeyboardType type);
    ReturnKeyType returnKeyType() const;
    void setReturnKeyType(ReturnKeyType type);
    // The desktop input method's hints for a keyboard type.
    static Qt::InputMethodHints inputMethodHints(KeyboardType type, bool secure);

    UITextFieldDelegate* delegate() const;
    void setDelegate(UITextFieldDelegate* delegate);

    bool isEditing() const;
    // The primary language of the field's input mode ("zh-Hans" for Simplified Chinese).
    QString primaryLanguage() const;

    // Typing as the keyboard does: inserts at the cursor (replacing the
    // selection) or deletes the character before it, through the delegate.
    void insertText(const QString& text);
    void deleteBackward();
    // The editing widget (the screen driver sends it key and input-method events).
    QWidget* editorWidget() const;

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    virtual QRectF borderRectForBounds(const QRectF& bounds) const;
    virtual QRectF textRectForBounds(const QRectF& bounds) const;
    virtual QRectF leftViewRectForBounds(const QRectF& bounds) const;

    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;
    void touchesEnded(const UITouch& touch) override;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;
    void stateDidChange() override;

    QString editorText() const override;
    int editorCursor() const override;
    void restoreEditor(const QString& text, int cursor) override;
    bool shouldChangeText(NSRange range, const QString& text) override;
    void didChangeByUser() override;

private:
    friend class FieldEditor;
    void init();
    void applyPalette();
    void applyInputHints();
    void updateLeftView();
    void handleReturn();

    QLineEdit* editor_ = nullptr;
    QFont font_;
    QColor textColor_;
    NSTextAlignment alignment_ = NSTextAlignment::Left;
    BorderStyle borderStyle_ = BorderStyle::None;
    UIImage background_;
    QPointer<UIView> leftView_;
    ViewMode leftViewMode_ = ViewMode::Never;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    WeakDelegate<UITextFieldDelegate> delegate_;
};
