#pragma once

#include <QPointer>
#include <QRectF>
#include <QString>

class QLocale;
class UIView;

// The on-screen keyboard as the screens see it. It rises when a text input
// becomes first responder and goes when the last one resigns; each move is
// announced through the notification centre (names below) with the
// keyboard's frames in the user info (QRectF values, screen coordinates),
// the animation's duration in seconds and its curve. The keyboard itself is
// the desktop's: nothing is drawn. Switching from one text input to another
// announces the keyboard again without hiding it in between.
class Keyboard final {
public:
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char* kWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
    static constexpr const char* kDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
    static constexpr const char* kFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* kFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* kAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr const char* kAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";
    static constexpr double kAnimationDuration = 0.25;
    static constexpr int kAnimationCurve = 7;

    static Keyboard& sharedKeyboard();

    bool isVisible() const;
    // (0, 352, 320, 216) while shown, just below the screen while hidden.
    QRectF frame() const;
    static QRectF shownFrame();
    static QRectF hiddenFrame();

    // The text input being edited, if any.
    UIView* firstResponder() const;

    // The primary language of the current input mode: "zh-Hans" for
    // Simplified Chinese. Unless set (tests, the driver), it follows the
    // desktop's input method.
    QString primaryLanguage() const;
    void setPrimaryLanguage(const QString& language);   // "" follows the desktop again
    // The language tag of an input method's locale: "zh-Hans" for Simplified
    // Chinese, "zh-Hant" for Traditional, else language and region ("en-US").
    static QString languageForLocale(const QLocale& locale);

    // Called by text inputs. `input` takes over from the current first
    // responder, which is asked to resign first; false when it refuses.
    bool inputWillBecomeFirstResponder(UIView* input);
    void inputDidBecomeFirstResponder(UIView* input);
    void inputDidResignFirstResponder(UIView* input);

    // Back to hidden with no first responder and the desktop's language (tests).
    void reset();

private:
    Keyboard() = default;
    void post(bool show);

    QPointer<UIView> firstResponder_;
    QString language_;
    bool visible_ = false;
    bool switching_ = false;
};
