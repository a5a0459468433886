#pragma once

#include "ui/UITextField.h"

#include <QString>

// A text field that can hold its text to a weighted length: an ASCII
// character weighs 1, any other unit 2 (ZQLength), so a limit of 20 admits
// 20 Latin letters or 10 Chinese characters. It trims after each change the
// user makes instead of refusing keystrokes, keeps whole characters, and
// waits while a Simplified Chinese input method still composes. The limit
// acts on this field only. Main thread.
class UITextFieldLimit final : public UITextField {
    Q_OBJECT
public:
    explicit UITextFieldLimit(QWidget* parent = nullptr);
    explicit UITextFieldLimit(const QRectF& frame, QWidget* parent = nullptr);
    ~UITextFieldLimit() override;

    // An instance made once for the process, with the limit off; never shown.
    static UITextFieldLimit& sharedInstance();

    bool enableLimitCount() const;
    void setEnableLimitCount(bool enable);
    // The limit as a decimal number text; none or no number counts as 0.
    QString limitCount() const;
    void setLimitCount(const QString& limitCount);

private:
    void observeChanges();
    void textFieldViewDidChange();

    bool enableLimitCount_ = false;
    QString limitCount_;
};
